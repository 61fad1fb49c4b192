/*
 * Checks number formatting, angle and distance geometry, and shuffling through the Utils object of
 * a test game. Each test builds its own TestGame, so a shuffle in one cannot shift the results of
 * another. The formatting and geometry tests walk tables of inputs and expected results, while the
 * shuffle test counts outcomes over many runs from a fixed seed.
 */
#include "common/utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/test-game.h"

namespace grimtrail {
namespace {

TEST(commonUtils, CommaVvalueGroupsTheDigitRunOnly) {
    testing::TestGame t;
    const Utils& u = *t.game->utils;
    // The sign does not count as a digit: -999 stays as it is, while -1000 gets its comma after
    // the 1. 9876543210 does not fit in 32 bits, so narrowing the value to int would fail here.
    const std::pair<long long, const char*> whole[] = {
        {0, "0"},
        {7, "7"},
        {100, "100"},
        {999, "999"},
        {1000, "1,000"},
        {10000, "10,000"},
        {100000, "100,000"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {1234567, "1,234,567"},
        {-1234567, "-1,234,567"},
        {9876543210LL, "9,876,543,210"},
    };
    for (const auto& [value, text] : whole) EXPECT_EQ(u.commaVvalue(value), text) << value;
    EXPECT_EQ(u.commaVvalue(1000), "1,000");  // plain int

    // A whole double prints without a decimal part, and 999.12345 must keep all five decimals
    // ungrouped.
    const std::pair<double, const char*> reals[] = {
        {1000.0, "1,000"},
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {1234.5, "1,234.5"},
        {1234567.125, "1,234,567.125"},
        {999.12345, "999.12345"},
        {-10000.75, "-10,000.75"},
    };
    for (const auto& [value, text] : reals) EXPECT_EQ(u.commaVvalue(value), text) << value;

    // Digits after the first run are never grouped.
    EXPECT_EQ(Utils::commaText("1234.56789"), "1,234.56789");
    EXPECT_EQ(Utils::commaText("no digits"), "no digits");
}

TEST(commonUtils, AngleAndDistance) {
    testing::TestGame t;
    const Utils& u = *t.game->utils;
    struct Case {
        double x1, y1, x2, y2, degrees;
    };
    // Angles are signed: straight towards negative y is -90, not 270. The last row has the offset
    // (-10, 10), which gives 135.
    const Case cases[] = {
        {0, 0, 10, 0, 0},    {0, 0, 0, 10, 90},  {0, 0, -10, 0, 180},
        {0, 0, 0, -10, -90}, {5, 5, 15, 15, 45}, {3, 3, -7, 13, 135},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(u.calcAngleRotation(c.x1, c.y1, c.x2, c.y2), c.degrees)
            << c.x2 << "," << c.y2;
    }
    EXPECT_DOUBLE_EQ(u.calcDistance(1, 1, 4, 5), 5);
    EXPECT_DOUBLE_EQ(u.calcDistance(2, 2, 2, 2), 0);
}

TEST(commonUtils, ShuffleArrayIsUniformAndInPlace) {
    testing::TestGame t(7);
    Utils& u = *t.game->utils;

    std::vector<int> none, one{5};
    EXPECT_TRUE(u.shuffleArray(none).empty());
    EXPECT_EQ(u.shuffleArray(one), std::vector<int>{5});

    std::vector<int> v{1, 2, 3};
    // Comparing addresses proves that the result is the argument itself, not a shuffled copy.
    EXPECT_EQ(&u.shuffleArray(v), &v);

    // Every order of three elements comes up about equally often; a biased swap (j over the
    // whole array, or never j == i) shows up as missing or lopsided orders.
    std::map<std::vector<int>, int> counts;
    const int runs = 6000;
    for (int i = 0; i < runs; ++i) {
        // Each run starts from the same order; shuffling one vector repeatedly would blend the
        // runs and hide a bias.
        std::vector<int> w{1, 2, 3};
        counts[u.shuffleArray(w)]++;
    }
    ASSERT_EQ(counts.size(), 6u);
    // 6000 runs over 6 orders average 1000 each, so the bounds allow 15 percent either way.
    for (const auto& [order, n] : counts) {
        EXPECT_GT(n, 850) << order[0] << order[1] << order[2];
        EXPECT_LT(n, 1150) << order[0] << order[1] << order[2];
    }
}

}  // namespace
}  // namespace grimtrail
