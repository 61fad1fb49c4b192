// Filling, the tutorial board, clearing at a level change, and the saved board block.
#include <set>

#include "board-fixture.h"
#include "presentation/game-scene.h"
#include "rules/level-manager.h"

namespace grimtrail::testing {
namespace {

using BoardSetup = BoardFixture;

// A second generator with the same seed replays the draws the fill should make, cell by cell from
// (0, 0) along each row. Any extra, missing or reordered draw in the engine shifts the values
// after it and fails the comparison, so this test pins the order of draws as well as the result.
TEST_F(BoardSetup, FillPlacesBlockedCellsByNinePercentDrawsWithinTheQuota) {
    struct Case {
        bool allowBlocked;
        int quota;
        uint64_t seed;
    };
    // The seeds pair with quotas that cover no blocked cells, a quota that may run out midway, one
    // as large as the board, and a quota that must be ignored because blocked cells are switched
    // off.
    const Case cases[] = {{true, 0, 1},  {true, 2, 5},  {true, 10, 1},
                          {true, 10, 2}, {true, 49, 3}, {false, 10, 4}};
    for (const Case& k : cases) {
        game.random.reseed(k.seed);
        Random replay(k.seed);
        delegate.maxBlockedTiles = k.quota;
        engine.enableBlockedTiles(k.allowBlocked);
        engine.resetBoard(false);
        engine.fillBoard(false);
        // Switching blocked cells off counts as a quota of 0, so the last case expects none
        // although its quota is 10.
        int quota = k.allowBlocked ? k.quota : 0, blocked = 0;
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 7; ++c) {
                int expected;
                // The percent draw happens only while quota is left. The short circuit matters:
                // with quota 0 a cell takes one draw, from 1 to 5, while with quota left an
                // ordinary cell takes two. A draw of 1 to 9 blocks the cell and 10 does not, which
                // gives the 9 percent.
                if (quota > 0 && replay.uniform(1, 100) < 10) {
                    expected = BLOCKED_VALUE;
                    --quota;
                    ++blocked;
                } else {
                    expected = static_cast<int>(replay.uniform(1, 5));
                }
                // This is an assertion because, once one cell differs, the two generators may be
                // out of step and the later cells would say nothing new.
                ASSERT_EQ(cell(r, c).value, expected)
                    << "quota " << k.quota << " seed " << k.seed << " at " << r << "," << c;
            }
        }
        EXPECT_LE(blocked, k.allowBlocked ? k.quota : 0);
        EXPECT_EQ(engine.tilesCount, 49 - blocked);
        // A quota of 49 cannot run out on 49 cells, so each cell gets its percent draw. Without a
        // single hit the blocked branch above would go untested here.
        if (k.quota == 49) {
            EXPECT_GT(blocked, 0) << "the 9 % draws never hit";
        }
        expectInvariants();
    }
}

TEST_F(BoardSetup, ArcadeFillLaysATileUnderEveryPieceButTheBlockedOnes) {
    game.levelManager->setGameMode(0);
    engine.enableTiles(true);
    engine.enableBlockedTiles(true);
    // The quota equals the number of cells, so chance alone decides how many are blocked.
    delegate.maxBlockedTiles = 49;
    for (uint64_t seed : {1, 2, 3, 4}) {
        game.random.reseed(seed);
        engine.resetBoard(false);
        engine.fillBoard(true);
        int blocked = 0, tiles = 0;
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 7; ++c) {
                blocked += cell(r, c).isBlocked();
                tiles += cell(r, c).isContainTile();
                // Comparing two booleans for inequality demands exactly one of them: a blocked
                // cell without a tile, or an open cell with one.
                EXPECT_NE(cell(r, c).isBlocked(), cell(r, c).isContainTile());
            }
        }
        EXPECT_EQ(engine.tilesCount, 49 - blocked);
        EXPECT_EQ(tiles, 49 - blocked);
        // No time has been advanced, so the animated fill is still under way. Values and tiles are
        // nevertheless in place already, which is why the counts above can be read at once.
        EXPECT_EQ(engine.state, BoardEngine::ENGINE_STATE_SETUP_BOARD);
        expectInvariants();
    }
}

TEST_F(BoardSetup, AnimatedFillCompletesAfterOneSecond) {
    // Anything recorded before the fill is dropped, so that calls[0] below can only be the report
    // of this fill.
    delegate.clear();
    engine.fillBoard(true);
    t.advance(980);
    EXPECT_EQ(delegate.calls.size(), 0u) << ::testing::PrintToString(delegate.texts());
    EXPECT_EQ(engine.state, BoardEngine::ENGINE_STATE_SETUP_BOARD);
    t.advance(30);
    // The clock now stands 1010 ms after the fill began. Either report will do, since the random
    // board may or may not hold a move.
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_TRUE(delegate.calls[0].text == "boardFilled" ||
                delegate.calls[0].text == "noVailableMoves");
    EXPECT_NEAR(delegate.calls[0].ms, 1000, 17);
}

TEST_F(BoardSetup, AResetDuringAFillStopsItsCompletion) {
    engine.fillBoard(true);
    t.advance(500);
    engine.resetBoard(false);
    // By now 2000 ms have passed since the fill began, twice what it needs, so a completion that
    // survived the reset would have reported and moved the state away from INIT.
    t.advance(1500);
    EXPECT_EQ(delegate.calls.size(), 0u);
    EXPECT_EQ(engine.state, BoardEngine::ENGINE_STATE_INIT);
    EXPECT_EQ(gameLayer->numChildren(), 0);
}

TEST_F(BoardSetup, PrepareBoardClearsBlockedCellsAndMakesEveryBackground) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 2, 2)["value"] = BLOCKED_VALUE;
    load(data);
    engine.prepareBoard();
    // Value 0 is an empty cell, so the blocked cell is emptied and not given a new colour.
    EXPECT_EQ(cell(2, 2).value, 0);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) EXPECT_TRUE(cell(r, c).bg) << r << "," << c;
    EXPECT_EQ(delegate.texts(), std::vector<std::string>{"boardPrepared"});
}

TEST_F(BoardSetup, TutorialBoardHoldsBothScriptedPathsAndNoLikeColourBesideThem) {
    // The cells around the scripted paths are filled at random, so several seeds are tried to make
    // a lucky board unlikely.
    for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        game.random.reseed(seed);
        engine.resetBoard(false);
        const TutorialInfo info = engine.fillBoardForTutorial(false);
        // The sizes are asserted because the indexing below would run past the end of a shorter
        // path.
        ASSERT_EQ(info.indices.size(), 2u);
        ASSERT_EQ(info.indices[0].size(), 6u);
        ASSERT_EQ(info.indices[1].size(), 7u);
        EXPECT_EQ(info.indices[1][6].row, 3);
        EXPECT_EQ(info.indices[1][6].col, 5);
        std::set<std::pair<int, int>> scripted;
        for (int p = 0; p < 2; ++p) {
            for (const auto& tc : info.indices[p]) {
                // The first path is all colour 4 and the second all colour 1.
                EXPECT_EQ(cell(tc.row, tc.col).value, p == 0 ? 4 : 1);
                scripted.insert({tc.row, tc.col});
            }
        }
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 7; ++c) {
                if (scripted.count({r, c})) continue;
                bool beside = false;
                for (auto [pr, pc] : scripted) beside |= isNeighborCell(r, c, pr, pc);
                // Cells that touch neither path are left unchecked and may hold any colour. A cell
                // beside either path must avoid both colours, so a cell next to the 4 path may not
                // hold 1 either.
                if (beside) {
                    EXPECT_TRUE(cell(r, c).value != 4 && cell(r, c).value != 1) << r << c;
                }
            }
        }
        // Both paths can be drawn and released.
        for (const auto& tc : info.indices[1]) ASSERT_TRUE(select(tc.row, tc.col));
        EXPECT_TRUE(engine.deselectPiece(true));
    }
}

// The order of calls is prepareLevelUp, clearBoard, then a fill. The bomb has to survive the
// clearing as a kept piece and be taken up again by that fill.
TEST_F(BoardSetup, ClearingTheBoardLetsEveryPieceButTheBlockedFallThenNotifiesOnce) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 1, 1)["value"] = BLOCKED_VALUE;
    entry(data, 5, 4)["value"] = BLOCKED_VALUE;
    entry(data, 3, 3)["value"] = BOMB_PIECE_VALUE;
    load(data);
    engine.prepareLevelUp();
    // The start is noted so that the check below measures the fall alone, whatever the clock
    // showed after loading.
    const double start = t.engine->nowMs();
    engine.clearBoard();
    // The clock is stopped on both sides of the expected 710 ms: at 690 nothing may have been
    // reported, and at 750 both reports must be there, in order.
    t.advance(690);
    EXPECT_EQ(delegate.count("notifyLevelUp"), 0);
    t.advance(60);
    EXPECT_EQ(delegate.texts(), (std::vector<std::string>{"notifyLevelUp", "boardCleared"}));
    // The slowest piece, (6, 6), falls for 350 + 180 + 180 ms.
    EXPECT_NEAR(delegate.timeOf("notifyLevelUp") - start, 710, 20);
    EXPECT_EQ(cell(1, 1).value, BLOCKED_VALUE);
    EXPECT_EQ(cell(5, 4).value, BLOCKED_VALUE);
    EXPECT_EQ(cell(0, 0).value, 0);
    // The bomb keeps its value although the board was cleared, whereas the ordinary piece at (0,
    // 0) leaves 0 behind. The flag marks it for the next fill.
    EXPECT_EQ(cell(3, 3).value, BOMB_PIECE_VALUE);
    EXPECT_TRUE(cell(3, 3).isKeepingSpecialPiece);

    // The next level's board brings the bomb back where it was, with a grey tile in arcade.
    game.levelManager->setGameMode(0);
    engine.enableTiles(true);
    engine.fillBoard(false);
    EXPECT_EQ(cell(3, 3).value, BOMB_PIECE_VALUE);
    EXPECT_TRUE(cell(3, 3).isContainTile());
    // The fill uses the flag up, so a later clearing has to set it anew.
    EXPECT_FALSE(cell(3, 3).isKeepingSpecialPiece);
    // Clearing moved the pieces, so the returned bomb must be back exactly at the centre of its
    // cell.
    const Point p = cell(3, 3).position();
    EXPECT_EQ(cell(3, 3).piece->getPosition().x, p.x);
    EXPECT_EQ(cell(3, 3).piece->getPosition().y, p.y);
    EXPECT_EQ(delegate.count("piecesDestroyed"), 0);
}

TEST_F(BoardSetup, AKeptSpecialPieceDoesNotOutliveAReset) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 3, 3)["value"] = BOMB_PIECE_VALUE;
    load(data);
    engine.prepareLevelUp();
    engine.clearBoard();
    // The clearing takes about 710 ms, so 800 is enough for the bomb to be marked as kept before
    // the reset.
    t.advance(800);
    ASSERT_TRUE(cell(3, 3).isKeepingSpecialPiece);
    engine.resetBoard(false);
    engine.fillBoard(false);
    // A value from 1 to 5 is an ordinary colour, so the fill drew a fresh piece here as it does
    // for any empty cell.
    EXPECT_TRUE(cell(3, 3).value >= 1 && cell(3, 3).value <= 5);
    EXPECT_TRUE(engine.isBoardReady(false));
}

TEST_F(BoardSetup, SavedBoardUsesTextKeysAndLoadsBackTheSame) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 0, 0)["isContainLockedPiece"] = true;
    entry(data, 6, 6)["isContainFrozenPiece"] = true;
    entry(data, 2, 3)["isContainTile"] = true;
    // The whole entry is replaced, because this piece carries a colour of its own beside its
    // value, and both must survive the round trip.
    entry(data, 4, 4) = {{"value", MULTI_DESTROY_PIECE_VALUE}, {"colorValue", 4}};
    entry(data, 5, 1)["value"] = BLOCKED_VALUE;
    load(data);
    EXPECT_TRUE(cell(0, 0).isContainLockedPiece());
    EXPECT_TRUE(cell(6, 6).isContainFrozenPiece());
    EXPECT_TRUE(cell(2, 3).isContainTile());
    EXPECT_EQ(engine.tilesCount, 1);
    EXPECT_EQ(cell(4, 4).piece->colorValue, 4);
    // Loaded covers are not counted as placed by a refill.
    EXPECT_EQ(engine.maxLockCoverPieces, 0);

    const nlohmann::json saved = encodeBoardBlock(engine.getSaveBoardData());
    EXPECT_EQ(saved["piecesGroup"], 1);
    // Rows and columns are looked up by text, "4" and not 4, since they are keys of JSON objects.
    EXPECT_EQ(saved["board"]["4"]["4"]["value"], MULTI_DESTROY_PIECE_VALUE);
    EXPECT_EQ(saved["board"]["4"]["4"]["colorValue"], 4);
    EXPECT_EQ(saved["board"]["0"]["0"]["isContainLockedPiece"], true);
    // A cover that is not there is left out of the entry, not written as false. The colour of an
    // ordinary piece is written all the same, as 0.
    EXPECT_FALSE(saved["board"]["0"]["1"].contains("isContainLockedPiece"));
    EXPECT_EQ(saved["board"]["0"]["1"]["colorValue"], 0);
    // Through text, as the table store writes it.
    const auto reread = nlohmann::json::parse(saved.dump());
    load(reread);
    // Comparing the complete blocks catches any field that is lost, added or changed in type by
    // the second load.
    EXPECT_EQ(encodeBoardBlock(engine.getSaveBoardData()), saved);
    expectInvariants();
}

// Each damaged entry stands for one kind of error, and a single load must mend them all while the
// rest of the board stays usable.
TEST_F(BoardSetup, LoadingFillsGapsAndRepairsWhatASavedBoardGotWrong) {
    auto data = boardJson(kNoMoveRows);
    data["board"].erase("3");                                    // a missing row
    entry(data, 0, 0)["value"] = 0;                              // piece was falling
    entry(data, 0, 1).erase("value");                            // no value
    entry(data, 0, 2)["value"] = 77;                             // no such piece
    entry(data, 0, 3)["value"] = "red";                          // not a number
    entry(data, 1, 0) = {{"value", MULTI_DESTROY_PIECE_VALUE}};  // clearer without colour
    entry(data, 1, 1)["isContainLockedPiece"] = true;            // both covers
    entry(data, 1, 1)["isContainFrozenPiece"] = true;
    entry(data, 1, 2) = {{"value", BOMB_PIECE_VALUE}, {"isContainFrozenPiece", true}};
    load(data);
    // These are the cells without a usable value, with both ends of the missing row 3 standing for
    // that row. Each must receive an ordinary colour.
    for (auto [r, c] :
         std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {3, 0}, {3, 6}}) {
        EXPECT_TRUE(cell(r, c).value >= 1 && cell(r, c).value <= 5) << r << "," << c;
    }
    // The missing colour is chosen by the load, so the test reads it back and checks that the
    // sprite shows the same colour.
    const int colour = cell(1, 0).piece->colorValue;
    EXPECT_TRUE(colour >= 1 && colour <= 5);
    EXPECT_EQ(cell(1, 0).piece->sprite->name,
              game.swipeUtils->getPieceFrameName(MULTI_DESTROY_PIECE_VALUE, colour));
    // With both covers saved, the lock wins and the ice is dropped. A special piece loses its ice
    // altogether.
    EXPECT_TRUE(cell(1, 1).isContainLockedPiece());
    EXPECT_FALSE(cell(1, 1).isContainFrozenPiece());
    EXPECT_FALSE(cell(1, 2).isContainFrozenPiece());
    EXPECT_TRUE(t.log.contains("ERROR: the saved board has an unknown piece 77"));
    EXPECT_TRUE(t.log.contains("no row 3"));
    expectInvariants();
}

TEST_F(BoardSetup, LoadingNothingFailsAndChangesNothing) {
    load(kNoMoveRows);
    for (const nlohmann::json& bad :
         {nlohmann::json(), nlohmann::json::array(), nlohmann::json("board")}) {
        // The log is emptied for each input, so the message cannot be left over from the one
        // before.
        t.log.clear();
        EXPECT_FALSE(engine.loadGame(asBoard(bad), true));
        EXPECT_TRUE(t.log.contains("ERROR: data object is null"));
        EXPECT_EQ(engine.state, BoardEngine::ENGINE_STATE_READY);
        // The board loaded first has a 1 in this corner, so it is still the one in place.
        EXPECT_EQ(cell(0, 0).value, 1);
    }
}

TEST_F(BoardSetup, ArcadeLoadWithoutTilesLaysOneSoTheLevelCanBeWon) {
    GameScene scene(game);
    scene.createAttackScore(LevelManager::GAME_MODE_ARCADE);
    game.gameBoard = &scene;
    game.levelManager->setGameMode(0);
    struct Case {
        bool cornerBlocked;
        int row, col;
    };
    for (const Case& k : {Case{false, 0, 0}, Case{true, 0, 1}}) {
        // The counter is set to 49 beforehand, so the "1" expected below has to come from the load
        // itself.
        scene.updateAttackScore(49);
        auto data = boardJson(kNoMoveRows);
        if (k.cornerBlocked) entry(data, 0, 0)["value"] = BLOCKED_VALUE;
        load(data);
        EXPECT_EQ(engine.tilesCount, 1);
        // The tile goes to (0, 0), or to (0, 1) when that corner is blocked and cannot hold one.
        EXPECT_TRUE(cell(k.row, k.col).isContainTile());
        EXPECT_EQ(scene.attackScoreText->text(), "1");
        expectInvariants();
    }
    // The scene is local to this test and is destroyed before the fixture's game, which must not
    // be left pointing at it.
    game.gameBoard = nullptr;
}

TEST_F(BoardSetup, AnimatedLoadReportsTheBoardFilledAfterOneAndAHalfSecondsThenNoMoves) {
    ASSERT_TRUE(engine.loadGame(asBoard(boardJson(kNoMoveRows)), true));
    EXPECT_EQ(engine.state, BoardEngine::ENGINE_STATE_SETUP_BOARD);
    t.advance(1480);
    EXPECT_TRUE(delegate.calls.empty()) << ::testing::PrintToString(delegate.texts());
    t.advance(30);
    EXPECT_EQ(delegate.texts(), (std::vector<std::string>{"boardFilled", "noVailableMoves"}));
    EXPECT_NEAR(delegate.timeOf("boardFilled"), 1500, 17);
    // The board counts as ready even though it has no moves. An animated fill without moves is
    // different: it stays in SETUP_BOARD until a shuffle finishes it.
    EXPECT_EQ(engine.state, BoardEngine::ENGINE_STATE_READY);
}

}  // namespace
}  // namespace grimtrail::testing
