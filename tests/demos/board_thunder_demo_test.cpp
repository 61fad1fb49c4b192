// The board's side of the thunder power-up, and the board demo's controller driven by touches.
#include "board/board-fixture.h"
#include "demos/board-demo.h"
#include "game/run-report.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"
#include "presentation/effect-generator.h"
#include "presentation/game-scene.h"

namespace grimtrail::testing {
namespace {

using BoardThunder = BoardFixture;

// Three cells are tiled but only two fireballs are asked for. The scan from the bottom right takes
// (6, 6) and then (6, 2), so (0, 0) must still hold its tile at the end.
TEST_F(BoardThunder, FireballsTakeTheTiledCellsFromTheBottomRightOneEvery100Ms) {
    GameScene scene(game);
    game.gameBoard = &scene;
    auto data = boardJson(kNoMoveRows);
    for (auto [r, c] : {std::pair{6, 6}, std::pair{6, 2}, std::pair{0, 0}})
        entry(data, r, c)["isContainTile"] = true;
    load(data);
    const double start = t.engine->nowMs();
    EXPECT_TRUE(engine.destroyArcadeTile(2));
    EXPECT_EQ(engine.randomDestroyCount, 2);
    // Nothing may reach the delegate before the first impact at 600 ms. The next 160 ms bring the
    // clock to 730 ms, past a second impact 100 ms after the first. The tolerance of 17 ms is
    // about one frame at 60 frames a second.
    t.advance(570);
    EXPECT_TRUE(delegate.calls.empty());
    t.advance(160);
    EXPECT_EQ(delegate.count("piecesDestroyed(false, 1, 1, false)"), 2);
    EXPECT_NEAR(delegate.timeOf("piecesDestroyed") - start, 600, 17);
    EXPECT_EQ(engine.randomDestroyCount, 0);
    EXPECT_EQ(cell(6, 6).value, 0);
    EXPECT_EQ(cell(6, 2).value, 0);
    EXPECT_TRUE(cell(0, 0).isContainTile());
    EXPECT_EQ(effects("fireball-impact"), 2);
    // The fixture's game outlives this test's local scene, so the pointer is cleared before the
    // scene goes out of scope.
    game.gameBoard = nullptr;

    load(kNoMoveRows);
    // The reloaded rows have no tiled cell, so there is no target and the call reports false
    // instead of starting fireballs.
    EXPECT_FALSE(engine.destroyArcadeTile(3));
    EXPECT_FALSE(engine.destroyRandomPieces(4, 3));  // no piece of colour 4
    EXPECT_TRUE(engine.destroyRandomPieces(2, 3));
    // At the pace seen above, the third piece would go at 600 + 2 * 100 = 800 ms, so 900 ms covers
    // all three. Each piece is reported by a call of its own.
    t.advance(900);
    EXPECT_EQ(delegate.count("pieceColorDestroyed(2, 1)"), 3);
}

struct BoardDemo : ::testing::Test {
    TestGame t{3};
    Game& game = *t.game;
    // Not owned: the stage keeps the scene that the factory below makes.
    BoardDemoScene* scene = nullptr;

    BoardDemo() {
        game.engine.stage().registerScene(
            BoardDemoScene::kName, [this] { return std::make_unique<BoardDemoScene>(game); });
        SceneOptions o;
        o.params = {.mode = 0};
        game.engine.stage().gotoScene(BoardDemoScene::kName, o);
        scene = static_cast<BoardDemoScene*>(game.engine.stage().currentScene());
    }
    BoardEngine& board() { return *scene->boardEngine(); }
    // A touch at the centre of a cell, in content units from the top-left.
    void touch(TouchPhase phase, int r, int c) {
        // getPiecePos measures from the middle of the content, so the centre is added to get the
        // top-left coordinates that queueTouch takes.
        const Point* p = game.swipeUtils->getPiecePos(r, c);
        game.engine.input().queueTouch(phase, p->x + game.kiv->centerX, p->y + game.kiv->centerY);
        // The touch is only queued, and a frame has to run to deliver it. 20 ms is longer than one
        // 60 Hz frame, so each touch is handled before the next is queued.
        t.advance(20);
    }
};

TEST_F(BoardDemo, TouchesDrawAPathAndTheRefillFollowsHalfASecondLater) {
    ASSERT_TRUE(board().isStateReady());
    EXPECT_TRUE(board().allowTiles);
    EXPECT_EQ(board().cellAt(0, 1)->value, BOMB_PIECE_VALUE);
    t.advance(600);
    // The demo board of seed 3 holds red at (0, 0), (1, 1), (1, 2), (2, 2).
    ASSERT_EQ(board().cellAt(0, 0)->value, 4);
    const std::pair<int, int> path[] = {{0, 0}, {1, 1}, {1, 2}, {2, 2}};
    touch(TouchPhase::began, 0, 0);
    // The first move repeats the cell where the touch began, yet the list ends with four entries:
    // a cell already selected is not added twice.
    for (auto [r, c] : path) touch(TouchPhase::moved, r, c);
    EXPECT_EQ(board().selectingList.length(), 4);
    EXPECT_TRUE(board().cellAt(1, 1)->isShaking);
    touch(TouchPhase::ended, 2, 2);
    // The release empties the cell's value at once, while the piece object goes later. By the next
    // check 20 + 450 = 470 ms have passed, just short of the refill, so the cell has no piece at
    // all.
    EXPECT_EQ(board().cellAt(0, 0)->value, 0);
    t.advance(450);
    EXPECT_EQ(board().cellAt(0, 0)->piece, nullptr);
    t.advance(1000);
    EXPECT_TRUE(board().isBoardReady(true));
    EXPECT_TRUE(board().checkInvariants().empty());

    // A double tap on the timer freezer fires it.
    for (int i = 0; i < 2; ++i) {
        // Each touch advances 20 ms, so the second press comes 40 ms after the first, close enough
        // to count as a double tap.
        touch(TouchPhase::began, 3, 3);
        touch(TouchPhase::ended, 3, 3);
    }
    EXPECT_EQ(board().cellAt(3, 3)->value, 0);
    EXPECT_FALSE(t.log.contains("board demo: after"));
}

// Under a run's watch the demo hands every step to it, so a broken rule is counted for the run's
// summary and logged once; the watch gets the steps back when the demo goes.
TEST(BoardDemoWatched, HandsItsStepsToTheRunsWatch) {
    TestGame t{3};
    Game& game = *t.game;
    RunWatch watch(game);
    game.engine.stage().registerScene(BoardDemoScene::kName,
                                      [&game] { return std::make_unique<BoardDemoScene>(game); });
    game.engine.stage().gotoScene(BoardDemoScene::kName, {.params = {.mode = 0}});
    auto* scene = static_cast<BoardDemoScene*>(game.engine.stage().currentScene());
    ASSERT_NE(scene, nullptr);
    t.advance(600);
    EXPECT_EQ(watch.invariantViolations(), 0);

    // The bad value is planted directly, and the delegate call after it stands in for a finished
    // step, which is when the rules are checked.
    scene->boardEngine()->board[2][3]->value = 99;
    game.swipeEngine->piecesDestroyed(true, 0);
    EXPECT_EQ(watch.invariantViolations(), 1);
    EXPECT_TRUE(t.log.contains("value 99 at (2, 3)"));
    EXPECT_FALSE(t.log.contains("board demo: after"));

    game.engine.stage().removeScene(BoardDemoScene::kName);
    // The hook must still be set once the demo is gone, or later steps would go unchecked. A fresh
    // board broken the same way proves it by raising the count from 1 to 2.
    ASSERT_TRUE(game.swipeEngine->onBoardStep);
    game.swipeEngine->init(t.engine->newGroup(), t.engine->newGroup(), t.engine->newGroup());
    ASSERT_TRUE(game.swipeEngine->boardEngine()->loadGame(asBoard(boardJson(kNoMoveRows)), false));
    game.swipeEngine->boardEngine()->board[0][0]->value = 99;
    game.swipeEngine->piecesDestroyed(true, 0);
    EXPECT_EQ(watch.invariantViolations(), 2);
}

}  // namespace
}  // namespace grimtrail::testing
