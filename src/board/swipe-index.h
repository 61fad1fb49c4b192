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

// The six directions of the grid, in the order every neighbour table of the board lists them.
enum HexDirection : int {
    HEX_NORTH_WEST,
    HEX_NORTH_EAST,
    HEX_SOUTH_WEST,
    HEX_SOUTH_EAST,
    HEX_NORTH,
    HEX_SOUTH,
    HEX_DIRECTIONS
};

struct HexOffset {
    int row;
    int col;
};

// The one statement of the grid's adjacency: the row and column steps to each neighbour, for an
// even column (first row of the table) and an odd one. An even column sits half a cell lower
// than its neighbours, so beside it lie rows r and r + 1; beside an odd column rows r - 1 and r.
inline constexpr HexOffset HEX_NEIGHBOR_OFFSETS[2][HEX_DIRECTIONS] = {
    {{0, -1}, {0, 1}, {1, -1}, {1, 1}, {-1, 0}, {1, 0}},
    {{-1, -1}, {-1, 1}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}},
};

// Parity by the low bit, so that a column left of the board (-1) counts as odd like column 1.
constexpr const HexOffset& hexNeighborOffset(int col, int direction) {
    return HEX_NEIGHBOR_OFFSETS[col & 1][direction];
}

// True when (r2, c2) is one of the six neighbours of (r1, c1). Pure arithmetic: no bounds test.
constexpr bool isNeighborCell(int r1, int c1, int r2, int c2) {
    for (int d = 0; d < HEX_DIRECTIONS; ++d) {
        const HexOffset& o = hexNeighborOffset(c1, d);
        if (r1 + o.row == r2 && c1 + o.col == c2) return true;
    }
    return false;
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

    // The neighbour in one HexDirection, as the getters above.
    std::shared_ptr<SwipeIndex> getNeighbor(int direction) const;

  private:
    std::shared_ptr<SwipeIndex> lookUp(int r, int c) const;
};

}  // namespace grimtrail
