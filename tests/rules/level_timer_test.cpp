/*
 * Drives the level countdown frame by frame, sixty frames to a second, and compares the
 * notifications it sends with exact strings. The timer counts on delayed calls, reports each tick
 * and the end to the observer given to init(), and spends its ticks on a freeze first while one is
 * set. init() has to come before start(), since it sets the limit, the name and the observer. The
 * observer reads the timer at the moment of each call, so the order of state change and
 * notification is tested too.
 */
#include "rules/level-timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/timer.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

constexpr int FRAMES_PER_SECOND = 60;

// Writes down every notification, with the remaining time and the freeze as the timer shows them
// at that moment.
struct RecordingObserver : LevelTimerObserver {
    const LevelTimer* timer = nullptr;
    std::vector<std::string> events;

    // Shows the remaining time after the change that caused the notification, with a mark when the
    // freeze is still set.
    std::string state() const {
        return "@" + std::to_string(timer->remainingTime) + (timer->isFrozen ? " frozen" : "");
    }
    void timerTick(const std::string& id, int percentage) override {
        events.push_back("tick " + id + " " + std::to_string(percentage) + "% " + state());
    }
    void timerElapsed(const std::string& id) override {
        events.push_back("elapsed " + id + " " + state());
    }
    void unFreezeLevelTimer(std::optional<std::string> id) override {
        events.push_back("unfreeze " + id.value_or("-") + " " + state());
    }
};

struct LevelTimerTest : ::testing::Test {
    testing::TestGame t;
    // Bound from t, so t has to be declared before it.
    LevelTimer& timer = t.game->session->levelTimer;
    RecordingObserver observer;

    LevelTimerTest() {
        // The observer is built without a timer and reads it in each notification, so this has to
        // be set before any countdown runs.
        observer.timer = &timer;
        t.engine->runFrame(false);  // the clock stands at the first frame, as in a game
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) t.engine->runFrame(false);
    }
    void seconds(int n) { frames(n * FRAMES_PER_SECOND); }
    size_t ticks() const { return observer.events.size(); }
};

TEST_F(LevelTimerTest, BothNamesAreTheOneCountdown) {
    EXPECT_EQ(&t.game->session->levelTimer, &t.game->session->timerManager);
}

TEST_F(LevelTimerTest, CountsDownASecondAtATimeAndEndsAtZero) {
    timer.init(185, LEVEL_TIMER_ID, observer);
    timer.start();
    EXPECT_EQ(timer.getRemainingTime(), 185);  // the first tick only arms the next one

    // One frame short of a full second, so the frame that follows is shown to be the one that
    // ticks.
    frames(FRAMES_PER_SECOND - 1);
    EXPECT_TRUE(observer.events.empty());
    frames(1);
    ASSERT_EQ(observer.events, std::vector<std::string>{"tick levelTimer 99% @184"});
    EXPECT_EQ(timer.getElapsedTime(), 1);

    seconds(183);
    EXPECT_EQ(observer.events.back(), "tick levelTimer 0% @1");  // floor(1 / 185 × 100)
    EXPECT_EQ(ticks(), 184u);

    // The last second sends two notifications, first the tick at 0 and then the end, so 184
    // entries become 186.
    seconds(1);
    ASSERT_EQ(ticks(), 186u);
    EXPECT_EQ(observer.events[184], "tick levelTimer 0% @0");
    EXPECT_EQ(observer.events[185], "elapsed levelTimer @0");
    EXPECT_FALSE(t.game->kivtimer->isRegistered(timer.countdownTimer));

    seconds(5);
    EXPECT_EQ(ticks(), 186u);  // nothing after the end
}

TEST_F(LevelTimerTest, PercentageIsFlooredWithTheDivisionFirst) {
    // 29 of 100 seconds left: 29 / 100 × 100 is 28.999... in double precision.
    timer.init(100, LEVEL_TIMER_ID, observer);
    // Changes the remaining time but not the limit, so the percentage is still taken from 100.
    timer.setRemainingTime(30);
    timer.start();
    seconds(1);
    EXPECT_EQ(observer.events.back(), "tick levelTimer 28% @29");
    EXPECT_EQ(timer.remainingTimePercentage, 28);
}

TEST_F(LevelTimerTest, AFreezeOfTenHoldsElevenTicksAndThawsWhileStillFrozen) {
    timer.init(185, LEVEL_TIMER_ID, observer);
    timer.setRemainingTime(100);
    timer.start();
    timer.freeze(10);

    // Ten ticks bring freezeTime from 10 to 0, yet the timer stays frozen, because the thaw is the
    // work of the next tick. A freeze of n therefore costs n + 1 ticks when it is set after
    // start().
    seconds(10);
    EXPECT_TRUE(observer.events.empty());
    EXPECT_EQ(timer.remainingTime, 100);
    EXPECT_EQ(timer.freezeTime, 0);
    EXPECT_TRUE(timer.isFrozen);

    seconds(1);  // the 11th tick ends the freeze without counting
    ASSERT_EQ(observer.events, std::vector<std::string>{"unfreeze levelTimer @100 frozen"});
    EXPECT_FALSE(timer.isFrozen);

    seconds(1);
    EXPECT_EQ(observer.events.back(), "tick levelTimer 53% @99");
}

// start() runs a tick at once. Normally that one counts nothing, but with a freeze set it takes 2
// down to 1, so the freeze ends one second sooner than when it is set on a running timer.
TEST_F(LevelTimerTest, StartWhileFrozenSpendsAFreezeTickAtOnce) {
    timer.init(60, LEVEL_TIMER_ID, observer);
    timer.freeze(2);
    timer.start();
    EXPECT_EQ(timer.freezeTime, 1);
    seconds(2);  // 1 → 0, then the thaw
    EXPECT_EQ(observer.events, std::vector<std::string>{"unfreeze levelTimer @60 frozen"});
    seconds(1);
    EXPECT_EQ(observer.events.back(), "tick levelTimer 98% @59");
}

TEST_F(LevelTimerTest, UnFreezeAndInitLeaveTheRunningCountdownAlone) {
    timer.init(60, LEVEL_TIMER_ID, observer);
    timer.start();
    timer.freeze(10);
    seconds(3);
    timer.unFreeze();  // a forced thaw sends no notification
    // A new limit, name and observer are taken over by the countdown already running: the next
    // tick comes without a start() and reports 29 of 30, floored to 96 %.
    timer.init(30, "other", observer);
    EXPECT_EQ(timer.remainingTime, 30);
    seconds(1);
    EXPECT_EQ(observer.events, std::vector<std::string>{"tick other 96% @29"});
}

TEST_F(LevelTimerTest, PausingTheGameHoldsTheSecondInProgress) {
    timer.init(185, LEVEL_TIMER_ID, observer);
    timer.start();
    // Half a second has passed at the pause. After resuming, the other 30 frames complete it, so
    // the ten paused seconds neither count nor restart the second.
    frames(30);
    t.game->kivtimer->pauseAll();
    seconds(10);
    EXPECT_TRUE(observer.events.empty());
    t.game->kivtimer->resumeAll();
    frames(29);
    EXPECT_TRUE(observer.events.empty());
    frames(1);
    EXPECT_EQ(observer.events, std::vector<std::string>{"tick levelTimer 99% @184"});
}

TEST_F(LevelTimerTest, StoppingLosesThePartOfASecondThatHadPassed) {
    timer.init(185, LEVEL_TIMER_ID, observer);
    timer.start();
    // Unlike a paused game, a paused timer drops these 40 frames: after start() it takes a full 60
    // until the tick.
    frames(40);
    timer.pause();
    seconds(3);
    EXPECT_EQ(timer.remainingTime, 185);
    timer.start();
    frames(FRAMES_PER_SECOND - 1);
    EXPECT_TRUE(observer.events.empty());
    frames(1);
    EXPECT_EQ(ticks(), 1u);
    // A second start while running does not make two countdowns.
    timer.start();
    seconds(2);
    EXPECT_EQ(ticks(), 3u);
    timer.stop();
    seconds(2);
    EXPECT_EQ(ticks(), 3u);
}

TEST_F(LevelTimerTest, CancellingEveryDelayedCallEndsTheCountdown) {
    timer.init(185, LEVEL_TIMER_ID, observer);
    timer.start();
    // Takes away the pending call that would lead to the next tick, so the timer falls silent and
    // does not report an end either.
    t.game->kivtimer->cancelAll();
    seconds(3);
    EXPECT_TRUE(observer.events.empty());
}

// The tick counts down before it checks for the end, so the time goes from 0 to -1. The end check
// therefore has to accept values below zero, and the percentage is given as 0 when there is no
// limit to divide by.
TEST_F(LevelTimerTest, ALimitOfZeroEndsAtTheFirstCountedTickWithoutDividingByZero) {
    timer.init(0, LEVEL_TIMER_ID, observer);
    timer.start();
    seconds(1);
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"tick levelTimer 0% @-1", "elapsed levelTimer @-1"}));
}

}  // namespace
}  // namespace grimtrail
