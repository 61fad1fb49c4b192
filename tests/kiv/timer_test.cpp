#include "kiv/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test-game.h"

namespace grimtrail {
namespace {

// One frame is 1000 units, 1/60 s; a call made before the first frame with a delay of n
// frames' worth fires in frame n.
constexpr double framesMs(int n) {
    return n * 1000.0 / 60.0;
}

struct kivTimer : ::testing::Test {
    testing::TestGame t;
    KivTimer& timer = *t.game->kivtimer;

    kivTimer() { t.engine->runFrame(false); }  // frame 0

    void runFrames(int n) {
        for (int i = 0; i < n; ++i) t.engine->runFrame(false);
    }
    int64_t frame() const { return t.engine->frameTime() / UNITS_PER_FRAME; }
};

TEST_F(kivTimer, FiniteCallLeavesTheRegistryBeforeItsLastCallback) {
    TimerHandle other = timer.performWithDelay(framesMs(100), nullptr, 1);
    TimerHandle h;
    std::vector<int64_t> firedAt;
    std::vector<bool> registeredDuringCallback;
    h = timer.performWithDelay(
        framesMs(3),
        [&] {
            firedAt.push_back(frame());
            registeredDuringCallback.push_back(timer.isRegistered(h));
            if (firedAt.size() == 3) timer.pauseAll();
        },
        3);
    EXPECT_EQ(timer.registrySize(), 2);

    runFrames(12);
    EXPECT_EQ(firedAt, (std::vector<int64_t>{3, 6, 9}));
    EXPECT_EQ(registeredDuringCallback, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(h->isPaused());
    // The pauseAll from the last callback reached only what was still registered.
    EXPECT_TRUE(other->isPaused());
    EXPECT_EQ(timer.registrySize(), 1);
}

TEST_F(kivTimer, CancelAllFromTheLastCallbackLeavesTheOthersStopped) {
    int otherFirings = 0;
    timer.performWithDelay(
        framesMs(1), [&] { ++otherFirings; }, 0);
    timer.performWithDelay(
        framesMs(2), [&] { timer.cancelAll(); }, 1);
    runFrames(5);
    EXPECT_EQ(otherFirings, 2);  // frames 1 and 2, then cancelled
    EXPECT_EQ(timer.registrySize(), 0);
}

TEST_F(kivTimer, PauseKeepsTheRemainderAndRepeatsResumeAtTheFullInterval) {
    std::vector<int64_t> once, repeating;
    TimerHandle a = timer.performWithDelay(framesMs(6), [&] { once.push_back(frame()); });
    TimerHandle r = timer.performWithDelay(
        framesMs(6), [&] { repeating.push_back(frame()); }, 0);

    runFrames(2);
    timer.pause(a);  // 4 frames left
    EXPECT_TRUE(timer.isRegistered(a));
    runFrames(6);    // r fires in frame 6; frame 8 now
    timer.pause(r);  // 4 frames left until frame 12
    runFrames(12);   // frame 20
    EXPECT_TRUE(once.empty());
    EXPECT_EQ(repeating, std::vector<int64_t>{6});

    timer.resume(a);
    timer.resume(r);
    runFrames(15);
    EXPECT_EQ(once, std::vector<int64_t>{24});
    EXPECT_EQ(repeating, (std::vector<int64_t>{6, 24, 30}));
}

TEST_F(kivTimer, ResumeAllAlsoResumesACallPausedOnItsOwn) {
    std::vector<int64_t> firedA, firedB;
    TimerHandle a = timer.performWithDelay(framesMs(4), [&] { firedA.push_back(frame()); });
    timer.performWithDelay(framesMs(4), [&] { firedB.push_back(frame()); });
    runFrames(1);
    timer.pause(a);
    runFrames(1);
    timer.pauseAll();
    runFrames(10);  // frame 12
    EXPECT_TRUE(firedA.empty());
    EXPECT_TRUE(firedB.empty());
    timer.resumeAll();
    runFrames(5);
    EXPECT_EQ(firedA, std::vector<int64_t>{15});  // 3 frames were left when paused in frame 1
    EXPECT_EQ(firedB, std::vector<int64_t>{14});
}

TEST_F(kivTimer, APauseTokenResumesExactlyTheCallsItPaused) {
    std::vector<int64_t> fired(4, -1);
    auto call = [&](int i, int frames) {
        return timer.performWithDelay(
            framesMs(frames), [&fired, i, this] { fired[static_cast<size_t>(i)] = frame(); });
    };
    call(0, 4);
    TimerHandle own = call(1, 4);
    timer.pause(own);
    runFrames(1);
    TimerPause outer = timer.pauseAll();  // frame 1: 3 frames left of call 0
    EXPECT_EQ(outer.size(), 1u);
    call(2, 2);  // made while paused (the dialog's own): fires
    runFrames(1);
    TimerHandle cancelled = call(3, 10);
    TimerPause inner = timer.pauseAll();  // frame 2: holds calls 2 and 3
    EXPECT_EQ(inner.size(), 2u);
    timer.cancel(cancelled);
    runFrames(10);  // frame 12
    EXPECT_EQ(fired, (std::vector<int64_t>{-1, -1, -1, -1}));
    timer.resume(std::move(outer));
    runFrames(5);  // frame 17
    EXPECT_EQ(fired[0], 15);
    EXPECT_EQ(fired[2], -1);  // still held by the inner pause
    EXPECT_TRUE(own->isPaused());
    timer.resume(std::move(inner));
    runFrames(20);
    EXPECT_EQ(fired[2], 18);  // 1 frame was left
    EXPECT_EQ(fired[3], -1);  // cancelled while paused: the resume does not revive it
    EXPECT_EQ(fired[1], -1);
}

TEST_F(kivTimer, RepeatingCallStaysRegisteredUntilCancelled) {
    int firings = 0;
    // 10 ms is less than a frame: it serves as a per-frame loop.
    TimerHandle h = timer.performWithDelay(
        10, [&] { ++firings; }, 0);
    runFrames(30);
    EXPECT_EQ(firings, 30);
    EXPECT_TRUE(timer.isRegistered(h));

    timer.performWithDelay(framesMs(50), nullptr, 2);
    timer.cancelAll();
    EXPECT_EQ(timer.registrySize(), 0);
    runFrames(100);
    EXPECT_EQ(firings, 30);
}

TEST_F(kivTimer, TheAllOperationsLeavePlatformTimersAlone) {
    int platformFirings = 0;
    t.engine->timers().performWithDelay(
        framesMs(2), [&] { ++platformFirings; }, 0);
    timer.performWithDelay(framesMs(2), nullptr, 0);
    timer.pauseAll();
    runFrames(4);
    EXPECT_EQ(platformFirings, 2);
    timer.cancelAll();
    runFrames(2);
    EXPECT_EQ(platformFirings, 3);
}

TEST_F(kivTimer, AbsentAndFinishedHandlesAreHarmless) {
    timer.cancel(nullptr);
    timer.pause(nullptr);
    timer.resume(nullptr);

    // An absent callback is allowed, and the call still counts its firings.
    TimerHandle done = timer.performWithDelay(framesMs(1), nullptr, 2);
    TimerHandle live = timer.performWithDelay(framesMs(20), nullptr, 1);
    runFrames(2);
    EXPECT_TRUE(done->isFinished());
    EXPECT_EQ(timer.registrySize(), 1);
    timer.cancel(done);
    timer.pause(done);
    timer.resume(done);
    EXPECT_TRUE(timer.isRegistered(live));
    EXPECT_FALSE(live->isPaused());

    timer.cancel(live);
    EXPECT_EQ(timer.registrySize(), 0);
    EXPECT_TRUE(live->isFinished());
}

TEST_F(kivTimer, PendingCallsDieWithTheGame) {
    bool fired = false;
    timer.performWithDelay(
        100, [&] { fired = true; }, 0);
    t.game.reset();
    t.advance(500);
    EXPECT_FALSE(fired);
    EXPECT_EQ(t.engine->timers().liveCount(), 0u);
}

}  // namespace
}  // namespace grimtrail
