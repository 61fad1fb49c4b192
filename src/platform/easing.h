// Easing curves for transitions: progress 0..1 in, eased progress out.
#pragma once
#include <cmath>

namespace grimtrail {

enum class Easing {
    linear,
    outCubic,
    inQuart,
    inCubic,
    outQuad,
    inQuad,
    inOutQuad,
    outQuart,
    outBack
};

// Progress outside the range is clamped first, so a late last step lands exactly on 1.
inline double ease(Easing e, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e) {
        case Easing::linear:
            return t;
        case Easing::outCubic: {
            const double u = t - 1;
            return u * u * u + 1;
        }
        case Easing::inQuart:
            return t * t * t * t;
        case Easing::inCubic:
            return t * t * t;
        case Easing::outQuad:
            return -t * (t - 2);
        case Easing::inQuad:
            return t * t;
        case Easing::inOutQuad:
            // The halves meet at 0.5, where both formulas give 0.5.
            return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Easing::outQuart: {
            const double u = t - 1;
            return 1 - u * u * u * u;
        }
        case Easing::outBack: {
            // Overshoots before settling: at t = 0.5 the result is already about 1.088, so callers
            // must accept values above 1.
            const double s = 1.70158, u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
    }
    return t;
}

}  // namespace grimtrail
