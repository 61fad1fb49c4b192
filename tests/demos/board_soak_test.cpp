// The bot plays the board demo through the same touches a player makes, on the virtual clock,
// with the board's standing rules checked after every frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "demos/board-bot.h"
#include "demos/board-demo.h"
#include "demos/demo-scenes.h"
#include "game/startup.h"
#include "platform/engine.h"
#include "support/test-game.h"

namespace grimtrail::testing {
namespace {

struct Played {
    int swipes = 0, destroyed = 0, specials = 0;
    std::vector<std::string> problems;
    bool stuck = true;
};

// Starts the program the way `grimtrail --board-demo --autoplay --mode M --seed N` does and plays
// for `ms` of game time.
Played play(int mode, uint64_t seed, double ms) {
    TestEngine t;
    TempDir documents;
    CommandLine cl;
    cl.boardDemo = true;
    cl.autoplay = true;
    cl.mode = mode;
    cl.seed = seed;
    cl.seedGiven = true;
    cl.documents = documents.path;
    StartupPlan plan;
    std::string error;
    EXPECT_TRUE(planStartup(cl, plan, error)) << error;
    auto game = startGame(*t.engine, cl, plan, [&cl](Game& g, uint64_t gameSeed) {
        return registerDemoScenes(g, cl, gameSeed);
    });
    auto* scene = static_cast<BoardDemoScene*>(t.engine->stage().getScene(BoardDemoScene::kName));
    if (!scene || !scene->bot()) {
        ADD_FAILURE() << "no bot on the board demo";
        return {};
    }
    BoardBot& bot = *scene->bot();
    bool stuck = false;
    const double end = t.engine->nowMs() + ms;
    while (t.engine->nowMs() < end && !stuck) {
        t.engine->runFrame(false);
        stuck = bot.busyFrames() > 60 * 10;  // ten seconds without taking touches
    }
    std::printf("mode %d: %d swipes (%d taken), %d special pieces in %.0f s\n", mode, bot.swipes,
                bot.destroyed, bot.specials, t.engine->nowMs() / 1000);
    return {bot.swipes, bot.destroyed, bot.specials, bot.problems, stuck};
}

TEST(BoardSoak, HundredsOfSwipesAndSpecialPiecesKeepTheBoardSound) {
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const Played p = play(mode, 100 + mode, 240000);
        EXPECT_FALSE(p.stuck) << "the board stopped taking touches";
        EXPECT_GT(p.swipes, 150);
        EXPECT_GT(p.destroyed, p.swipes * 3 / 4) << "paths the board took";
        EXPECT_GT(p.specials, 0);
        EXPECT_TRUE(p.problems.empty()) << ::testing::PrintToString(p.problems);
    }
}

// A special piece fired while the last refill's pieces are still appearing: that refill's move
// test must not start a shuffle under the destruction (the shuffle's pieces then landed on the
// new refill's and an ice cover was lost).
TEST(BoardSoak, NoShuffleRunsIntoTheRefillOfAFreshDestruction) {
    const Played p = play(3, 14, 80000);
    EXPECT_FALSE(p.stuck);
    EXPECT_TRUE(p.problems.empty()) << ::testing::PrintToString(p.problems);
}

}  // namespace
}  // namespace grimtrail::testing
