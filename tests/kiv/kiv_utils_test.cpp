/*
 * Checks the Kiv helpers for placing objects around the centre of the content area, testing
 * whether a touch hits an object, and wrapping button handlers. The centre is half the content
 * size, and the placing and converting helpers measure from it. The hit test instead takes the
 * object's own centre and size. The button wrapper is checked through a shared list of calls,
 * which shows the order of sound and handler.
 */
#include "kiv/kiv-utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

ContentArea content320x480() {
    ContentArea c;
    c.contentWidth = 320;
    c.contentHeight = 480;
    return c;
}

TEST(kivUtils, CentreComesFromTheContentSize) {
    // A fixed content area makes the expected numbers plain: half of 320 x 480 is (160, 240).
    testing::TestGame t(1, {}, content320x480());
    const Kiv& kiv = *t.game->kiv;
    EXPECT_EQ(kiv.centerX, 160);
    EXPECT_EQ(kiv.centerY, 240);
    EXPECT_EQ(kiv.centerPosX(), 160);
    EXPECT_EQ(kiv.centerPosY(-40), 200);
    Point p = kiv.centerPos(10, 20);
    EXPECT_EQ(p.x, 170);
    EXPECT_EQ(p.y, 260);
    // Converting goes the other way from centerPosX(): it takes the centre off, so 0 - 160 = -160
    // and 300 - 240 = 60.
    EXPECT_EQ(kiv.convertTouchPosX(0), -160);
    EXPECT_EQ(kiv.convertTouchPosY(300), 60);
}

TEST(kivUtils, SetPosPlacesRelativeToTheCentre) {
    testing::TestGame t(1, {}, content320x480());
    auto rect = t.engine->newRect(nullptr, 5, 5, 10, 10);
    // The offsets are added to the centre and replace the old position (5, 5): 160 - 20 = 140 and
    // 240 + 30 = 270.
    t.game->kiv->setPos(rect, -20, 30);
    EXPECT_EQ(rect->x, 140);
    EXPECT_EQ(rect->y, 270);
    // Without offsets the object lands on the centre itself.
    t.game->kiv->setPos(rect);
    EXPECT_EQ(rect->x, 160);
    EXPECT_EQ(rect->y, 240);
    t.game->kiv->setPos(static_cast<DisplayObject*>(nullptr), 1, 1);  // nothing happens
}

TEST(kivUtils, TouchTestIncludesTheEdges) {
    struct Case {
        double x, y;
        bool inside;
    };
    // A 40 x 20 rectangle centred on (100, 50).
    const Case cases[] = {
        {100, 50, true},   {80, 40, true},     {120, 60, true},    {80, 60, true},
        {79.9, 50, false}, {120.1, 50, false}, {100, 39.9, false}, {100, 60.1, false},
    };
    // Half the size on each side of the centre gives x from 80 to 120 and y from 40 to 60, with
    // the limits counted as inside. The outside cases miss one limit by 0.1.
    for (const Case& c : cases) {
        EXPECT_EQ(Kiv::isTouchAtObjectEx(40, 20, 100, 50, c.x, c.y), c.inside) << c.x << "," << c.y;
    }

    testing::TestGame t;
    auto rect = t.engine->newRect(nullptr, 100, 50, 40, 20);
    EXPECT_TRUE(Kiv::isTouchAtObject(rect, 120, 60));
    EXPECT_FALSE(Kiv::isTouchAtObject(rect, 121, 60));
    // A null object is never hit.
    EXPECT_FALSE(Kiv::isTouchAtObject(static_cast<DisplayObject*>(nullptr), 0, 0));
}

TEST(kivUtils, ButtonCallbackPlaysTheSoundFirstAndPassesTheResultOn) {
    testing::TestGame t;
    Kiv& kiv = *t.game->kiv;
    std::vector<std::string> calls;

    // Made before buttonSound is set, and used again afterwards to show that the sound is not
    // fixed when the callback is made.
    auto silent = kiv.newButtonCallback([&](const TouchEvent&) {
        calls.push_back("handler");
        return true;
    });
    EXPECT_TRUE(silent(TouchEvent{}));
    EXPECT_EQ(calls, std::vector<std::string>{"handler"});

    // The sound is looked up on each release, so buttons made earlier get it too.
    kiv.buttonSound = [&] { calls.push_back("sound"); };
    calls.clear();
    EXPECT_TRUE(silent(TouchEvent{}));
    EXPECT_TRUE(silent(TouchEvent{}));  // no locking: every release reaches the handler
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "handler", "sound", "handler"}));

    calls.clear();
    auto empty = kiv.newButtonCallback(nullptr);
    // With no handler the sound still plays, and the answer is false.
    EXPECT_FALSE(empty(TouchEvent{}));
    EXPECT_EQ(calls, std::vector<std::string>{"sound"});

    TouchEvent release;
    release.phase = TouchPhase::ended;
    release.x = 12;
    // The handler returns true only for this very event, so the result shows both that the event
    // arrives unchanged and that the answer comes back.
    auto reads = kiv.newButtonCallback(
        [](const TouchEvent& e) { return e.phase == TouchPhase::ended && e.x == 12; });
    EXPECT_TRUE(reads(release));
    EXPECT_FALSE(reads(TouchEvent{}));
}

}  // namespace
}  // namespace grimtrail
