/*
 * Vector arithmetic in which the static helpers return new vectors and mult changes its own
 * object.
 */
#include "common/vector2d.h"

#include <cmath>

namespace grimtrail {

Vector2D Vector2D::Sub(const Vector2D& a, const Vector2D& b) {
    return {a.x - b.x, a.y - b.y};
}

Vector2D Vector2D::Normalize(const Vector2D& v) {
    const double m = v.magnitude();
    // Guards the division below; {3, 4} has magnitude 5 and gives {0.6, 0.8}.
    if (m == 0) return {0, 0};
    return {v.x / m, v.y / m};
}

Vector2D Vector2D::Perpendicular(const Vector2D& v) {
    return {v.y, -v.x};
}

double Vector2D::magnitude() const {
    return std::hypot(x, y);
}

Vector2D& Vector2D::mult(double factor) {
    x *= factor;
    y *= factor;
    return *this;
}

}  // namespace grimtrail
