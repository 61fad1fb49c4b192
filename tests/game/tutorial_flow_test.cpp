// A new player's first game, launched as the program launches it: the tutorial's four steps
// played through by touches alone, every touch a step does not ask for refused, and the
// mode's help after it.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "persistence/game-save.h"
#include "screens/tutorial.h"
#include "support/flow-game.h"

namespace grimtrail::testing {
namespace {

std::vector<Cell> cellsOf(const std::vector<TutorialCell>& script) {
    std::vector<Cell> cells;
    for (const TutorialCell& c : script) cells.push_back({c.row, c.col});
    return cells;
}

std::vector<Cell> firstOf(const std::vector<Cell>& cells, size_t n) {
    return {cells.begin(), cells.begin() + static_cast<long>(n)};
}

using Values = std::array<std::array<int, 7>, 7>;
Values values(BoardEngine& board) {
    Values v{};
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) v[r][c] = board.board[r][c]->value;
    return v;
}

// The step is on screen and the last piece of the refill has finished dropping in (each arrival
// asks the tutorial to go on).
bool reachesStep(FlowGame& g, int step) {
    const Tutorial& tutorial = *g.game->tutorial;
    return g.runUntil(
        [&] {
            return tutorial.step == step && tutorial.group && g.board().isBoardReady(true) &&
                   !g.board().isSpawningPieces;
        },
        5000);
}

TEST(TutorialFlow, IsPlayedThroughByTouchesWithEveryWrongTouchRefused) {
    TempDir documents;
    FlowGame g(documents.path, LevelManager::GAME_MODE_TIME_ATTACK, false);
    Tutorial& tutorial = *g.game->tutorial;
    const auto onStep = [&](int step) { return reachesStep(g, step); };
    ASSERT_TRUE(onStep(1));
    ASSERT_GE(tutorial.tutInfo.indices.size(), 2u);
    const std::vector<Cell> first = cellsOf(tutorial.tutInfo.indices[0]);
    const std::vector<Cell> second = cellsOf(tutorial.tutInfo.indices[1]);
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), 7u);

    // The countdown stops while the tutorial is on, and the game cannot be paused.
    g.advance(2500);
    EXPECT_FALSE(g.counting());
    g.backKey();
    ASSERT_TRUE(g.press("pause-button"));
    g.frames(30);
    EXPECT_EQ(g.overlay(), nullptr);

    // Step 1: a press off the highlighted cells starts nothing; five of the six cells destroy
    // nothing, and the arrow is back when the finger lifts.
    const Values laid = values(g.board());
    g.touch(TouchPhase::began, g.cellPoint({6, 6}));
    g.frames(2);
    EXPECT_EQ(g.board().selectingList.length(), 0);
    g.releaseAt({6, 6});
    g.swipe(firstOf(first, 5));
    g.advance(1000);
    EXPECT_EQ(values(g.board()), laid);
    EXPECT_EQ(tutorial.step, 1);
    ASSERT_TRUE(tutorial.arrow);
    EXPECT_TRUE(tutorial.arrow->isVisible);

    g.swipe(first);
    ASSERT_TRUE(onStep(2)) << "the first path did not lead on";

    // Step 2: six of the seven cells are not the path it asks for.
    const Values second_laid = values(g.board());
    g.swipe(firstOf(second, 6));
    g.advance(1000);
    EXPECT_EQ(values(g.board()), second_laid);
    EXPECT_EQ(tutorial.step, 2);

    g.swipe(second);
    ASSERT_TRUE(onStep(3)) << "the second path did not lead on";
    ASSERT_EQ(tutorial.tutInfo.indices.size(), 3u) << "no power-up landed";
    const Cell bomb = cellsOf(tutorial.tutInfo.indices[2]).front();

    // Step 3: a swipe anywhere destroys nothing; only the double tap on the power-up goes on.
    const Values third_laid = values(g.board());
    g.swipe({{6, 0}, {6, 1}, {6, 2}, {5, 2}});
    g.advance(1000);
    EXPECT_EQ(values(g.board()), third_laid);
    EXPECT_EQ(tutorial.step, 3);
    g.doubleTap(bomb);
    ASSERT_TRUE(onStep(4)) << "the double tap on the power-up did not lead on";

    // Step 4: a press takes the dark screen away, and the release ends the tutorial.
    g.touch(TouchPhase::began, g.cellPoint({3, 3}));
    g.frames(2);
    EXPECT_FALSE(tutorial.group);
    EXPECT_TRUE(tutorial.isShowing);
    g.releaseAt({3, 3});
    EXPECT_FALSE(tutorial.isShowing);
    EXPECT_FALSE(g.controller().isShowingFirstTutorial);
    EXPECT_EQ(g.game->state.showedTutorial, true);
    EXPECT_EQ(g.game->state.isShowGameplayTut, false);

    // The mode's help comes next, and closing it lets the countdown run.
    ASSERT_TRUE(g.runUntil([&] { return g.shows("close-button"); }, 3000));
    g.frames(30);
    ASSERT_TRUE(g.press("close-button"));
    ASSERT_TRUE(g.runUntil([&] { return g.playing(); }, 2000));
}

// A phone's quickest double tap: a slow frame can gather a press and its release, or both taps,
// into one frame. Each is still the double tap the power-up step asks for.
TEST(TutorialFlow, TakesADoubleTapWhosePressesAndReleasesShareFrames) {
    // Frames run between one touch and the next: none (all four in one frame), or one.
    for (const int gap : {0, 1}) {
        SCOPED_TRACE("frames between touches: " + std::to_string(gap));
        TempDir documents;
        FlowGame g(documents.path, LevelManager::GAME_MODE_TIME_ATTACK, false);
        Tutorial& tutorial = *g.game->tutorial;
        ASSERT_TRUE(reachesStep(g, 1));
        g.swipe(cellsOf(tutorial.tutInfo.indices[0]));
        ASSERT_TRUE(reachesStep(g, 2));
        g.swipe(cellsOf(tutorial.tutInfo.indices[1]));
        ASSERT_TRUE(reachesStep(g, 3));
        ASSERT_EQ(tutorial.tutInfo.indices.size(), 3u);
        const Point bomb = g.cellPoint(cellsOf(tutorial.tutInfo.indices[2]).front());
        for (const TouchPhase phase :
             {TouchPhase::began, TouchPhase::ended, TouchPhase::began, TouchPhase::ended}) {
            g.touch(phase, bomb);
            g.frames(gap);
        }
        g.frames(1);
        EXPECT_TRUE(reachesStep(g, 4)) << "the quick double tap on the power-up was refused";
    }
}

}  // namespace
}  // namespace grimtrail::testing
