/*
 * Checks which cells count as neighbours on a hexagonal board whose even columns sit lower than
 * the odd ones. The same relation is reached in three ways: look-ups that go through the board and
 * return its shared indices, isNeighbor, which uses only row and column arithmetic, and the
 * engine's table of cell numbers. The tests hold the look-ups against each of the other two, so a
 * change to one of them has to be made in all three.
 */
#include "board/swipe-index.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "board/swipe-constants.h"
#include "board/swipe-engine-detail.h"

namespace grimtrail {
namespace {

// A board of the shared indices, one per cell, standing in for the board engine.
class IndexBoard : public SwipeIndexBoard {
  public:
    // Each index is given this board's address for its look-ups. The board must therefore stay
    // where it is and outlive any look-up made through its indices.
    IndexBoard() {
        for (int r = 0; r < BOARD_ROWS; ++r)
            for (int c = 0; c < BOARD_COLS; ++c)
                cells_[r][c] = std::make_shared<SwipeIndex>(r, c, this);
    }
    // There is no bounds test here, so a look-up has to rule out cells off the board before it
    // asks.
    std::shared_ptr<SwipeIndex> indexAt(int row, int col) const override {
        return cells_[row][col];
    }
    const SwipeIndex& at(int row, int col) const { return *cells_[row][col]; }

  private:
    std::array<std::array<std::shared_ptr<SwipeIndex>, BOARD_COLS>, BOARD_ROWS> cells_;
};

// Always six entries, with null where the board ends. A new direction has to be added here to be
// covered by the tests that use this list.
std::vector<std::shared_ptr<SwipeIndex>> lookUps(const SwipeIndex& i) {
    return {i.getNorthNeighbor(),     i.getSouthNeighbor(),     i.getNorthWestNeighbor(),
            i.getNorthEastNeighbor(), i.getSouthWestNeighbor(), i.getSouthEastNeighbor()};
}

// Leaves out the nulls. Being a set, it would also come out too small if two directions led to the
// same cell.
std::set<std::pair<int, int>> neighbours(const SwipeIndex& i) {
    std::set<std::pair<int, int>> out;
    for (const auto& n : lookUps(i))
        if (n) out.insert({n->row, n->col});
    return out;
}

TEST(boardIndex, DirectionsForEvenAndOddColumns) {
    IndexBoard board;
    using RC = std::pair<int, int>;
    // Reads through the pointer without a null test, so it serves only for neighbours that exist.
    auto rc = [](const std::shared_ptr<SwipeIndex>& i) { return RC{i->row, i->col}; };
    // From an even column the two upper diagonals stay in the same row and the two lower ones go
    // one row down.
    const SwipeIndex& even = board.at(3, 2);
    EXPECT_EQ(rc(even.getNorthNeighbor()), RC(2, 2));
    EXPECT_EQ(rc(even.getSouthNeighbor()), RC(4, 2));
    EXPECT_EQ(rc(even.getNorthWestNeighbor()), RC(3, 1));
    EXPECT_EQ(rc(even.getNorthEastNeighbor()), RC(3, 3));
    EXPECT_EQ(rc(even.getSouthWestNeighbor()), RC(4, 1));
    EXPECT_EQ(rc(even.getSouthEastNeighbor()), RC(4, 3));
    // From an odd column it is the other way round: the upper diagonals go one row up and the
    // lower ones stay in the row.
    const SwipeIndex& odd = board.at(3, 3);
    EXPECT_EQ(rc(odd.getNorthWestNeighbor()), RC(2, 2));
    EXPECT_EQ(rc(odd.getNorthEastNeighbor()), RC(2, 4));
    EXPECT_EQ(rc(odd.getSouthWestNeighbor()), RC(3, 2));
    EXPECT_EQ(rc(odd.getSouthEastNeighbor()), RC(3, 4));

    // In the bottom row the parity decides: the diagonal from column 2 would reach row 7 and gives
    // null, while the one from column 3 stays in row 6.
    EXPECT_EQ(board.at(6, 2).getSouthEastNeighbor(), nullptr);
    EXPECT_EQ(board.at(6, 3).getSouthWestNeighbor(), board.indexAt(6, 2));
}

TEST(boardIndex, LookUpsReturnTheSharedIndicesAndAgreeWithIsNeighbor) {
    IndexBoard board;
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            const SwipeIndex& a = board.at(r, c);
            for (const auto& n : lookUps(a)) {
                if (n) {
                    // Compares pointers, not coordinates: a look-up must hand out the board's own
                    // index and not an equal copy.
                    EXPECT_EQ(n, board.indexAt(n->row, n->col));
                }
            }
            const auto found = neighbours(a);
            for (int r2 = 0; r2 < BOARD_ROWS; ++r2) {
                for (int c2 = 0; c2 < BOARD_COLS; ++c2) {
                    const SwipeIndex& b = board.at(r2, c2);
                    const bool listed = found.count({r2, c2}) != 0;
                    // Covers all 49 * 49 pairs, including a cell with itself, which is never
                    // listed and so must not count as its own neighbour.
                    EXPECT_EQ(a.isNeighbor(b), listed) << r << c << " / " << r2 << c2;
                    EXPECT_EQ(b.isNeighbor(a), listed) << "symmetry " << r << c << r2 << c2;
                }
            }
        }
    }
}

TEST(boardIndex, CornerAndEdgeCellsHaveFewerNeighbours) {
    IndexBoard board;
    struct Case {
        int row, col;
        size_t count;
    };
    // The parity of the column shows at the edges: (6, 0) keeps only north and north-east, while
    // (6, 1) loses just its south.
    const Case cases[] = {{0, 0, 3}, {0, 1, 3}, {0, 6, 3}, {6, 0, 2},
                          {6, 6, 2}, {6, 1, 5}, {3, 3, 6}, {3, 0, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(neighbours(board.at(c.row, c.col)).size(), c.count) << c.row << "," << c.col;
    }
}

TEST(boardIndex, IsNeighborAndIsEqualTakeAnyRecordWithRowAndCol) {
    struct Plain {
        int row, col;
    };
    const SwipeIndex centre(3, 3);
    std::set<std::pair<int, int>> yes;
    // The scan runs two cells past the board on each side, so a wrong match outside it would show
    // up as well.
    for (int r = -2; r <= 8; ++r)
        for (int c = -2; c <= 8; ++c)
            if (centre.isNeighbor(Plain{r, c})) yes.insert({r, c});
    EXPECT_EQ(yes, (std::set<std::pair<int, int>>{{2, 2}, {2, 4}, {3, 2}, {3, 4}, {2, 3}, {4, 3}}));

    // No bounds test: arithmetic holds off the board too.
    EXPECT_TRUE(SwipeIndex(0, 0).isNeighbor(Plain{-1, 0}));
    EXPECT_TRUE(SwipeIndex(0, 6).isNeighbor(Plain{0, 7}));

    EXPECT_TRUE(centre.isEqual(Plain{3, 3}));
    EXPECT_FALSE(centre.isEqual(Plain{3, 4}));
    EXPECT_FALSE(centre.isEqual(Plain{4, 3}));
}

// The engine walks paths, bombs and shuffles over its own cell-number table; it must name the
// same cells as the index look-ups, direction by direction, and nothing off the board.
TEST(boardIndex, TheEngineNeighbourTableMatchesTheLookUpsInEveryDirection) {
    IndexBoard board;
    using engine_detail::cellNumber;
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            for (int d = 0; d < HEX_DIRECTIONS; ++d) {
                const auto n = board.at(r, c).getNeighbor(d);
                // The table writes -1 where a look-up gives null, so the two forms of no neighbour
                // are brought together before comparing.
                const int expected = n ? cellNumber(n->row, n->col) : -1;
                EXPECT_EQ(engine_detail::NEIGHBOURS[cellNumber(r, c)][d], expected)
                    << r << "," << c << " direction " << d;
            }
        }
    }
    // Directions run from 0 to HEX_DIRECTIONS - 1. A number on either side of that gives null,
    // even for a cell that has all six neighbours.
    EXPECT_EQ(board.at(3, 3).getNeighbor(HEX_DIRECTIONS), nullptr);
    EXPECT_EQ(board.at(3, 3).getNeighbor(-1), nullptr);
}

TEST(boardIndex, AnIndexWithoutAnEngineFindsNoNeighbours) {
    // On a board (3, 3) has all six neighbours, so the nulls come from the missing board and not
    // from an edge.
    const SwipeIndex loose(3, 3);
    for (const auto& n : lookUps(loose)) EXPECT_EQ(n, nullptr);
}

}  // namespace
}  // namespace grimtrail
