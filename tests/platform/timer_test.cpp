#include <gtest/gtest.h>

#include <vector>

#include "platform/timer.h"
#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::TestEngine;

namespace {
// Frame number of the engine's current frame (frame 1 runs at time 0).
int64_t frameNo(Engine& e) {
    return e.frameTime() / UNITS_PER_FRAME;
}
}  // namespace

TEST(Timers, FireInTheFirstFrameAtOrAfterTheirTime) {
    TestEngine t;
    auto& e = *t.engine;
    e.runFrame(false);  // frame at 0 ms
    struct Case {
        double ms;
        int64_t frame;  // frame index (time / frame length) in which it fires
    } cases[] = {{0, 1}, {1, 1}, {16.6, 1}, {16.7, 2}, {500, 30}, {510, 31}, {810, 49}};
    std::vector<int64_t> fired(std::size(cases), -1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        e.timers().performWithDelay(cases[i].ms, [&, i] { fired[i] = frameNo(e); });
    }
    e.advance(1000);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(fired[i], cases[i].frame) << cases[i].ms << " ms";
}

TEST(Timers, RepeatAtMostOncePerFrameReArmedFromTheFiringFrame) {
    TestEngine t;
    auto& e = *t.engine;
    e.runFrame(false);
    std::vector<int64_t> frames;
    auto h = e.timers().performWithDelay(
        5, [&] { frames.push_back(frameNo(e)); }, 0);
    e.advance(100);  // six frames after the first
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
    e.timers().cancel(h);
    e.advance(50);
    EXPECT_EQ(frames.size(), 6u);
    EXPECT_EQ(e.timers().liveCount(), 0u);

    // 25 ms repeating: 25 → frame 2 (33.3 ms), then 33.3 + 25 = 58.3 → frame 4 (66.7 ms)...
    frames.clear();
    const int64_t base = frameNo(e);
    e.timers().performWithDelay(
        25, [&] { frames.push_back(frameNo(e) - base); }, 3);
    e.advance(200);
    EXPECT_EQ(frames, (std::vector<int64_t>{2, 4, 6}));
    EXPECT_EQ(e.timers().liveCount(), 0u);
}

TEST(Timers, SameFrameCallbacksRunInCreationOrderAndMayCancelLaterOnes) {
    TestEngine t;
    auto& e = *t.engine;
    std::vector<int> order;
    TimerHandle third;
    e.timers().performWithDelay(10, [&] { order.push_back(1); });
    e.timers().performWithDelay(5, [&] {
        order.push_back(2);
        e.timers().cancel(third);
        // A timer made inside a callback waits for the next frame, even with no delay.
        e.timers().performWithDelay(0, [&] { order.push_back(4); });
    });
    third = e.timers().performWithDelay(1, [&] { order.push_back(3); });
    e.runFrame(false);
    e.runFrame(false);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    e.runFrame(false);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4}));
}

TEST(Timers, PauseKeepsTheTimeThatWasLeft) {
    TestEngine t;
    auto& e = *t.engine;
    e.runFrame(false);
    double firedAt = -1;
    auto h = e.timers().performWithDelay(500, [&] { firedAt = e.nowMs(); });
    e.advance(200);
    e.timers().pause(h);
    e.advance(1000);
    EXPECT_LT(firedAt, 0);
    e.timers().resume(h);
    e.advance(400);
    // 300 ms were left when it was paused at 200 ms; resumed at 1200 ms.
    EXPECT_NEAR(firedAt, 1500, 17);
    EXPECT_GE(firedAt, 1500);
    // Pause, resume and cancel of finished or absent timers do nothing.
    e.timers().pause(h);
    e.timers().resume(h);
    e.timers().cancel(h);
    e.timers().cancel(nullptr);
    e.timers().pause(nullptr);
}

TEST(FrameListeners, RemovalDuringThePassSkipsAndAdditionsWaitForTheNextFrame) {
    TestEngine t;
    auto& e = *t.engine;
    std::vector<std::string> ran;
    int second = 0, self = 0;
    e.addFrameListener([&] {
        ran.push_back("first");
        e.removeFrameListener(second);  // not run in this frame any more
        e.addFrameListener([&] { ran.push_back("added"); });
    });
    second = e.addFrameListener([&] { ran.push_back("second"); });
    self = e.addFrameListener([&] {
        ran.push_back("self");
        e.removeFrameListener(self);  // removing itself while it runs is safe
    });
    e.runFrame(false);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "self"}));
    ran.clear();
    e.runFrame(false);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "added"}));
}
