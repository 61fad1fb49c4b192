// A 2D vector with the few operations the lightning effect needs (`Vector2D`).
#pragma once

namespace grimtrail {

struct Vector2D {
    double x = 0, y = 0;

    Vector2D() = default;
    Vector2D(double vx, double vy) : x(vx), y(vy) {}

    // The game's `new`, a keyword here.
    static Vector2D New(double x, double y) { return {x, y}; }
    // a minus b.
    static Vector2D Sub(const Vector2D& a, const Vector2D& b);
    // Unit vector in v's direction; a zero vector stays zero.
    static Vector2D Normalize(const Vector2D& v);
    // (v.y, -v.x).
    static Vector2D Perpendicular(const Vector2D& v);

    double magnitude() const;
    // Scales this vector in place.
    Vector2D& mult(double factor);
};

}  // namespace grimtrail
