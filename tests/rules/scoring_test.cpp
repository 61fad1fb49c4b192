/*
 * Checks how path lengths turn into level points, how those points compare with a level's target,
 * and how they survive a save and load. Each test builds its own TestGame and works on that
 * session's manager, so no score carries over between tests. Within a test, init comes first
 * because it picks the level and zeroes the running points.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "rules/points-manager.h"
#include "support/tables-json.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

TEST(PointsManager, PathsEarnTenAPieceAndHalfAsMuchAgainWhenPerfect) {
    testing::TestGame t;
    PointsManager& points = t.game->session->pointsManager;
    points.init(1);
    struct Case {
        int count;
        // An absent flag earns the plain rate, like false: 3 cells give 30. With true, 8 cells
        // give 80 plus 40.
        std::optional<bool> perfect;
        int points;
    };
    // A path of 4 with one locked cell is reported as a count of 3.
    for (const Case& c :
         {Case{5, false, 50}, Case{8, true, 120}, Case{3, std::nullopt, 30}, Case{0, true, 0}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(points.trackPoints(c.count, c.perfect), c.points);
    }
    // The manager is not reset between cases, so the returned amounts add up: 50 + 120 + 30 + 0.
    EXPECT_EQ(points.levelPoints, 200);
}

TEST(PointsManager, RequirementAndProgressPerLevel) {
    testing::TestGame t;
    PointsManager& points = t.game->session->pointsManager;
    struct Case {
        int level, levelPoints, required, progress;
    };
    // The target grows by 200 a level, and progress is cut, not rounded: 1400 of 1800 is 77.7,
    // giving 77.
    for (const Case& c : {
             Case{1, 0, 1000, 0},     // nothing earned yet
             Case{1, 290, 1000, 28},  // 0.29 × 100 is 28.999... in double precision
             Case{3, 1150, 1400, 82}, Case{5, 1400, 1800, 77},
             Case{1, 2500, 1000, 250},  // the progress may pass 100
         }) {
        SCOPED_TRACE(c.level * 100000 + c.levelPoints);
        points.init(c.level);
        EXPECT_EQ(points.calcPointsToFinishLevel(), c.required);
        // Set after init, which would put the points back to 0.
        points.levelPoints = c.levelPoints;
        EXPECT_EQ(points.getProgress(), c.progress);
    }
}

TEST(PointsManager, InitStartsTheLevelAfresh) {
    testing::TestGame t;
    PointsManager& points = t.game->session->pointsManager;
    points.init(2);
    points.trackPoints(10, false);
    points.init(4);
    EXPECT_EQ(points.levelPoints, 0);
    EXPECT_EQ(points.requiredPoints, 1600);
}

TEST(PointsManager, PointBlockRoundTripsAndABrokenOneKeepsThePoints) {
    testing::TestGame t;
    PointsManager& points = t.game->session->pointsManager;
    points.init(1);
    points.trackPoints(29, false);
    const PointBlock block = points.getSavePointData();
    EXPECT_EQ(testing::asJson(block), nlohmann::json::parse(R"({"levelPoints":290})"));

    // Zeroes the points, so the 290 below can come only from the block.
    points.init(1);
    points.loadData(block);
    EXPECT_EQ(points.levelPoints, 290);
    points.loadData(testing::pointBlockOf(
        nlohmann::json::parse(R"({"levelPoints":310.0})")));  // an earlier save's number
    EXPECT_EQ(points.levelPoints, 310);

    for (const char* broken : {R"({})", R"({"levelPoints":"lots"})", R"([290])", "null"}) {
        SCOPED_TRACE(broken);
        // Without this, an earlier case's error would satisfy the log check.
        t.log.clear();
        points.loadData(testing::pointBlockOf(nlohmann::json::parse(broken)));
        EXPECT_EQ(points.levelPoints, 310);
        EXPECT_TRUE(t.log.contains("ERROR: the saved points hold no level points"));
    }
    // A file's points beyond an int are held at its end by the file's checks; a block filled
    // with more is refused here.
    PointBlock beyond;
    beyond.levelPoints = int64_t{1} << 40;
    points.loadData(beyond);
    EXPECT_EQ(points.levelPoints, 310);
    EXPECT_TRUE(t.log.contains("ERROR: the saved level points are out of range"));
}

}  // namespace
}  // namespace grimtrail
