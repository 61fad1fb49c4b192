// Board geometry (positions, touch-to-cell) and the board's sprite and effect factory
// (`SwipeUtils`). Positions are content units from the centre of the screen, x to the right
// and y downwards, laid out by game.constants.
#pragma once
#include <array>

#include "board/swipe-constants.h"
#include "board/swipe-index.h"
#include "platform/geometry.h"

namespace grimtrail {

class Game;

class SwipeUtils {
  public:
    explicit SwipeUtils(Game& game);

    // Computes the centre of every cell from game.constants; the board engine calls it when
    // it starts.
    void setupBoardPosition();
    // The stored centre of a cell; nullptr outside the board or before setupBoardPosition.
    // Shared: read it, never change it.
    const Point* getPiecePos(int row, int col) const;
    // The cell under a board point, as a new index without an engine. Distances are taken as
    // absolute values, so a point beyond the board's top-left corner maps to a mirrored,
    // non-negative row or column; callers test the touch-area limits first and then the result
    // with isValidPieceIndex.
    SwipeIndex getPieceIndex(double x, double y) const;
    // `index` is anything with row and col.
    template <typename Index>
    static bool isValidPieceIndex(const Index& index) {
        return index.row >= 0 && index.row < BOARD_ROWS && index.col >= 0 && index.col < BOARD_COLS;
    }

  private:
    Game& game_;
    bool positionsReady_ = false;
    std::array<std::array<Point, BOARD_COLS>, BOARD_ROWS> positions_{};
};

}  // namespace grimtrail
