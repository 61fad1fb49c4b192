// The game scene's pause holds its transitions where they are, and its resume lets them go on
// exactly from there: the time paused is added to each, nothing is lost or skipped, and what was
// made while paused (the pause dialog's own zoom) is never touched by either.
#include <gtest/gtest.h>

#include <memory>

#include "game/app.h"
#include "kiv/timer.h"
#include "platform/engine.h"
#include "presentation/effect-generator.h"
#include "presentation/game-scene.h"
#include "presentation/swipe-audio.h"
#include "rules/level-manager.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

struct Plain : Scene {};

// One frame of the virtual clock in ms; the times below are whole frames, so that every
// position read is one the frame loop really shows.
constexpr double kFrameMs = 1000.0 / 60;

TEST(GameScenePause, ResumeGoesOnWithEachTransitionExactlyWhereThePauseHeldIt) {
    testing::TestGame t;
    Game& game = *t.game;
    Engine& engine = *t.engine;
    game.swipeAudio->init();
    game.effectGenerator->init();
    engine.stage().registerScene(GameScene::kName,
                                 [&game] { return std::make_unique<GameScene>(game); });
    int dialogs = 0;
    engine.stage().registerScene(App::MODAL_SCENE, [&dialogs] {
        ++dialogs;
        return std::make_unique<Plain>();
    });
    SceneOptions options;
    options.params = {.mode = LevelManager::GAME_MODE_ARCADE, .continueGame = false};
    ASSERT_TRUE(engine.stage().gotoScene(GameScene::kName, options));
    GameScene& scene = *game.gameBoard;
    engine.advance(30 * kFrameMs);
    ASSERT_FALSE(scene.isStarting());

    // A slide of 1000 units in 60 frames, one that waits 40 frames before its 60, and a
    // delayed call, all of the game.
    auto slide = engine.newRect(scene.effectsGroup.get(), 0, 0, 10, 10);
    auto waiting = engine.newRect(scene.effectsGroup.get(), 0, 0, 10, 10);
    int slideDone = 0, waitingDone = 0, called = 0;
    TransitionParams p;
    p.x = 1000;
    p.time = 60 * kFrameMs;
    p.onComplete = [&] { ++slideDone; };
    engine.transitions().to(slide, p);
    p.delay = 40 * kFrameMs;
    p.onComplete = [&] { ++waitingDone; };
    engine.transitions().to(waiting, p);
    game.kivtimer->performWithDelay(50 * kFrameMs, [&] { ++called; });

    engine.advance(24 * kFrameMs);
    const double heldAt = slide->x;
    EXPECT_NEAR(heldAt, 400, 1e-6);
    EXPECT_EQ(waiting->x, 0);

    scene.showPause();
    ASSERT_EQ(dialogs, 1);
    // What the dialog moves while the game is paused runs to its end.
    auto dialogThing = engine.newRect(engine.stage().root().get(), 0, 0, 10, 10);
    int dialogDone = 0;
    TransitionParams d;
    d.alpha = 0;
    d.time = 30 * kFrameMs;
    d.onComplete = [&] { ++dialogDone; };
    engine.transitions().to(dialogThing, d);
    engine.advance(600 * kFrameMs);
    EXPECT_EQ(slide->x, heldAt) << "a transition moved under the pause dialog";
    EXPECT_EQ(waiting->x, 0) << "a delay ran out under the pause dialog";
    EXPECT_EQ(slideDone + waitingDone + called, 0);
    EXPECT_EQ(dialogDone, 1);

    scene.resumeGame();
    // 24 frames were run before the pause: each frame after the resume is the 25th, 26th, ...
    for (int frame = 25; frame <= 100; ++frame) {
        engine.advance(kFrameMs);
        SCOPED_TRACE(frame);
        ASSERT_NEAR(slide->x, std::min(frame, 60) * 1000.0 / 60, 1e-6);
        ASSERT_NEAR(waiting->x, std::clamp(frame - 40, 0, 60) * 1000.0 / 60, 1e-6);
        ASSERT_EQ(slideDone, frame >= 60 ? 1 : 0);
        ASSERT_EQ(waitingDone, frame >= 100 ? 1 : 0);
        ASSERT_EQ(called, frame >= 50 ? 1 : 0);
    }
    EXPECT_EQ(dialogThing->alpha, 0) << "the resume touched what the pause had not paused";
}

}  // namespace
}  // namespace grimtrail
