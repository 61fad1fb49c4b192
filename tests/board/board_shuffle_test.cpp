// The move test and the shuffle.
#include <map>

#include "board/swipe-engine-detail.h"
#include "platform/random.h"

#include "board-fixture.h"
#include "kiv/timer.h"

namespace grimtrail::testing {
namespace {

struct BoardShuffle : BoardFixture {
    // What the controller does on a board without moves: shuffle again 1000 ms later.
    int shuffles = 0;
    // Runs the shuffle to its end, with up to `most` further tries after the first. The state
    // tells the outcome: a shuffle that found an acceptable board leaves SHUFFLE_BOARD, and one
    // that did not stays in it and must have said so. The assertion ends only this helper, not the
    // test that called it.
    void shuffleUntilDone(int most = 20) {
        engine.prepareShuffleBoard();
        engine.shuffleBoard();
        ++shuffles;
        for (int i = 0; i < most; ++i) {
            // A shuffle reports its result within this time. The tests below see one finished
            // after 520 ms.
            t.advance(550);
            if (engine.state != BoardEngine::ENGINE_STATE_SHUFFLE_BOARD) return;
            ASSERT_EQ(delegate.calls.back().text, "noVailableMoves");
            // Each try needs its own prepareShuffleBoard before shuffleBoard, with the
            // controller's pause between the two.
            engine.prepareShuffleBoard();
            t.advance(1000);
            engine.shuffleBoard();
            ++shuffles;
        }
    }
    // A board of blocked cells but for `open`, which hold colour 4.
    nlohmann::json blockedBut(const std::vector<std::pair<int, int>>& open) {
        // The strings own the text that the pointers in `p` refer to, so they must be filled in
        // first and live until boardJson has returned.
        std::array<std::string, 7> rows;
        rows.fill("#######");
        for (auto [r, c] : open) rows[r][c] = '4';
        std::array<const char*, 7> p;
        for (int r = 0; r < 7; ++r) p[r] = rows[r].c_str();
        return boardJson(p);
    }
};

// Each case lays one path over a board that has no move of its own, as the first case with its
// empty path proves. The answer therefore depends on the path alone.
TEST_F(BoardShuffle, MoveTestNeedsAnUnfrozenOrdinaryCellWithTwoLikeNeighbours) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> path;
        // This is a character of the board text, so 'B' and '#' put bombs and blocked cells on the
        // path instead of a colour.
        char colour;
        std::vector<std::pair<int, int>> frozen, locked;
        bool moves;
    };
    const Case cases[] = {
        {"no like neighbours anywhere", {}, '4', {}, {}, false},
        {"three in a column", {{2, 0}, {3, 0}, {4, 0}}, '4', {}, {}, true},
        {"two only", {{2, 0}, {3, 0}}, '4', {}, {}, false},
        {"the middle frozen", {{2, 0}, {3, 0}, {4, 0}}, '4', {{3, 0}}, {}, false},
        {"an end frozen", {{2, 0}, {3, 0}, {4, 0}}, '4', {{4, 0}}, {}, false},
        {"the middle locked", {{2, 0}, {3, 0}, {4, 0}}, '4', {}, {{3, 0}}, true},
        {"three bombs", {{2, 0}, {3, 0}, {4, 0}}, 'B', {}, {}, false},
        {"three blocked", {{2, 0}, {3, 0}, {4, 0}}, '#', {}, {}, false},
        {"a bent path in the corner", {{6, 6}, {6, 5}, {5, 5}}, '5', {}, {}, true},
    };
    for (const Case& k : cases) {
        auto data = withPath(k.path, k.colour);
        // Ice and locks differ here: a frozen cell neither starts a move nor counts as a
        // neighbour, while a locked one does both. Freezing (4, 0) leaves the middle with one like
        // neighbour, which is too few.
        for (auto [r, c] : k.frozen) entry(data, r, c)["isContainFrozenPiece"] = true;
        for (auto [r, c] : k.locked) entry(data, r, c)["isContainLockedPiece"] = true;
        load(data);
        EXPECT_EQ(engine.checkAvailableMoves(), k.moves) << k.what;
    }
}

// The move test as first written, one cell and its six neighbours at a time: the rule the faster
// test must keep on every board.
bool movesCellByCell(const BoardEngine& e) {
    // The cell itself is part of the path, so a shortest path of 3 needs two like neighbours
    // around some middle cell.
    const int need = e.matchMin - 1;
    for (int c = BOARD_COLS - 1; c >= 0; --c) {
        for (int r = BOARD_ROWS - 1; r >= 0; --r) {
            const SwipeCell& cell = *e.board[r][c];
            if (cell.isContainFrozenPiece()) continue;
            const int v = cell.value;
            // Values above the colours are skipped, but 0 and negative values pass. An empty cell
            // with enough empty neighbours therefore counts as a move, and the faster test has to
            // give the same answer.
            if (v > MAX_PIECES) continue;
            int count = 0;
            for (const int n : engine_detail::NEIGHBOURS[engine_detail::cellNumber(r, c)]) {
                // A negative entry stands for a side where the board ends.
                if (n < 0) continue;
                // Cells are numbered along the rows, so with 7 columns number 16 is row 2, column
                // 2.
                const SwipeCell& other = *e.board[n / BOARD_COLS][n % BOARD_COLS];
                if (other.value == v && !other.isContainFrozenPiece()) ++count;
            }
            if (count >= need) return true;
        }
    }
    return false;
}

// Loading first gives the cells their pieces, which carry the ice. The loop then overwrites values
// and ice directly, without building boards through the engine, which lets it compare 20000 of
// them.
TEST_F(BoardShuffle, TheMoveTestAgreesWithTheCellByCellRuleOnRandomBoards) {
    load(kNoMoveRows);
    struct Kept {
        int value;
        bool frozen;
    };
    std::array<Kept, 49> kept{};
    // The loaded values and ice are remembered so that they can be put back at the end.
    for (int k = 0; k < 49; ++k) {
        const auto& cell = *engine.board[k / 7][k % 7];
        kept[k] = {cell.value, cell.isContainFrozenPiece()};
    }
    // Few colours and much ice give boards with and without moves alike; empty cells, special
    // pieces and blocked cells are mixed in, and the longer and shorter paths of other modes.
    Random rnd(20270102);
    int withMoves = 0, without = 0;
    for (int board = 0; board < 20000; ++board) {
        const int colours = static_cast<int>(rnd.uniform(2, MAX_PIECES));
        const int icePercent = static_cast<int>(rnd.uniform(0, 90));
        const int otherPercent = static_cast<int>(rnd.uniform(0, 60));
        // Every tenth board tries another shortest path. Length 1 needs no neighbour at all, and
        // length 8 needs seven, more than the six a cell can have, so both extremes are covered.
        engine.matchMin = board % 10 == 0 ? static_cast<int>(rnd.uniform(1, 8)) : 3;
        for (int k = 0; k < 49; ++k) {
            auto& cell = *engine.board[k / 7][k % 7];
            if (rnd.uniform(1, 100) <= otherPercent) {
                const int others[] = {0, -1, BOMB_PIECE_VALUE, FREEZE_TIME_PIECE_VALUE,
                                      BLOCKED_VALUE};
                cell.value = others[rnd.uniform(0, 4)];
            } else {
                cell.value = static_cast<int>(rnd.uniform(1, colours));
            }
            if (cell.piece) cell.piece->frozen = rnd.uniform(1, 100) <= icePercent;
        }
        const bool expected = movesCellByCell(engine);
        // The seed is fixed, so the board number in the message leads to the same board on the
        // next run.
        ASSERT_EQ(engine.checkAvailableMoves(), expected) << "board " << board;
        (expected ? withMoves : without) += 1;
    }
    // Both answers were given often enough for the comparison to mean something.
    EXPECT_GT(withMoves, 2000);
    EXPECT_GT(without, 2000);
    engine.matchMin = 3;
    for (int k = 0; k < 49; ++k) {
        auto& cell = *engine.board[k / 7][k % 7];
        cell.value = kept[k].value;
        if (cell.piece) cell.piece->frozen = kept[k].frozen;
    }
}

TEST_F(BoardShuffle, TheShuffleWantsOneMoreLikeNeighbourThanTheMoveTest) {
    // Only these cells can move, and they all hold 4, so every shuffle gives the same board.
    struct Case {
        std::vector<std::pair<int, int>> open;
        bool moveTest;
        std::string report;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {2, 0}}, true, "noVailableMoves"},      // two like neighbours
        {{{1, 1}, {0, 1}, {2, 1}, {1, 2}}, true, "doneNoMoves"},  // three around (1, 1)
    };
    for (const Case& k : cases) {
        load(blockedBut(k.open));
        // The plain move test accepts both boards. The difference in the reports below can
        // therefore come only from the stricter check of the shuffle.
        EXPECT_EQ(engine.checkAvailableMoves(), k.moveTest);
        engine.prepareShuffleBoard();
        engine.shuffleBoard();
        // In the first case the middle cell (1, 0) has two like neighbours, which satisfies the
        // move test but not the shuffle. In the second, (1, 1) has three and the shuffle is
        // content.
        t.advance(520);
        ASSERT_FALSE(delegate.calls.empty());
        EXPECT_EQ(delegate.calls.back().text, k.report);
        delegate.clear();
    }
}

// One open cell leaves its piece nowhere else to go. The report must come without any time being
// advanced, and the list of pieces to shuffle must be empty again.
TEST_F(BoardShuffle, AShuffleThatMovesNothingEndsAtOnce) {
    load(blockedBut({{3, 3}}));
    engine.prepareShuffleBoard();
    engine.shuffleBoard();
    EXPECT_EQ(delegate.texts(), std::vector<std::string>{"noVailableMoves"});
    EXPECT_EQ(engine.shuffleList.length(), 0);
}

TEST_F(BoardShuffle, BlockedCellsStayAndCoversTravelWithTheirPieces) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 1, 1)["value"] = BLOCKED_VALUE;
    entry(data, 4, 5)["value"] = BLOCKED_VALUE;
    entry(data, 0, 0)["isContainLockedPiece"] = true;
    entry(data, 6, 6)["isContainFrozenPiece"] = true;
    entry(data, 3, 3)["value"] = BOMB_PIECE_VALUE;
    load(data);
    // Counting the cells by value before and after shows that a shuffle only rearranges: no piece
    // may be lost, doubled or recoloured.
    std::map<int, int> before;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) before[cell(r, c).value]++;
    // Each round starts from the arrangement the last one left, so errors that build up over
    // several shuffles show as well.
    for (int round = 0; round < 5; ++round) {
        shuffleUntilDone();
        EXPECT_EQ(cell(1, 1).value, BLOCKED_VALUE);
        EXPECT_EQ(cell(4, 5).value, BLOCKED_VALUE);
        std::map<int, int> after;
        int locks = 0, ice = 0;
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 7; ++c) {
                const SwipeCell& k = cell(r, c);
                after[k.value]++;
                // A piece carries the index of its cell, which has to be brought up to date when
                // the piece moves.
                EXPECT_EQ(k.piece->index, k.index);
                if (k.isContainLockedPiece()) {
                    ++locks;
                    // The cover is placed separately from the piece, so its position is checked
                    // against the new cell.
                    EXPECT_EQ(k.piece->lockCover->x, k.position().x);
                    EXPECT_EQ(k.piece->lockCover->y, k.position().y);
                }
                if (k.isContainFrozenPiece()) {
                    ++ice;
                    EXPECT_EQ(k.piece->iceCover->x, k.position().x);
                }
            }
        }
        EXPECT_EQ(after, before);
        EXPECT_EQ(locks, 1);
        EXPECT_EQ(ice, 1);
        expectInvariants();
    }
}

TEST_F(BoardShuffle, AShuffleAfterAFillWithoutMovesFinishesTheFill) {
    engine.fillBoard(true);
    // Before the fill completes, the board turns into one without moves.
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c) {
            // The value is held both by the cell and by its piece, and the two must agree. The
            // digits of the board text become numbers by subtracting '0'.
            cell(r, c).value = kNoMoveRows[r][c] - '0';
            cell(r, c).piece->value = cell(r, c).value;
        }
    }
    t.advance(1020);
    EXPECT_EQ(delegate.texts(), std::vector<std::string>{"noVailableMoves"});
    // The fill is not finished yet: the state stays at SETUP_BOARD, and boardFilled is still owed.
    EXPECT_EQ(engine.state, BoardEngine::ENGINE_STATE_SETUP_BOARD);
    delegate.clear();
    shuffleUntilDone();
    // The shuffle pays what the fill owed, reporting boardFilled in place of its usual
    // doneNoMoves.
    EXPECT_EQ(delegate.texts().back(), "boardFilled");
    EXPECT_EQ(delegate.count("doneNoMoves"), 0);
    EXPECT_EQ(engine.state, BoardEngine::ENGINE_STATE_READY);
    EXPECT_TRUE(engine.checkAvailableMoves());

    // Any later shuffle is an ordinary one.
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c) {
            cell(r, c).value = kNoMoveRows[r][c] - '0';
            cell(r, c).piece->value = cell(r, c).value;
        }
    }
    delegate.clear();
    // The board was READY when this shuffle began, so it ends with doneNoMoves. The debt of the
    // first fill must not be remembered.
    shuffleUntilDone();
    EXPECT_EQ(delegate.texts().back(), "doneNoMoves");
    EXPECT_EQ(delegate.count("boardFilled"), 0);
}

// The load has already reported boardFilled before it found no moves. Unlike after a fill, nothing
// is owed, so the shuffle must not report it a second time.
TEST_F(BoardShuffle, AShuffleAfterALoadIsAnOrdinaryOne) {
    ASSERT_TRUE(engine.loadGame(asBoard(boardJson(kNoMoveRows)), true));
    t.advance(1520);
    EXPECT_EQ(delegate.texts(), (std::vector<std::string>{"boardFilled", "noVailableMoves"}));
    delegate.clear();
    shuffleUntilDone();
    EXPECT_EQ(delegate.texts().back(), "doneNoMoves");
    EXPECT_EQ(delegate.count("boardFilled"), 0);
}

TEST_F(BoardShuffle, AResetDuringAShuffleReportsNothingAndDropsItsPieces) {
    load(kNoMoveRows);
    engine.prepareShuffleBoard();
    engine.shuffleBoard();
    // Without pieces on the move the reset would interrupt nothing and the checks below would pass
    // for the wrong reason.
    ASSERT_GT(engine.shuffleList.length(), 0);
    t.advance(200);
    engine.resetBoard(false);
    // The clock runs well past the end of a normal shuffle, so a timer or movement left alive
    // would have reported by now.
    t.advance(1000);
    EXPECT_TRUE(delegate.calls.empty()) << ::testing::PrintToString(delegate.texts());
    EXPECT_EQ(gameLayer->numChildren(), 0);
    expectInvariants();
}

}  // namespace
}  // namespace grimtrail::testing
