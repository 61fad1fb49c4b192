#include "platform/clock.h"

#include <algorithm>

namespace grimtrail {

TimeUnits RealClock::raw() const {
    const auto d = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count() * UNITS_PER_MS / 1000;
}

TimeUnits RealClock::nextFrameTime() {
    // Never run backwards, and never jump more than a quarter second in one frame (a debugger
    // stop or a stalled window would otherwise fast-forward every timer at once).
    TimeUnits t = raw() - dropped_;
    if (t - last_ > msToUnits(250)) {
        dropped_ += t - last_ - UNITS_PER_FRAME;
        t = last_ + UNITS_PER_FRAME;
    }
    last_ = std::max(last_, t);
    return last_;
}

void RealClock::suspend() {
    if (suspendedAt_ < 0) suspendedAt_ = raw();
}

void RealClock::resume() {
    if (suspendedAt_ >= 0) {
        dropped_ += raw() - suspendedAt_;
        suspendedAt_ = -1;
    }
}

}  // namespace grimtrail
