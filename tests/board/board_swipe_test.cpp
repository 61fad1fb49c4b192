// Drawing a path, backing it up, releasing it, and what a release destroys, reports and earns.
#include "board-fixture.h"
#include "presentation/game-scene.h"
#include "presentation/swipe-audio.h"
#include "rules/level-manager.h"
#include "rules/progress-meter.h"

namespace grimtrail::testing {
namespace {

using BoardSwipe = BoardFixture;

// Turns the engine's path into plain pairs in the order of drawing, so that paths compare by row
// and column and print readably on failure.
std::vector<std::pair<int, int>> pathOf(const BoardEngine& engine) {
    std::vector<std::pair<int, int>> out;
    for (const auto& i : engine.selectingList.toVector()) out.push_back({i->row, i->col});
    return out;
}

// All steps run on one board, each starting from the path the one before it left. Their order is
// therefore part of the test, and a step put in between changes what the later ones must expect.
TEST_F(BoardSwipe, PathGrowsOverLikeNeighboursAndRefusesEverythingElse) {
    // Column 0 holds a path of colour 4; (0, 1) is a 4 that is not next to (2, 0).
    auto data = withPath({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 2}});
    entry(data, 4, 0)["value"] = 4;
    entry(data, 4, 0)["isContainFrozenPiece"] = true;
    entry(data, 3, 0)["isContainLockedPiece"] = true;
    entry(data, 5, 0)["value"] = BOMB_PIECE_VALUE;
    entry(data, 6, 0)["value"] = BLOCKED_VALUE;
    load(data);
    struct Step {
        int row, col;
        // A step is accepted both when it lengthens the path and when it backs up to the
        // second-to-last cell. The expected path tells the two apart.
        bool accepted;
        std::vector<std::pair<int, int>> path;
    };
    using P = std::vector<std::pair<int, int>>;
    const Step steps[] = {
        {0, 0, true, P{{0, 0}}},
        {0, 0, false, P{{0, 0}}},                          // already on the path
        {0, 1, false, P{{0, 0}}},                          // a neighbour of another colour
        {1, 0, true, P{{0, 0}, {1, 0}}},                   //
        {0, 0, true, P{{0, 0}}},                           // back up one
        {1, 0, true, P{{0, 0}, {1, 0}}},                   //
        {2, 0, true, P{{0, 0}, {1, 0}, {2, 0}}},           //
        {0, 0, false, P{{0, 0}, {1, 0}, {2, 0}}},          // the third-to-last: refused
        {0, 2, false, P{{0, 0}, {1, 0}, {2, 0}}},          // like colour, not a neighbour
        {3, 0, true, P{{0, 0}, {1, 0}, {2, 0}, {3, 0}}},   // locked pieces can be taken
        {4, 0, false, P{{0, 0}, {1, 0}, {2, 0}, {3, 0}}},  // frozen ones cannot
        {5, 0, false, P{{0, 0}, {1, 0}, {2, 0}, {3, 0}}},  // nor special pieces
        {6, 0, false, P{{0, 0}, {1, 0}, {2, 0}, {3, 0}}},  // nor blocked cells
        {2, 0, true, P{{0, 0}, {1, 0}, {2, 0}}},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(select(s.row, s.col), s.accepted) << s.row << "," << s.col;
        EXPECT_EQ(pathOf(engine), s.path) << "after " << s.row << "," << s.col;
        expectInvariants();
    }
    // Arrows on every cell but the last; trembling stays on after backing up below three.
    EXPECT_TRUE(cell(0, 0).connectArrow && cell(1, 0).connectArrow);
    // An arrow belongs to the cell it starts from. Backing up from (3, 0) makes (2, 0) the last
    // cell, so it must lose the arrow it had.
    EXPECT_FALSE(cell(2, 0).connectArrow);
    EXPECT_FALSE(cell(3, 0).connectArrow);
    EXPECT_TRUE(cell(0, 0).isShaking && cell(2, 0).isShaking);
    // The cell that left the path gives up both its trembling and its glow.
    EXPECT_FALSE(cell(3, 0).isShaking);
    EXPECT_TRUE(cell(2, 0).selectPieceEffect);
    EXPECT_FALSE(cell(3, 0).selectPieceEffect);
    // Each accepted step sounds the ladder's step for the path's new length: up as it grows,
    // down as it backs up.
    std::vector<std::string> played;
    // The stem drops folder and extension, leaving the bare name of the sound.
    for (const auto& p : audio().history()) played.push_back(std::filesystem::path(p.path).stem());
    // Seven steps were accepted and seven sounds are expected, so the refused steps must be
    // silent. The path lengths were 1, 2, 1, 2, 3, 4 and 3.
    EXPECT_EQ(played, (std::vector<std::string>{"select-piece", "select-piece-2", "select-piece",
                                                "select-piece-2", "select-piece-3",
                                                "select-piece-4", "select-piece-3"}));
}

TEST_F(BoardSwipe, ConnectArrowSitsBetweenTheTwoCentresPointingAlongThePath) {
    load(withPath({{3, 2}, {3, 3}, {2, 3}}));
    selectAll({{3, 2}, {3, 3}, {2, 3}});
    const Point a = cell(3, 2).position(), b = cell(3, 3).position();
    const auto& arrow = *cell(3, 2).connectArrow;
    EXPECT_DOUBLE_EQ(arrow.x, (a.x + b.x) / 2);
    EXPECT_DOUBLE_EQ(arrow.y, (a.y + b.y) / 2);
    // The angle is in degrees, turned from the line between the two centres. As y grows downwards,
    // a step up the same column has no x difference and a negative y difference, which gives the
    // -90 below.
    EXPECT_NEAR(arrow.rotation, std::atan2(b.y - a.y, b.x - a.x) * 180 / M_PI, 1e-9);
    EXPECT_NEAR(cell(3, 3).connectArrow->rotation, -90, 1e-9);  // straight up
}

TEST_F(BoardSwipe, NoPathCanStartWhileTheBoardIsNotReady) {
    load(withPath(snake(3)));
    for (int s : {BoardEngine::ENGINE_STATE_SETUP_BOARD, BoardEngine::ENGINE_STATE_PRE_LEVEL_UP,
                  BoardEngine::ENGINE_STATE_SHUFFLE_BOARD}) {
        // The state is set by hand, which tests the check on it without playing a fill, level
        // change or shuffle.
        engine.state = s;
        EXPECT_FALSE(select(0, 0));
    }
    engine.state = BoardEngine::ENGINE_STATE_READY;
    // One piece being destroyed in the far corner is enough to hold up a path at (0, 0): the whole
    // board has to be at rest.
    cell(6, 6).isDestroying = true;
    EXPECT_FALSE(select(0, 0));
    cell(6, 6).isDestroying = false;
    EXPECT_TRUE(select(0, 0));
    // A wild index is told and ignored.
    EXPECT_FALSE(select(7, 0));
    EXPECT_FALSE(select(-1, 3));
    EXPECT_TRUE(t.log.contains("off the board"));
    // The path begun at (0, 0) is still there, so an index off the board neither lengthens nor
    // drops it.
    EXPECT_EQ(pathOf(engine).size(), 1u);
}

TEST_F(BoardSwipe, ShortPathsAreDroppedWithoutAReport) {
    load(withPath(snake(3)));
    // Both lengths are below the shortest path of 3. Releasing them must empty the path and unmark
    // its cells without touching their values.
    for (int n : {1, 2}) {
        selectAll(snake(n));
        EXPECT_FALSE(engine.deselectPiece(true));
        EXPECT_TRUE(engine.selectingList.length() == 0);
        for (auto [r, c] : snake(n)) {
            EXPECT_FALSE(cell(r, c).isSelecting);
            EXPECT_EQ(cell(r, c).value, 4);
        }
    }
    // A long enough path released without commit is dropped too.
    selectAll(snake(3));
    // Length is not enough: without the commit argument the release only cancels the path.
    EXPECT_FALSE(engine.deselectPiece(false));
    EXPECT_TRUE(delegate.calls.empty());
    t.advance(600);  // the glows shrink away
    expectInvariants();
}

// A lock costs the piece one release: the lock is taken off and the piece stays in place, ready to
// be drawn again. The path was long enough with its three cells, though only two pieces are
// destroyed.
TEST_F(BoardSwipe, ReleasingAPathWithALockedPieceDestroysTheOthersAndKeepsIt) {
    auto data = withPath(snake(3));
    entry(data, 1, 0)["isContainLockedPiece"] = true;
    load(data);
    selectAll(snake(3));
    EXPECT_TRUE(engine.deselectPiece(true));
    // The locked piece is left out of the single reports and of the total, which is 2 and not 3.
    // The summary comes last.
    EXPECT_EQ(delegate.texts(),
              (std::vector<std::string>{"pieceColorDestroyed(4, 1)", "pieceColorDestroyed(4, 1)",
                                        "piecesDestroyed(true, 2, 4, false)"}));
    EXPECT_EQ(cell(0, 0).value, 0);
    EXPECT_EQ(cell(2, 0).value, 0);
    EXPECT_EQ(cell(1, 0).value, 4);
    EXPECT_FALSE(cell(1, 0).isContainLockedPiece());
    EXPECT_TRUE(cell(1, 0).isReady());
    EXPECT_EQ(sounds("piece-unlock"), 1);
    EXPECT_TRUE(engine.spawningSpecialPiecesList.length() == 0);
    expectInvariants();
}

// Two conditions must hold together. A path of 6 that takes its whole group is too short, and a
// path of 7 in a group of 9 leaves two pieces behind. Neither is perfect.
TEST_F(BoardSwipe, PerfectOnlyWhenASevenOrLongerPathTakesItsWholeGroup) {
    struct Case {
        int pathLength, groupSize;
        bool perfect;
    };
    for (const Case& k :
         {Case{7, 7, true}, Case{7, 9, false}, Case{9, 9, true}, Case{6, 6, false}}) {
        load(withPath(snake(k.groupSize)));
        // The group is counted while it is still on the board, because the release empties its
        // cells.
        EXPECT_EQ(engine.countPerfectMatch(SwipeIndex(0, 0)), k.groupSize);
        delegate.clear();
        selectAll(snake(k.pathLength));
        ASSERT_TRUE(engine.deselectPiece(true));
        const std::string report = "piecesDestroyed(true, " + std::to_string(k.pathLength) +
                                   ", 4, " + (k.perfect ? "true" : "false") + ")";
        EXPECT_EQ(delegate.calls.back().text, report);
        // The reset clears the emptied cells and the queued special piece before the next case
        // loads its board.
        engine.resetBoard(false);
    }
}

// The count passes through ice and locks alike. The frozen (2, 0) lies in the middle of the path,
// so stopping there would give 2 instead of 5.
TEST_F(BoardSwipe, CountPerfectMatchFloodsOverCoveredPiecesOnly) {
    auto data = withPath(snake(5));
    entry(data, 2, 0)["isContainFrozenPiece"] = true;
    entry(data, 4, 0)["isContainLockedPiece"] = true;
    load(data);
    EXPECT_EQ(engine.countPerfectMatch(SwipeIndex(0, 0)), 5);
    EXPECT_EQ(engine.countPerfectMatch(SwipeIndex(3, 3)), 1);  // a lone 1
}

// The special piece depends on the path length: none at 3 and 6, then one kind each for 7, for 8
// and 9, for 10 and 11, and for 12 and 14. With the timer piece enabled, a draw decides at 8 and
// 9.
TEST_F(BoardSwipe, EachPathLengthQueuesItsSpecialPiece) {
    struct Case {
        int n;
        bool timerPiece;
        uint64_t seed;
        int expected;  // 0: none
    };
    const Case cases[] = {
        {3, false, 1, 0},
        {6, false, 1, 0},
        {7, false, 1, BOMB_PIECE_VALUE},
        {8, false, 1, MULTI_COLOR_PIECE_VALUE},
        {9, false, 2, MULTI_COLOR_PIECE_VALUE},
        {10, false, 1, MULTI_DESTROY_PIECE_VALUE},
        {11, false, 1, MULTI_DESTROY_PIECE_VALUE},
        {12, false, 1, CROSS_DESTROY_PIECE_VALUE},
        {14, false, 1, CROSS_DESTROY_PIECE_VALUE},
        {8, true, 0, -1},  // -1: decided by the seeded draw
        {9, true, 0, -1},
    };
    for (const Case& k : cases) {
        // The further seeds show that the fixed results do not depend on chance, and give the
        // drawn ones more than one outcome to meet.
        for (uint64_t seed : {k.seed, uint64_t{11}, uint64_t{12}, uint64_t{13}}) {
            engine.enableFreezeTimerPiece(k.timerPiece);
            load(withPath(snake(k.n)));
            selectAll(snake(k.n));
            // The generator is seeded after loading and selecting, so that the first draw after it
            // is the one the release makes. Seeding earlier would put the replay out of step.
            game.random.reseed(seed);
            Random replay(seed);
            ASSERT_TRUE(engine.deselectPiece(true));
            int expected = k.expected;
            // A draw of 50 still gives the freeze-time piece and 51 the multi-colour one, an even
            // split.
            if (expected == -1)
                expected = replay.uniform(1, 100) <= 50 ? FREEZE_TIME_PIECE_VALUE
                                                        : MULTI_COLOR_PIECE_VALUE;
            if (expected == 0) {
                EXPECT_EQ(engine.spawningSpecialPiecesList.length(), 0) << k.n;
            } else {
                ASSERT_EQ(engine.spawningSpecialPiecesList.length(), 1) << k.n;
                EXPECT_EQ(engine.spawningSpecialPiecesList.getLast()->value, expected) << k.n;
            }
            engine.resetBoard(false);
        }
    }
}

// Ice breaks when a neighbour is really destroyed, not merely drawn over. The locked (2, 0) stays
// on the board, so the ice at (3, 1) must hold.
TEST_F(BoardSwipe, ADestroyedPieceFreesTheIceAroundItButALockedOneDoesNot) {
    auto data = withPath({{0, 0}, {1, 0}, {2, 0}});
    entry(data, 1, 1)["isContainFrozenPiece"] = true;  // beside (0, 0) and (1, 0)
    entry(data, 0, 1)["isContainFrozenPiece"] = true;  // beside (0, 0)
    entry(data, 3, 1)["isContainFrozenPiece"] = true;  // beside the locked (2, 0) only
    entry(data, 2, 0)["isContainLockedPiece"] = true;
    load(data);
    selectAll({{0, 0}, {1, 0}, {2, 0}});
    ASSERT_TRUE(engine.deselectPiece(true));
    EXPECT_FALSE(cell(0, 1).isContainFrozenPiece());
    EXPECT_FALSE(cell(1, 1).isContainFrozenPiece());
    EXPECT_TRUE(cell(3, 1).isContainFrozenPiece()) << "only the locked (2, 0) touches it";
    // The ice at (1, 1) touches two destroyed pieces but breaks once, so two freed cells make two
    // sounds.
    EXPECT_EQ(sounds("ice-broken"), 2);
    expectInvariants();
}

TEST_F(BoardSwipe, RemovingTheLastGreyTileAsksForTheLevelUpOnceBeforeTheReport) {
    GameScene scene(game);
    scene.createAttackScore(LevelManager::GAME_MODE_ARCADE);
    game.gameBoard = &scene;
    game.levelManager->setGameMode(0);
    auto data = withPath(snake(4));
    // Two tiles lie under one path, so the count passes through 1 before reaching 0. A level-up
    // asked for at each removal would be counted twice.
    entry(data, 1, 0)["isContainTile"] = true;
    entry(data, 3, 0)["isContainTile"] = true;
    load(data);
    selectAll(snake(4));
    ASSERT_TRUE(engine.deselectPiece(true));
    EXPECT_EQ(delegate.count("prepareLevelUp"), 1);
    // The summary being last shows that prepareLevelUp was called before it, while the pieces were
    // still being destroyed.
    EXPECT_EQ(delegate.texts().back(), "piecesDestroyed(true, 4, 4, false)");
    EXPECT_EQ(engine.tilesCount, 0);
    // The counter went 2 -> 1 -> 0 with the meter following it to full.
    EXPECT_EQ(scene.attackScoreText->text(), "0");
    // The meter is judged by its target size, which is set at once, so no time needs to pass here.
    EXPECT_EQ(game.progressMeter->targetSize, ProgressMeter::MAX_SIZE);
    expectInvariants();
    // The scene ends with this test while the game belongs to the fixture, so the pointer is
    // cleared first.
    game.gameBoard = nullptr;
}

// During the tutorial the delegate is asked about the path length before anything is destroyed. A
// refusal drops the path and leaves the pieces, so the same path can be drawn again and released
// once it is accepted.
TEST_F(BoardSwipe, TheTutorialDropsAPathItDoesNotWant) {
    load(withPath(snake(4)));
    delegate.isShowingFirstTutorial = true;
    delegate.tutAccepts = false;
    selectAll(snake(4));
    EXPECT_FALSE(engine.deselectPiece(true));
    EXPECT_EQ(delegate.texts(), std::vector<std::string>{"checkTutRequireCount(4)"});
    EXPECT_EQ(cell(0, 0).value, 4);
    delegate.tutAccepts = true;
    selectAll(snake(4));
    EXPECT_TRUE(engine.deselectPiece(true));
}

TEST_F(BoardSwipe, ADestroyedGreyTileFlashesGrowsAndShrinksAway) {
    auto data = withPath(snake(3));
    entry(data, 0, 0)["isContainTile"] = true;
    load(data);
    // The tile is held here because the cell gives it up on release, while its animation is still
    // to be followed.
    auto tile = cell(0, 0).tile;
    selectAll(snake(3));
    ASSERT_TRUE(engine.deselectPiece(true));
    EXPECT_FALSE(cell(0, 0).tile);
    EXPECT_TRUE(tile->fullBrightness);
    // The tile moves to the effects layer, so it can finish its animation apart from the cell,
    // which no longer has one.
    EXPECT_EQ(tile->parent(), effectsLayer.get());
    t.advance(150);
    EXPECT_NEAR(tile->xScale, 1.2, 1e-9);
    EXPECT_FALSE(tile->isRemoved());
    // At 520 ms in all the tile has shrunk away and been taken out of the scene.
    t.advance(370);
    EXPECT_TRUE(tile->isRemoved());
    // Without a tile there is nothing to remove.
    EXPECT_FALSE(cell(1, 1).destroyTile(true, effectsLayer, 100));
}

}  // namespace
}  // namespace grimtrail::testing
