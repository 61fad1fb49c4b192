/*
 * Checks the vector helpers on small hand-computed values, including the zero vector, which has no
 * direction to normalize.
 */
#include "common/vector2d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace grimtrail {
namespace {

TEST(commonVector2D, NormalizeOfZeroIsZero) {
    Vector2D n = Vector2D::Normalize(Vector2D::New(0, 0));
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 0);
    EXPECT_FALSE(std::isnan(n.magnitude()));
}

TEST(commonVector2D, Operations) {
    Vector2D v = Vector2D::New(3, -4);
    Vector2D n = Vector2D::Normalize(v);
    EXPECT_DOUBLE_EQ(n.x, 0.6);
    EXPECT_DOUBLE_EQ(n.y, -0.8);
    EXPECT_EQ(v.x, 3);  // the given vector is unchanged
    EXPECT_DOUBLE_EQ(v.magnitude(), 5);

    Vector2D d = Vector2D::Sub(Vector2D::New(10, 2), Vector2D::New(4, 7));
    EXPECT_EQ(d.x, 6);
    EXPECT_EQ(d.y, -5);

    // (x, y) becomes (y, -x); the dot product 2*5 + 5*(-2) is 0.
    Vector2D p = Vector2D::Perpendicular(Vector2D::New(2, 5));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, -2);

    // Unlike Normalize, mult changes the vector itself, so it comes after the checks on v's first
    // value.
    v.mult(-2);
    EXPECT_EQ(v.x, -6);
    EXPECT_EQ(v.y, 8);
}

}  // namespace
}  // namespace grimtrail
