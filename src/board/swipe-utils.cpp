#include "board/swipe-utils.h"

#include <cmath>

#include "game/game.h"

namespace grimtrail {

SwipeUtils::SwipeUtils(Game& game) : game_(game) {}

void SwipeUtils::setupBoardPosition() {
    const SwipeConstants& k = game_.constants;
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLS; ++col) {
            Point& p = positions_[row][col];
            p.x = k.BOARD_LEFT_MARGIN + col * k.BOARD_CELL_WIDTH;
            p.y = k.BOARD_TOP_MARGIN + row * k.BOARD_CELL_HEIGHT;
            if (col % 2 == 0) p.y += k.BOARD_CELL_WIDTH / 2 + k.BOARD_CELL_ADJ;
        }
    }
    positionsReady_ = true;
}

const Point* SwipeUtils::getPiecePos(int row, int col) const {
    if (!positionsReady_ || !isValidPieceIndex(SwipeIndex(row, col))) return nullptr;
    return &positions_[row][col];
}

SwipeIndex SwipeUtils::getPieceIndex(double x, double y) const {
    const SwipeConstants& k = game_.constants;
    const int col = static_cast<int>(std::floor(
        std::fabs(k.BOARD_LEFT_MARGIN - k.BOARD_CELL_WIDTH / 2 - x) / k.BOARD_CELL_WIDTH));
    // The hit test shifts even columns by half a cell height, a little more than the drawing
    // offset of half a width plus the adjustment; both are as the board was tuned.
    if (col % 2 == 0) y -= k.BOARD_CELL_HEIGHT / 2;
    const int row = static_cast<int>(std::floor(
        std::fabs(k.BOARD_TOP_MARGIN - k.BOARD_CELL_HEIGHT / 2 - y) / k.BOARD_CELL_HEIGHT));
    return SwipeIndex(row, col);
}

}  // namespace grimtrail
