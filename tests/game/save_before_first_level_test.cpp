// A game continued from the menu is made during the fade to the game scene and takes its level
// back from the save only once its board is laid out. Put in the background in that moment, the
// game saved what it had: level 0 and no time, in place of the game being continued, which was
// lost. A game without a level has nothing to keep, and the save it came from stays.
#include <gtest/gtest.h>

#include "support/flow-game.h"

namespace grimtrail::testing {
namespace {

TEST(SaveBeforeFirstLevel, ASuspendWhileAContinuedGameLoadsKeepsItsSave) {
    TempDir documents;
    const int mode = LevelManager::GAME_MODE_SCORE_PANIC;
    const auto seasoned = [](Game& game) {
        game.state.isShowGameplayTut = false;
        game.state.showedGameContextHelp = std::map<std::string, bool>{{"2", true}};
    };
    {
        FlowGame first(documents.path, mode, false, seasoned);
        ASSERT_TRUE(first.runUntil([&] { return first.playing(); }, 15000));
        onSuspend(*first.game);
    }
    {
        FlowGame g(documents.path, -1, false, seasoned);
        ASSERT_TRUE(g.runUntil([&] { return g.shows("play-button") && !g.overlay(); }, 6000));
        g.frames(30);
        g.press("play-button");
        ASSERT_TRUE(g.runUntil([&] { return g.shows("score-panic-button"); }, 2000));
        g.frames(30);
        g.press("score-panic-button");
        ASSERT_TRUE(g.runUntil([&] { return g.shows("continue-button"); }, 2000));
        g.frames(30);
        g.press("continue-button");
        ASSERT_TRUE(g.runUntil([&] { return g.scene() != nullptr; }, 3000));
        ASSERT_EQ(g.levels().getCurrentLevelNo(), 0) << "the level comes back with the board";
        onSuspend(*g.game);
    }
    FlowGame later(documents.path, mode, true, seasoned);
    ASSERT_TRUE(later.runUntil([&] { return later.playing(); }, 15000));
    EXPECT_FALSE(later.game->log.contains("ERROR")) << later.game->log.lines().back();
    EXPECT_EQ(later.levels().getCurrentLevelNo(), 1);
    EXPECT_GT(later.timer().remainingTime, 0);
}

}  // namespace
}  // namespace grimtrail::testing
