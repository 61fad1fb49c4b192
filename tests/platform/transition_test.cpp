#include <gtest/gtest.h>

#include <array>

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

// Four objects moving 100 ms each, and the frame time at which each one's move completed.
struct Movers {
    explicit Movers(Engine& engine) : e(engine) {
        e.runFrame(false);
        for (auto& o : objects) o = e.newRect(e.stage().root().get(), 0, 0, 1, 1);
    }
    TransitionHandle move(int i) {
        TransitionParams p;
        p.x = 10;
        p.time = 100;
        p.onComplete = [this, i] { doneAt[static_cast<size_t>(i)] = e.nowMs(); };
        return e.transitions().to(objects[static_cast<size_t>(i)], p);
    }
    Engine& e;
    std::array<std::shared_ptr<RectObject>, 4> objects;
    std::array<double, 4> doneAt{-1, -1, -1, -1};
};

TEST(Transitions, APauseTokenResumesExactlyWhatItPaused) {
    TestEngine t;
    Movers m(*t.engine);
    auto& tr = t.engine->transitions();
    m.move(0);
    const TransitionHandle own = m.move(1);
    tr.pause(own);  // paused on its own before the pause: not the token's
    t.engine->advance(50);
    TransitionPause token = tr.pauseAll();
    EXPECT_EQ(token.size(), 1u);
    const TransitionHandle late = m.move(2);  // made while paused (a dialog's): runs
    t.engine->advance(500);                   // 550 ms
    EXPECT_LT(m.doneAt[0], 0);
    EXPECT_NEAR(m.doneAt[2], 150, 17);
    const TransitionHandle after = m.move(3);
    tr.pause(after);
    tr.resume(std::move(token));
    EXPECT_TRUE(token.empty());  // a token is resumed once
    t.engine->advance(100);
    EXPECT_NEAR(m.doneAt[0], 600, 17);  // 50 ms were left when paused at 50
    EXPECT_TRUE(own->isPaused());       // untouched by the token's resume
    EXPECT_TRUE(after->isPaused());
    EXPECT_LT(m.doneAt[1], 0);
    tr.resumeAll();  // every paused one, also those paused on their own
    t.engine->advance(200);
    EXPECT_GT(m.doneAt[1], 0);
    EXPECT_GT(m.doneAt[3], 0);
}

TEST(Transitions, NestedPauseTokensResumeInEitherOrder) {
    for (bool innerFirst : {true, false}) {
        SCOPED_TRACE(innerFirst ? "inner resumed first" : "outer resumed first");
        TestEngine t;
        Movers m(*t.engine);
        auto& tr = t.engine->transitions();
        m.move(0);
        TransitionPause outer = tr.pauseAll();  // the pause dialog
        m.move(1);                              // its own transition
        t.engine->advance(50);
        TransitionPause inner = tr.pauseAll();  // a dialog over the dialog
        EXPECT_EQ(inner.size(), 1u);
        t.engine->advance(200);
        EXPECT_LT(m.doneAt[0], 0);
        EXPECT_LT(m.doneAt[1], 0);
        tr.resume(std::move(innerFirst ? inner : outer));
        t.engine->advance(150);
        // Only what the resumed token held has moved on (100 and 50 ms were left).
        EXPECT_EQ(m.doneAt[1] > 0, innerFirst);
        EXPECT_EQ(m.doneAt[0] > 0, !innerFirst);
        tr.resume(std::move(innerFirst ? outer : inner));
        t.engine->advance(200);
        EXPECT_GT(m.doneAt[0], 0);
        EXPECT_GT(m.doneAt[1], 0);
    }
}

TEST(Transitions, ATransitionCancelledWhilePausedStaysCancelled) {
    TestEngine t;
    Movers m(*t.engine);
    auto& tr = t.engine->transitions();
    const TransitionHandle a = m.move(0);
    m.move(1);
    TransitionPause token = tr.pauseAll();
    tr.cancel(a);
    m.objects[1]->removeSelf();
    t.engine->advance(20);
    tr.resume(std::move(token));
    t.engine->advance(300);
    EXPECT_TRUE(a->isFinished());
    EXPECT_LT(m.doneAt[0], 0);  // a cancel never completes, and the resume did not revive it
    EXPECT_LT(m.doneAt[1], 0);  // its object is gone
    EXPECT_EQ(tr.liveCount(), 0u);
}
