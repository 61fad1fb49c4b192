// The board controller `swipeEngine`: its ownership of the board engine, the refill and shuffle
// timing, the touch limits and the hazards it passes on from the level manager.
#include "rules/swipe-engine-delegate.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/board-fixture.h"
#include "kiv/kiv-utils.h"
#include "rules/level-manager.h"

namespace grimtrail::testing {
namespace {

struct Controller : ::testing::Test {
    TestGame t{7};
    Game& game = *t.game;
    SwipeEngineDelegate& controller = *game.swipeEngine;
    std::vector<double> refills;

    Controller() {
        game.datablock->loadGameAssets();
        controller.onBoardStep = [this](const char* after) {
            if (std::string(after) == "a refill started") refills.push_back(t.engine->nowMs());
        };
    }
    void init() {
        controller.init(t.engine->newGroup(), t.engine->newGroup(), t.engine->newGroup());
    }
    BoardEngine& board() { return *controller.boardEngine(); }
    void load(const std::array<const char*, 7>& rows) {
        ASSERT_TRUE(board().loadGame(boardJson(rows), false));
        t.advance(600);
    }
    // A touch at a board point, given in board units from the screen centre.
    bool touch(TouchPhase phase, double bx, double by) {
        TouchEvent e;
        e.phase = phase;
        e.x = bx + game.kiv->centerX;
        e.y = by + game.kiv->centerY;
        return controller.processTouch(e);
    }
};

TEST_F(Controller, OwnsTheBoardEngineFromInitToDestroy) {
    EXPECT_EQ(controller.boardEngine(), nullptr);
    EXPECT_FALSE(controller.isStateReady());
    EXPECT_FALSE(touch(TouchPhase::began, 0, 0));

    init();
    ASSERT_NE(controller.boardEngine(), nullptr);
    EXPECT_EQ(board().delegate, &controller);
    EXPECT_EQ(board().matchMin, SwipeEngineDelegate::MATCH_PIECES);
    EXPECT_TRUE(controller.didInit);
    load(kNoMoveRows);
    EXPECT_TRUE(controller.isStateReady());

    // A refill still pending when the board goes must find nothing to do.
    controller.piecesDestroyed(true, 3);
    controller.destroy();
    EXPECT_EQ(controller.boardEngine(), nullptr);
    EXPECT_FALSE(controller.didInit);
    t.advance(1000);
    EXPECT_TRUE(refills.empty());
}

TEST_F(Controller, DestructionsWithinHalfASecondMakeOneRefillAfterTheLast) {
    init();
    load(kNoMoveRows);
    const double start = t.engine->nowMs();
    controller.piecesDestroyed(true, 3);
    t.advance(300);
    controller.piecesDestroyed(false, 0);
    t.advance(1000);
    ASSERT_EQ(refills.size(), 1u);
    EXPECT_NEAR(refills[0] - start, 800, 17);
}

TEST_F(Controller, ABoardWithoutMovesIsShuffledASecondLater) {
    init();
    load(kNoMoveRows);
    controller.noVailableMoves();
    EXPECT_EQ(board().state, BoardEngine::ENGINE_STATE_PRE_SHUFFLE_BOARD);
    t.advance(950);
    EXPECT_EQ(board().state, BoardEngine::ENGINE_STATE_PRE_SHUFFLE_BOARD);
    t.advance(100);
    EXPECT_NE(board().state, BoardEngine::ENGINE_STATE_PRE_SHUFFLE_BOARD);
}

TEST_F(Controller, APressOutsideTheTouchLimitsStartsNothingAndAMoveIsHeldToXOnly) {
    init();
    load(kNoMoveRows);
    const SwipeConstants& k = game.constants;
    const Point& cell = *game.swipeUtils->getPiecePos(6, 3);
    EXPECT_FALSE(touch(TouchPhase::began, cell.x, k.BOARD_TOUCH_AREA_LIMIT_MAX_Y + 5));
    EXPECT_FALSE(controller.selectedIndex);
    EXPECT_TRUE(touch(TouchPhase::began, cell.x, cell.y));
    ASSERT_TRUE(controller.selectedIndex);
    EXPECT_TRUE(controller.selectedIndex->isEqual(SwipeIndex(6, 3)));
    EXPECT_FALSE(touch(TouchPhase::moved, k.BOARD_TOUCH_AREA_LIMIT_MAX_X + 5, cell.y));
    EXPECT_TRUE(touch(TouchPhase::ended, cell.x, cell.y));
    // A release that destroyed nothing keeps where the path began.
    EXPECT_TRUE(controller.selectedIndex);

    TapEvent single;
    single.numTaps = 1;
    EXPECT_FALSE(controller.processTouch(single));
}

// The hazards the engine asks for are the level manager's curves for its level.
TEST_F(Controller, HazardsFollowTheLevelManagersCurves) {
    struct Row {
        int level, blocked, locks, ice;
    };
    const Row rows[] = {{1, 0, 0, 0},     {5, 1, 0, 0},    {9, 1, 1, 0},  {14, 2, 2, 1},
                        {18, 3, 2, 2},    {20, 4, 3, 2},   {30, 6, 5, 5}, {50, 10, 9, 10},
                        {54, 10, 10, 10}, {90, 10, 10, 10}};
    for (const Row& r : rows) {
        game.levelManager->levelNo = r.level;
        EXPECT_EQ(controller.getMaxBlockedTiles(), r.blocked) << "level " << r.level;
        EXPECT_EQ(controller.getMaxLockCoverPieces(), r.locks) << "level " << r.level;
        EXPECT_EQ(controller.getMaxFrozenPieces(), r.ice) << "level " << r.level;
    }
}

}  // namespace
}  // namespace grimtrail::testing
