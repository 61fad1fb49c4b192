#include <gtest/gtest.h>

#include "platform/easing.h"
#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::TestEngine;

TEST(Easing, KnownValues) {
    EXPECT_DOUBLE_EQ(ease(Easing::linear, 0.25), 0.25);
    EXPECT_DOUBLE_EQ(ease(Easing::outCubic, 0.5), 0.875);
    EXPECT_DOUBLE_EQ(ease(Easing::inQuart, 0.5), 0.0625);
    for (Easing e :
         {Easing::linear, Easing::outCubic, Easing::inQuart, Easing::outQuad, Easing::inOutQuad}) {
        EXPECT_EQ(ease(e, 0), 0);
        EXPECT_EQ(ease(e, 1), 1);
        EXPECT_EQ(ease(e, 1.5), 1);
    }
}

TEST(Transitions, FollowTheScheduleAndEndExactlyOnTheirFrame) {
    TestEngine t;
    auto& e = *t.engine;
    e.runFrame(false);  // 0 ms
    auto o = e.newRect(e.stage().root().get(), 0, 0, 10, 10);
    int completed = 0;
    double completedAt = -1;
    TransitionParams p;
    p.x = 100;
    p.time = 200;
    p.delay = 100;
    p.onComplete = [&] {
        ++completed;
        completedAt = e.nowMs();
        EXPECT_EQ(o->x, 100);  // already at its end value
    };
    e.transitions().to(o, p);
    o->x = 20;  // the start value is read when the delay ends
    e.advance(100);
    EXPECT_DOUBLE_EQ(o->x, 20);
    e.advance(50);  // 150 ms: a quarter of the way
    EXPECT_NEAR(o->x, 20 + 80 * (50.0 / 200), 1e-9);
    e.advance(150);  // 300 ms: the end
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(completedAt, 300, 1e-6);
    EXPECT_EQ(o->x, 100);
    e.advance(100);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(e.transitions().liveCount(), 0u);
}

TEST(Transitions, CancelNeverCompletesAndRemovalEndsSilently) {
    TestEngine t;
    auto& e = *t.engine;
    auto a = e.newRect(e.stage().root().get(), 0, 0, 10, 10);
    auto b = e.newRect(e.stage().root().get(), 0, 0, 10, 10);
    int completions = 0;
    TransitionParams p;
    p.alpha = 0;
    p.time = 100;
    p.onComplete = [&] { ++completions; };
    auto h = e.transitions().to(a, p);
    e.transitions().to(b, p);
    e.advance(50);
    e.transitions().cancel(h);
    b->removeSelf();
    e.advance(200);
    EXPECT_EQ(completions, 0);
    EXPECT_GT(a->alpha, 0);
    EXPECT_EQ(e.transitions().liveCount(), 0u);
}

TEST(Transitions, MovingToAnotherGroupKeepsThemRunning) {
    TestEngine t;
    auto& e = *t.engine;
    auto g1 = e.newGroup(e.stage().root().get());
    auto g2 = e.newGroup(e.stage().root().get());
    auto o = e.newRect(g1.get(), 0, 0, 10, 10);
    bool done = false;
    TransitionParams p;
    p.y = 50;
    p.time = 100;
    p.onComplete = [&] { done = true; };
    e.transitions().to(o, p);
    e.advance(30);
    g2->insert(o);
    e.advance(100);
    EXPECT_TRUE(done);
    EXPECT_EQ(o->parent(), g2.get());
    EXPECT_EQ(o->y, 50);
}

TEST(Transitions, PauseAllActsOnThoseThatExistAndSparesExemptOnes) {
    TestEngine t;
    auto& e = *t.engine;
    e.runFrame(false);
    auto root = e.stage().root().get();
    auto a = e.newRect(root, 0, 0, 1, 1), fade = e.newRect(root, 0, 0, 1, 1),
         late = e.newRect(root, 0, 0, 1, 1);
    double aDone = -1, fadeDone = -1, lateDone = -1;
    TransitionParams p;
    p.x = 10;
    p.time = 100;
    p.onComplete = [&] { aDone = e.nowMs(); };
    e.transitions().to(a, p);
    TransitionParams q = p;
    q.exempt = true;
    q.onComplete = [&] { fadeDone = e.nowMs(); };
    e.transitions().to(fade, q);
    e.advance(50);
    e.transitions().pauseAll();
    TransitionParams r = p;
    r.onComplete = [&] { lateDone = e.nowMs(); };
    e.transitions().to(late, r);  // made while all are paused: runs
    e.advance(500);
    EXPECT_LT(aDone, 0);
    EXPECT_NEAR(fadeDone, 100, 17);
    EXPECT_NEAR(lateDone, 150, 17);
    e.transitions().resumeAll();
    e.advance(100);
    EXPECT_NEAR(aDone, 600, 17);  // 50 ms were left when paused at 550
}
