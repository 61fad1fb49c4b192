// A Game can go while its Engine runs on: what start-up registered on the engine (its timers,
// its scene factories, the back key's listener) goes with it, so the frames that follow call
// nothing of the game that went, and a second Game on the same engine starts as the first did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/startup.h"
#include "platform/engine.h"
#include "screens/menu.h"
#include "screens/splash.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

using testing::TempDir;
using testing::TestEngine;

std::unique_ptr<Game> launch(Engine& engine, const std::string& documents,
                             std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--documents", documents});
    std::string error;
    auto cl = parseCommandLine(args, error);
    EXPECT_TRUE(cl) << error;
    StartupPlan plan;
    EXPECT_TRUE(planStartup(*cl, plan, error)) << error;
    return startGame(engine, *cl, plan, [](Game&, uint64_t) { return FirstScene{}; });
}

// A bare launch has the services' timer (1000 ms) and the menu's (3000 ms) live from the start;
// a game asked for on the command line opens from the first of them. Each is destroyed before,
// between and after those moments.
TEST(GameLifetime, DestroyingAGameWhileItsEngineRunsIsSafe) {
    const struct {
        std::vector<std::string> args;
        double destroyAtMs;
    } cases[] = {
        {{}, 0}, {{}, 500}, {{}, 2000}, {{}, 4000}, {{"--mode", "2"}, 500}, {{"--mode", "2"}, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.args.empty() ? std::string("bare launch") : c.args[1]) + ", gone at " +
                     std::to_string(c.destroyAtMs) + " ms");
        TestEngine t;
        TempDir documents;
        auto game = launch(*t.engine, documents.path, c.args);
        ASSERT_TRUE(game);
        t.advance(c.destroyAtMs);
        game.reset();
        EXPECT_EQ(t.engine->timers().liveCount(), 0u) << "a timer of the game outlives it";
        t.advance(5000);
        // The factories went with the game: nothing can build a scene on it any more.
        EXPECT_FALSE(t.engine->stage().gotoScene(MenuScene::kName));
        EXPECT_FALSE(t.engine->stage().gotoScene(SplashScene::kName));
        EXPECT_EQ(t.engine->stage().currentScene(), nullptr);
        // The back key reaches no listener of the game that went.
        EXPECT_FALSE(t.engine->input().dispatchKey({"back", "up"}));

        // The engine takes a second game, which starts as a first one does.
        TempDir again;
        auto second = launch(*t.engine, again.path);
        ASSERT_TRUE(second);
        EXPECT_EQ(t.engine->stage().currentSceneName(), SplashScene::kName);
        t.advance(3500);
        EXPECT_EQ(t.engine->stage().currentSceneName(), MenuScene::kName);
    }
}

}  // namespace
}  // namespace grimtrail
