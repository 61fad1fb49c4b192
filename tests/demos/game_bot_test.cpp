// The bot plays the real game as `--autoplay` starts it, through touches only, on the virtual
// clock with a fresh documents folder: the tutorial of a new player, the mode's help, a retry
// after the time ran out, and a completed level in every mode with the board's rules kept.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "demos/demo-scenes.h"
#include "demos/game-bot.h"
#include "game/run-report.h"
#include "game/startup.h"
#include "platform/engine.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/tutorial.h"
#include "support/test-game.h"

namespace grimtrail::testing {
namespace {

// What `grimtrail --headless --autoplay --mode M --seed N --documents DIR` builds.
struct BotGame {
    TempDir documents;
    std::unique_ptr<TestEngine> t;
    std::unique_ptr<RunWatch> watch;
    std::unique_ptr<GameBot> bot;
    std::unique_ptr<Game> game;

    BotGame(int mode, uint64_t seed) {
        CommandLine cl;
        cl.headless = true;
        cl.autoplay = true;
        cl.mode = mode;
        cl.seed = seed;
        cl.seedGiven = true;
        cl.documents = documents.path;
        StartupPlan plan;
        std::string error;
        EXPECT_TRUE(planStartup(cl, plan, error)) << error;
        t = std::make_unique<TestEngine>(plan.content);
        game = startGame(*t->engine, cl, plan, [&](Game& g, uint64_t gameSeed) {
            watch = std::make_unique<RunWatch>(g);
            bot = makeGameBot(g, cl, gameSeed);
            return registerDemoScenes(g, cl, gameSeed);
        });
    }
    ~BotGame() {
        bot.reset();
        game.reset();
    }
    Engine& engine() { return *t->engine; }
    // Plays until `done` holds, at most `ms` of game time; whether it came.
    bool playUntil(const std::function<bool()>& done, double ms) {
        const double end = engine().nowMs() + ms;
        while (!done() && engine().nowMs() < end) engine().runFrame(false);
        return done();
    }
    long long levelsCompleted() { return watch->summary()["levelsCompleted"].get<long long>(); }
};

TEST(GameBot, PlaysTheTutorialOfANewPlayerAndClosesTheModesHelp) {
    BotGame run(LevelManager::GAME_MODE_TIME_ATTACK, 1);
    ASSERT_TRUE(run.bot);
    Game& game = *run.game;
    ASSERT_TRUE(run.playUntil([&] { return game.swipeEngine->isShowingFirstTutorial; }, 10000))
        << "a fresh documents folder starts with the tutorial";
    ASSERT_TRUE(run.playUntil([&] { return !game.tutorial->isShowing; }, 30000))
        << "tutorial step " << game.tutorial->step;
    EXPECT_EQ(run.bot->tutorialSteps, 4) << "one answer per step: nothing was refused";
    EXPECT_EQ(game.state.isShowGameplayTut.value_or(true), false);
    EXPECT_FALSE(game.log.contains("has no cells")) << "every step showed what it asks for";

    // Then the mode's help, closed with its button, and the level's countdown runs.
    ASSERT_TRUE(run.playUntil([&] { return run.bot->helpsClosed == 1; }, 10000));
    ASSERT_TRUE(
        run.playUntil([&] { return game.session->timerManager.countdownTimer != nullptr; }, 5000));
    const int swipes = run.bot->swipes;
    run.playUntil([] { return false; }, 5000);
    EXPECT_GT(run.bot->swipes, swipes);
    EXPECT_EQ(run.bot->pathsTaken, run.bot->swipes);
    EXPECT_EQ(run.watch->invariantViolations(), 0);
}

TEST(GameBot, PressesRetryAfterTheTimeRunsOutAndPlaysOn) {
    BotGame run(LevelManager::GAME_MODE_SCORE_PANIC, 2);
    Game& game = *run.game;
    ASSERT_TRUE(run.playUntil([&] { return run.bot->helpsClosed == 1; }, 40000));
    ASSERT_TRUE(
        run.playUntil([&] { return game.session->timerManager.countdownTimer != nullptr; }, 5000));
    // Two seconds left on the clock.
    game.session->timerManager.remainingTime = 2;
    ASSERT_TRUE(run.playUntil([&] { return game.session->gameOver; }, 5000));
    ASSERT_TRUE(run.playUntil([&] { return run.bot->retries == 1; }, 5000));
    ASSERT_TRUE(run.playUntil([&] { return !game.session->gameOver; }, 5000));
    EXPECT_EQ(run.bot->gameOvers, 1);
    const int taken = run.bot->pathsTaken;
    run.playUntil([] { return false; }, 10000);
    EXPECT_GT(run.bot->pathsTaken, taken) << "the retried game takes paths";
    EXPECT_EQ(run.engine().stage().overlay(), nullptr);
    const nlohmann::json report = run.bot->report();
    EXPECT_EQ(report["gamesPlayed"], 2);
    EXPECT_EQ(report["retries"], 1);
    EXPECT_EQ(run.watch->invariantViolations(), 0);
}

TEST(GameBot, CompletesALevelInEveryModeWithTheBoardsRulesKept) {
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        BotGame run(mode, 3);
        EXPECT_TRUE(run.playUntil([&] { return run.levelsCompleted() >= 1; }, 240000))
            << "level " << run.game->session->levelNo;
        EXPECT_EQ(run.watch->invariantViolations(), 0);
        EXPECT_LT(run.bot->longestWaitMs, GameBot::kStuckMs);
        EXPECT_EQ(run.bot->gameOvers, 0);
    }
}

}  // namespace
}  // namespace grimtrail::testing
