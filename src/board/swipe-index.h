// The cell index (`SwipeIndex`): a row and a column with the six neighbour look-ups of the
// hexagonal grid. Columns are straight stacks and every even column sits half a cell lower, so
// a cell's west and east neighbours depend on whether its column is even or odd.
#pragma once
#include <memory>

namespace grimtrail {

class SwipeIndex;

// What an index needs from the board engine: the one shared index object of a cell. The board
// engine implements this and keeps one index per cell for the board's life; an index made
// without an engine (a touch result, for instance) finds no neighbours.
class SwipeIndexBoard {
  public:
    virtual ~SwipeIndexBoard() = default;
    // The index of cell (row, col), or nullptr when it lies outside the board.
    virtual std::shared_ptr<SwipeIndex> indexAt(int row, int col) const = 0;
};

// True when (r2, c2) is one of the six neighbours of (r1, c1). Pure arithmetic: no bounds test.
constexpr bool isNeighborCell(int r1, int c1, int r2, int c2) {
    const int dc = c2 - c1;
    if (dc == 0) return r2 == r1 - 1 || r2 == r1 + 1;
    if (dc != 1 && dc != -1) return false;
    // An even column is lower than its neighbours, so it meets rows r and r + 1 beside it; an
    // odd column meets rows r - 1 and r.
    if (c1 % 2 == 0) return r2 == r1 || r2 == r1 + 1;
    return r2 == r1 - 1 || r2 == r1;
}

class SwipeIndex {
  public:
    int row = 0;
    int col = 0;
    SwipeIndexBoard* engine = nullptr;

    SwipeIndex() = default;
    SwipeIndex(int r, int c, SwipeIndexBoard* board = nullptr) : row(r), col(c), engine(board) {}

    // The engine's shared index of the neighbouring cell, or nullptr when it lies outside the
    // board or this index has no engine.
    std::shared_ptr<SwipeIndex> getNorthNeighbor() const;
    std::shared_ptr<SwipeIndex> getSouthNeighbor() const;
    std::shared_ptr<SwipeIndex> getNorthWestNeighbor() const;
    std::shared_ptr<SwipeIndex> getNorthEastNeighbor() const;
    std::shared_ptr<SwipeIndex> getSouthWestNeighbor() const;
    std::shared_ptr<SwipeIndex> getSouthEastNeighbor() const;

    // `other` is anything with row and col.
    template <typename Other>
    bool isNeighbor(const Other& other) const {
        return isNeighborCell(row, col, other.row, other.col);
    }
    template <typename Other>
    bool isEqual(const Other& other) const {
        return row == other.row && col == other.col;
    }

  private:
    std::shared_ptr<SwipeIndex> lookUp(int r, int c) const;
};

}  // namespace grimtrail
