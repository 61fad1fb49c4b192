/*
 * Feeds raw touches into an engine's input and checks which listeners hear them and which taps
 * come out of them. Each test builds its own TestEngine, hangs listeners on display objects or on
 * the input itself, queues touches, and compares what the listeners recorded once a frame has run.
 * A listener's return value steers the dispatch: true consumes the touch, false hands it on to
 * what lies beneath. Listeners write to locals of the test through references, so the counters
 * must stay in scope while frames run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::TestEngine;

namespace {
// Adds nothing to Scene, so the objects that can be touched in the modal test are just those the
// test puts into the views.
struct Scene1 : Scene {};
}  // namespace

TEST(TouchDispatch, PictureOverAButtonLetsTheTouchThrough) {
    TestEngine t;
    auto& e = *t.engine;
    // A plain pointer borrowed from the stage's root, good only while the engine lives.
    auto root = e.stage().root().get();
    int buttonHits = 0, globalHits = 0;
    auto button = e.newRect(root, 100, 100, 80, 40);
    button->touchListener = [&](const TouchEvent& ev) {
        ++buttonHits;
        EXPECT_EQ(ev.target, button.get());
        return true;
    };
    // The picture measures 200 by 200 and so covers both touches below. It has no sheet, since
    // dispatch needs only its place and size.
    auto picture = std::make_shared<ImageObject>(nullptr, 200, 200);  // drawn on top, no listener
    picture->x = picture->y = 100;
    root->insert(picture);
    e.input().addTouchListener([&](const TouchEvent&) {
        ++globalHits;
        return true;
    });
    e.input().queueTouch(TouchPhase::began, 110, 105);
    // This touch lies 60 units below the button's y, more than the button's height of 40. It
    // passes through the picture, misses the button and reaches the global listener. The first
    // touch is consumed by the button and does not get that far, which gives one hit each.
    e.input().queueTouch(TouchPhase::began, 160, 160);  // outside the button
    e.runFrame(false);
    EXPECT_EQ(buttonHits, 1);
    EXPECT_EQ(globalHits, 1);
}

TEST(TouchDispatch, TopmostListenerFirstUntilOneConsumes) {
    TestEngine t;
    auto& e = *t.engine;
    auto root = e.stage().root().get();
    std::vector<std::string> order;
    auto lower = e.newRect(root, 50, 50, 40, 40);
    // Same place and size as the one before; being added later puts it on top, so insertion order
    // decides who is asked first.
    auto upper = e.newRect(root, 50, 50, 40, 40);
    lower->touchListener = [&](const TouchEvent&) {
        order.push_back("lower");
        return true;
    };
    // Captured by reference, so the same listener can let the first touch through and consume the
    // second.
    bool upperConsumes = false;
    upper->touchListener = [&](const TouchEvent&) {
        order.push_back("upper");
        return upperConsumes;
    };
    e.input().queueTouch(TouchPhase::began, 50, 50);
    e.runFrame(false);
    EXPECT_EQ(order, (std::vector<std::string>{"upper", "lower"}));
    // Without this the second comparison would still see the two entries of the first touch.
    order.clear();
    upperConsumes = true;
    e.input().queueTouch(TouchPhase::began, 50, 50);
    e.runFrame(false);
    EXPECT_EQ(order, (std::vector<std::string>{"upper"}));
}

TEST(TouchDispatch, FocusKeepsTheTouchWithItsObject) {
    TestEngine t;
    auto& e = *t.engine;
    auto root = e.stage().root().get();
    std::vector<TouchPhase> seen;
    auto obj = e.newRect(root, 50, 50, 20, 20);
    obj->touchListener = [&](const TouchEvent& ev) {
        seen.push_back(ev.phase);
        // Focus is set from inside the began event, while the later touches already wait in the
        // queue. It has to take hold between two touches of one frame, not at the next frame.
        if (ev.phase == TouchPhase::began) e.input().setFocus(obj);
        return true;
    };
    int global = 0;
    e.input().addTouchListener([&](const TouchEvent&) { return ++global, true; });
    e.input().queueTouch(TouchPhase::began, 50, 50);
    // 300,300 is 250 units away from a 20 by 20 object, so only the focus can bring the move and
    // the end to it.
    e.input().queueTouch(TouchPhase::moved, 300, 300);
    e.input().queueTouch(TouchPhase::ended, 300, 300);
    e.input().queueTouch(TouchPhase::began, 300, 300);  // focus ended with the last touch
    e.runFrame(false);
    EXPECT_EQ(seen,
              (std::vector<TouchPhase>{TouchPhase::began, TouchPhase::moved, TouchPhase::ended}));
    // The one global hit is the last began: the other three touches went to the focused object,
    // which consumed them.
    EXPECT_EQ(global, 1);
}

TEST(TouchDispatch, ModalOverlayBlocksEverythingBeneath) {
    TestEngine t;
    auto& e = *t.engine;
    e.stage().registerScene("game", [] { return std::make_unique<Scene1>(); });
    e.stage().registerScene("dialog", [] { return std::make_unique<Scene1>(); });
    e.stage().gotoScene("game");
    int sceneHits = 0, sceneTaps = 0, global = 0, dialogHits = 0;
    // The object goes into the scene's own view, so it lies under the overlay that is shown later.
    auto b = e.newRect(&e.stage().getScene("game")->view(), 200, 300, 100, 100);
    b->touchListener = [&](const TouchEvent&) { return ++sceneHits, true; };
    b->tapListener = [&](const TapEvent&) { return ++sceneTaps, true; };
    e.input().addTouchListener([&](const TouchEvent&) { return ++global, true; });
    SceneOptions modal;
    modal.isModal = true;
    e.stage().showOverlay("dialog", modal);
    // Fetched only after showOverlay, because the overlay's view is the parent of this button.
    auto ok = e.newRect(&e.stage().overlay()->view(), 200, 200, 50, 50);
    ok->touchListener = [&](const TouchEvent&) { return ++dialogHits, true; };
    e.runFrame(false);

    // Began and ended at one spot on the scene's button would make both a touch and a tap, so this
    // pair tests both kinds of listener.
    e.input().queueTouch(TouchPhase::began, 200, 300);
    e.input().queueTouch(TouchPhase::ended, 200, 300);
    // Nothing lies under 10,10, yet the modal overlay must keep this touch from the global
    // listener too.
    e.input().queueTouch(TouchPhase::began, 10, 10);
    e.input().queueTouch(TouchPhase::began, 200, 200);
    e.runFrame(false);
    // The counters only grow, so a sum of zero proves that each of them is zero.
    EXPECT_EQ(sceneHits + sceneTaps + global, 0);
    EXPECT_EQ(dialogHits, 1);

    e.stage().hideOverlay();
    e.runFrame(false);
    e.input().queueTouch(TouchPhase::began, 200, 300);
    e.runFrame(false);
    // The count was zero until now, so this hit is the touch queued after the overlay went away.
    EXPECT_EQ(sceneHits, 1);
}

TEST(Taps, MadeFromTouchesAndCountedUp) {
    TestEngine t;
    auto& e = *t.engine;
    std::vector<int> taps;
    e.input().addTapListener([&](const TapEvent& ev) { return taps.push_back(ev.numTaps), true; });
    // Runs a frame after each half of the press, so the began is handled before the clock moves on
    // by holdMs and the end is handled after it.
    auto press = [&](double x, double y, double holdMs) {
        e.input().queueTouch(TouchPhase::began, x, y);
        e.runFrame(false);
        e.advance(holdMs);
        e.input().queueTouch(TouchPhase::ended, x, y);
        e.runFrame(false);
    };
    e.runFrame(false);
    press(100, 100, 100);
    e.advance(150);
    // The second press starts 150 ms after the first was released and 5 and 3 units away, so its
    // tap carries the count 2.
    press(105, 103, 50);  // a double tap: close in time and place
    EXPECT_EQ(taps, (std::vector<int>{1, 2}));

    taps.clear();
    // A long pause, so that this press cannot count as a continuation of the double tap.
    e.advance(1000);
    press(100, 100, 400);  // held too long: no tap
    EXPECT_TRUE(taps.empty());

    e.advance(1000);
    press(100, 100, 50);
    e.advance(100);
    // The gap of 100 ms is shorter than the 150 ms that made a double tap above, so the 30 units
    // of distance alone start the count again at 1.
    press(130, 100, 50);  // too far from the first: a new single tap
    EXPECT_EQ(taps, (std::vector<int>{1, 1}));

    taps.clear();
    e.advance(1000);
    e.input().queueTouch(TouchPhase::began, 100, 100);
    e.input().queueTouch(TouchPhase::moved, 115, 100);
    e.input().queueTouch(TouchPhase::ended, 115, 100);  // moved more than 10 units: a swipe
    // All three touches are handled in one frame, so no hold time is involved: the 15 units of
    // movement alone rule out the tap.
    e.runFrame(false);
    EXPECT_TRUE(taps.empty());
}

// A touch far outside the screen comes from no finger: it is dropped where it is queued, and an
// end out there still ends the press (as a cancel), so nothing is left held.
TEST(WildTouches, DroppedAtTheInputWithOneLineAndPressesStillEnd) {
    TestEngine t;
    auto& e = *t.engine;
    std::vector<TouchEvent> seen;
    e.input().addTouchListener([&](const TouchEvent& ev) { return seen.push_back(ev), true; });
    e.runFrame(false);
    const double far = 1e300;
    e.input().queueTouch(TouchPhase::began, 100, far);
    e.input().queueTouch(TouchPhase::began, 100, 100);
    // A NaN compares false with every bound, so a range check has to be written so that it refuses
    // NaN as well.
    e.input().queueTouch(TouchPhase::moved, std::nan(""), 100);
    e.input().queueTouch(TouchPhase::moved, -far, 100);
    e.input().queueTouch(TouchPhase::ended, 100, -far);
    e.runFrame(false);
    // The good began and the end are heard; the wild began and both wild moves are not. The size
    // is asserted because the next lines index into the list.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, TouchPhase::began);
    EXPECT_EQ(seen[1].phase, TouchPhase::cancelled);
    EXPECT_EQ(seen[1].x, 100);
    const ContentArea content;
    const double w = content.contentWidth, h = content.contentHeight;
    EXPECT_EQ(seen[1].y, -h);  // the edge of the reach
    // The end counts as dropped although it was delivered as a cancel: one began, two moves and
    // one end make four.
    EXPECT_EQ(e.input().droppedTouches(), 4u);
    // Four drops must share one log line, so a stream of wild touches cannot flood the log.
    size_t lines = 0;
    for (const auto& l : t.log.lines())
        lines += l.find("far outside the screen") != std::string::npos;
    EXPECT_EQ(lines, 1u);

    // Anything within a screen of the content area is a real touch, however far off the board.
    seen.clear();
    // These points lie exactly on the limits, x from -w to 2w and y from -h to 2h, so the limits
    // themselves belong to the reach.
    e.input().queueTouch(TouchPhase::began, -w, 2 * h);
    e.input().queueTouch(TouchPhase::ended, 2 * w, -h);
    e.runFrame(false);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(e.input().droppedTouches(), 4u);
}
