// What the files of the board engine share and nobody else needs: cell numbers, the value
// tests and the neighbour table. Included only by src/board/swipe-engine*.cpp.
#pragma once
#include <array>

#include "board/swipe-constants.h"
#include "board/swipe-index.h"

namespace grimtrail::engine_detail {

inline constexpr int CELLS = BOARD_ROWS * BOARD_COLS;

constexpr int cellNumber(int row, int col) {
    return row * BOARD_COLS + col;
}

constexpr bool isOrdinary(int value) {
    return value >= 1 && value <= MAX_PIECES;
}

constexpr bool isValidValue(int value) {
    return value == 0 || isOrdinary(value) ||
           (value >= BOMB_PIECE_VALUE && value <= FREEZE_TIME_PIECE_VALUE) ||
           value == BLOCKED_VALUE;
}

// The six neighbours of each cell number in HexDirection order, -1 off the board: the grid's
// offset table laid out over the 7 x 7 board once, at compile time.
inline constexpr auto NEIGHBOURS = [] {
    std::array<std::array<int, HEX_DIRECTIONS>, CELLS> table{};
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            for (int d = 0; d < HEX_DIRECTIONS; ++d) {
                const HexOffset& o = hexNeighborOffset(c, d);
                const int nr = r + o.row, nc = c + o.col;
                const bool inside = nr >= 0 && nr < BOARD_ROWS && nc >= 0 && nc < BOARD_COLS;
                table[cellNumber(r, c)][d] = inside ? cellNumber(nr, nc) : -1;
            }
        }
    }
    return table;
}();

}  // namespace grimtrail::engine_detail
