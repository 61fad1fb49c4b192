/*
 * Checks that 100 ms bring a new game to frame six, at 1/60 s each.
 */
#include <gtest/gtest.h>

#include "support/test-game.h"

TEST(GameObject, BuildsOnTheVirtualClock) {
    grimtrail::testing::TestGame t;
    t.advance(100);
    EXPECT_EQ(t.engine->frameTime(), 6 * grimtrail::UNITS_PER_FRAME);
}
