/*
 * Checks the round clock face, whose coloured sector grows with the time used while the hand turns
 * with it. The fixture builds one clock into a group on a test game; the tests then drive it with
 * setTime(), which turns elapsed time and limit into an angle, or with fillAngle(), which takes
 * the angle itself. They read the result from the sector's vertices and the hand's rotation. A
 * change of angle replaces the sector object, so clock.arc has to be read again after each call,
 * and it is null when no sector is drawn.
 */
#include "rules/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/game.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "presentation/color-manager.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

// Sums half the cross product of two sides for each triangle of the fill, e.g. (0,0), (4,0), (0,3)
// gives |4*3 - 0*0| / 2 = 6. Taking each absolute value makes the winding irrelevant and keeps
// overlaps from cancelling out.
double triangulatedArea(const PolygonObject& polygon) {
    const auto& v = polygon.vertices();
    const auto triangles = triangulatePolygon(v);
    double area = 0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Point a = v[triangles[i]], b = v[triangles[i + 1]], c = v[triangles[i + 2]];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

struct ClockTest : ::testing::Test {
    testing::TestGame t;
    GroupPtr hud = t.engine->newGroup();
    std::shared_ptr<RectObject> bezel = t.engine->newRect(nullptr, 0, 0, 56, 56);
    std::shared_ptr<RectObject> hand = t.engine->newRect(nullptr, 0, 0, 12, 48);
    Clock clock{t.game->engine, *t.game->boardArt};
    const Color fill{0.2, 0.4, 0.6, 1};

    // No background image is given here, so the clock makes its own disc, with radius 56 * 0.78 /
    // 2 = 21.84.
    ClockTest() { clock.init(hud, -130, -200, nullptr, bezel, hand, fill, 0, 0); }
    // Where the sector's first point, its centre, is drawn.
    Point sectorCentre() const {
        return {clock.arc->x + clock.arc->vertices()[0].x,
                clock.arc->y + clock.arc->vertices()[0].y};
    }
};

TEST_F(ClockTest, FaceIsLaidOutInDrawingOrder) {
    ASSERT_EQ(hud->numChildren(), 4);
    auto* disc = dynamic_cast<CircleObject*>(hud->children()[0].get());
    ASSERT_NE(disc, nullptr);
    EXPECT_DOUBLE_EQ(disc->radius(), 56 * 0.78 / 2);
    EXPECT_DOUBLE_EQ(clock.radius, disc->radius());
    EXPECT_EQ(disc->x, -130);
    const Color blend = t.game->colorManager->getGlobalBlendColor();
    EXPECT_EQ(disc->fill.r, blend.r);
    EXPECT_EQ(hud->children()[1], clock.arcGroup);
    EXPECT_EQ(hud->children()[2], hand);
    EXPECT_EQ(hud->children()[3], bezel);
    // The hand points to twelve at -180, which is the sector's angle of 0 less 180.
    EXPECT_EQ(hand->rotation, -180);
    EXPECT_EQ(bezel->x, -129);
    EXPECT_EQ(bezel->y, -199);
}

TEST_F(ClockTest, ABackgroundImageGivesTheSize) {
    auto bg = t.engine->newRect(nullptr, 0, 0, 80, 80);
    Clock other{t.game->engine, *t.game->boardArt};
    GroupPtr layer = t.engine->newGroup();
    other.init(layer, 10, 20, bg, bezel, hand, fill, 0, 0);
    EXPECT_DOUBLE_EQ(other.radius, 80 * 0.78 / 2);
    EXPECT_EQ(layer->children()[0], bg);
    EXPECT_EQ(bg->x, 10);
    EXPECT_EQ(bg->y, 20);
}

TEST_F(ClockTest, SectorGrowsFromOneDegreeToAFullDisc) {
    struct Case {
        double elapsed, limit;
        size_t points;  // the centre and one per whole degree
        double handRotation;
    };
    // The angle is 360 * elapsed / limit, held between 1 and 360; the points are that angle plus
    // 2, and the hand stands at the angle less 180. For 92.5 of 185 this is 180 degrees, 182
    // points and rotation 0. A limit of 0 must not be divided by and counts as the start.
    for (const Case& c : {
             Case{0, 185, 3, -179},     // the level's start still shows 1°
             Case{92.5, 185, 182, 0},   // half the time: the hand points down
             Case{185, 185, 362, 180},  // time is up
             Case{400, 185, 362, 180},  // never more than a disc
             Case{1, 360, 3, -179},     // 1° exactly
             Case{10, 0, 3, -179},      // no limit: the start
         }) {
        SCOPED_TRACE(c.elapsed);
        clock.setTime(c.elapsed, c.limit);
        ASSERT_NE(clock.arc, nullptr);
        EXPECT_EQ(clock.arc->vertices().size(), c.points);
        EXPECT_DOUBLE_EQ(hand->rotation, c.handRotation);
        const Point centre = sectorCentre();
        EXPECT_NEAR(centre.x, -130, 1e-9);
        EXPECT_NEAR(centre.y, -200, 1e-9);
        EXPECT_EQ(clock.arcGroup->numChildren(), 1);  // the old sector is gone
    }
    // The clock keeps the last values as they were given; only the angle is limited.
    EXPECT_EQ(clock.time, 10);
    EXPECT_EQ(clock.maxTime, 0);
}

TEST_F(ClockTest, SectorStartsAtTwelveAndRunsClockwise) {
    clock.setTime(90, 360);  // a quarter
    const auto& v = clock.arc->vertices();
    const Point origin = v[0];
    const Point first{v[1].x - origin.x, v[1].y - origin.y};
    const Point last{v.back().x - origin.x, v.back().y - origin.y};
    EXPECT_NEAR(first.x, 0, 1e-9);
    EXPECT_NEAR(first.y, -clock.radius, 1e-9);  // twelve o'clock, y down
    EXPECT_NEAR(last.x, clock.radius, 1e-9);    // three o'clock
    EXPECT_NEAR(last.y, 0, 1e-9);
    EXPECT_EQ(clock.arc->fill.b, fill.b);
    // The edge is drawn to stand out from the face, whatever the sector's own colour.
    EXPECT_EQ(clock.arc->strokeWidth, 1.5);
    const Color edge = Clock::sectorEdgeColor(clock.faceColor, fill);
    EXPECT_EQ(clock.arc->stroke.r, edge.r);
    EXPECT_EQ(clock.arc->stroke.g, edge.g);
    EXPECT_EQ(clock.arc->stroke.b, edge.b);
}

TEST_F(ClockTest, SectorsAreFilledWhole) {
    const double r = clock.radius;
    for (double angle : {1.0, 90.0, 359.0, 360.0}) {
        SCOPED_TRACE(angle);
        clock.fillAngle(angle);
        // The fan of triangles of a sector of whole degrees.
        const double expected = angle * r * r * std::sin(std::numbers::pi / 180) / 2;
        // One degree is a triangle of r * r * sin(1°) / 2, so 90 degrees at r = 21.84 come to
        // about 374.6. A single lost triangle would far exceed the tolerance, even at 360 degrees,
        // where the outline's last point meets its first.
        EXPECT_NEAR(triangulatedArea(*clock.arc), expected, expected * 1e-6);
    }
}

TEST_F(ClockTest, AngleZeroDrawsNoSectorAndDestroyClearsTheFace) {
    clock.setTime(50, 100);
    // Unlike setTime(), which shows at least one degree, fillAngle() accepts 0 and then removes
    // the sector.
    clock.fillAngle(0);
    EXPECT_EQ(clock.arc, nullptr);
    EXPECT_EQ(clock.arcGroup->numChildren(), 0);
    EXPECT_EQ(hand->rotation, -180);
    clock.destroy();
    EXPECT_EQ(hud->numChildren(), 0);
    EXPECT_EQ(clock.hand, nullptr);
    clock.setTime(10, 100);  // after destroy: nothing to draw into
    EXPECT_EQ(clock.arc, nullptr);
}

}  // namespace
}  // namespace grimtrail
