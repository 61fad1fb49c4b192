// The thunder power-up's fireballs on the board: a fireball whose cell changed while it flew,
// one that lands while the player holds a path, and the strikes the controller refuses.
#include "board/board-fixture.h"

namespace grimtrail::testing {
namespace {

using Fireballs = BoardFixture;

const std::vector<std::pair<int, int>> kPath = {{6, 0}, {5, 0}, {4, 0}};

int reportsFromFireballs(const RecordingDelegate& d) {
    return d.count("piecesDestroyed(false");
}

// The path's cells are the only colour-4 cells, so a strike on colour 4 aims at exactly them.
// The player releases the path before the fireballs arrive (landing 600 to 800 ms after the
// strike): on cells left empty, or while the refill brings their new pieces, a fireball only
// bursts. Nothing is destroyed, reported or paid, and the refill ends on a sound board.
TEST_F(Fireballs, OnACellEmptiedOrRefilledInFlightTheyOnlyBurst) {
    for (const bool refill : {false, true}) {
        SCOPED_TRACE(refill ? "refilling" : "emptied");
        load(withPath(kPath));
        ASSERT_TRUE(engine.destroyRandomPieces(4, 5));
        ASSERT_EQ(engine.randomDestroyCount, 3);
        t.advance(50);
        selectAll(kPath);
        ASSERT_TRUE(engine.deselectPiece(true));
        if (refill) {
            t.advance(500);
            engine.spawnNewPieces();
        }
        t.advance(900);
        EXPECT_EQ(engine.randomDestroyCount, 0);
        EXPECT_EQ(reportsFromFireballs(delegate), 0) << ::testing::PrintToString(delegate.texts());
        EXPECT_EQ(delegate.count("piecesDestroyed(true, 3"), 1);
        EXPECT_EQ(sounds("fire-blast"), refill ? 6 : 3);
        if (!refill) {
            for (auto [r, c] : kPath) EXPECT_EQ(cell(r, c).value, 0);
            engine.spawnNewPieces();
        }
        t.advance(1500);
        EXPECT_TRUE(engine.isBoardReady(true));
        expectInvariants();
    }
}

// A fireball that lands while a path is held, on one of its cells or elsewhere, drops the path
// first: the refill it brings moves pieces down under the path's cells. The release that follows
// destroys nothing.
TEST_F(Fireballs, APathHeldWhenOneLandsIsDropped) {
    struct Case {
        const char* name;
        char target;  // the colour struck: the path's, or one cell's elsewhere
    };
    for (const Case c : {Case{"on the path", '4'}, Case{"elsewhere", '5'}}) {
        SCOPED_TRACE(c.name);
        auto data = withPath(kPath);
        entry(data, 0, 6)["value"] = 5;
        load(data);
        ASSERT_TRUE(engine.destroyRandomPieces(c.target - '0', 1));
        t.advance(400);
        selectAll(kPath);
        ASSERT_EQ(engine.selectingList.length(), 3);
        t.advance(300);
        EXPECT_EQ(delegate.count("piecesDestroyed(false, 1, 1, false)"), 1);
        EXPECT_EQ(engine.selectingList.length(), 0);
        for (auto [r, col] : kPath) EXPECT_FALSE(cell(r, col).isSelecting);
        EXPECT_EQ(c.target == '4' ? cell(6, 0).value : cell(0, 6).value, 0);
        EXPECT_FALSE(engine.deselectPiece(true)) << "the release has no path left to destroy";
        EXPECT_EQ(delegate.count("piecesDestroyed(true"), 0);
        engine.spawnNewPieces();
        t.advance(1500);
        EXPECT_TRUE(engine.isBoardReady(true));
        expectInvariants();
    }
}

// The controller takes a strike only on a settled board in the mode's own objective.
TEST(ThunderController, RefusesAStrikeOnABoardThatIsNotSettled) {
    TestGame t{7};
    Game& game = *t.game;
    SwipeEngineDelegate& controller = *game.swipeEngine;
    controller.init(t.engine->newGroup(), t.engine->newGroup(), t.engine->newGroup());
    game.levelManager->setGameMode(LevelManager::GAME_MODE_SCORE_PANIC);
    BoardEngine& board = *controller.boardEngine();
    ASSERT_TRUE(board.loadGame(asBoard(boardJson(kNoMoveRows)), false));
    t.advance(600);

    board.board[3][3]->isDestroying = true;
    EXPECT_FALSE(controller.destroyRandomPieces(5)) << "a cell on its way out";
    board.board[3][3]->isDestroying = false;
    board.prepareLevelUp();
    EXPECT_FALSE(controller.destroyRandomPieces(5)) << "the level is ending";
    EXPECT_EQ(board.randomDestroyCount, 0);
    board.state = BoardEngine::ENGINE_STATE_READY;
    controller.isShowingFirstTutorial = true;
    EXPECT_FALSE(controller.destroyRandomPieces(5)) << "the tutorial's scripted board";
    controller.isShowingFirstTutorial = false;
    EXPECT_TRUE(controller.destroyRandomPieces(5));
    controller.destroy();
}

}  // namespace
}  // namespace grimtrail::testing
