#include "board/swipe-constants.h"

namespace grimtrail {

namespace {
// The smaller board of the 3:2 screens.
void compactLayout(SwipeConstants& c) {
    c.BOARD_LEFT_MARGIN = -109;
    c.BOARD_TOP_MARGIN = -55;
    c.BOARD_UI_SCALE_RATIO = 1.2;
    c.PIECE_SCALE_X = c.PIECE_SCALE_Y = 0.88;
    c.TILE_SCALE_X = c.TILE_SCALE_Y = 0.88;
    // The cells shrink with the pieces before anything is derived from them; the even-column
    // adjustment keeps its full size.
    c.BOARD_CELL_WIDTH *= c.PIECE_SCALE_X;
    c.BOARD_CELL_HEIGHT *= c.PIECE_SCALE_Y;
}
}  // namespace

double boardBottom(const SwipeConstants& c) {
    return c.BOARD_TOP_MARGIN + (BOARD_ROWS - 1) * c.BOARD_CELL_HEIGHT + c.BOARD_CELL_WIDTH / 2 +
           c.BOARD_CELL_ADJ + BOARD_TILE_HEIGHT * c.TILE_SCALE_Y / 2;
}

SwipeConstants makeSwipeConstants(double aspectRatio, double viewableContentHeight) {
    SwipeConstants c;
    if (aspectRatio > 1.6) {
        c.BOARD_LEFT_MARGIN = -123;
        c.BOARD_TOP_MARGIN = -100;
        c.BOARD_UI_SCALE_RATIO = 1.2;
    } else if (aspectRatio == 1.5) {
        // An exact match, not a range: only the 3:2 screens get the smaller board by their
        // shape.
        compactLayout(c);
    } else {
        c.BOARD_LEFT_MARGIN = -124;
        c.BOARD_TOP_MARGIN = -84;
        c.BOARD_UI_SCALE_RATIO = 1;
        // A 4:3 tablet shows as little height as a 3:2 phone (512 units): the standard board
        // would end on the screen's very edge, so it gets the phone's smaller board too.
        if (boardBottom(c) > viewableContentHeight / 2 - BOARD_BOTTOM_CLEARANCE) compactLayout(c);
    }
    c.BOARD_TOUCH_AREA_LIMIT_MIN_X = c.BOARD_LEFT_MARGIN - c.BOARD_CELL_WIDTH / 2;
    c.BOARD_TOUCH_AREA_LIMIT_MIN_Y = c.BOARD_TOP_MARGIN - c.BOARD_CELL_HEIGHT / 2;
    c.BOARD_TOUCH_AREA_LIMIT_MAX_X =
        c.BOARD_TOUCH_AREA_LIMIT_MIN_X + BOARD_ROWS * c.BOARD_CELL_WIDTH + c.BOARD_CELL_WIDTH;
    c.BOARD_TOUCH_AREA_LIMIT_MAX_Y =
        c.BOARD_TOUCH_AREA_LIMIT_MIN_Y + BOARD_COLS * c.BOARD_CELL_HEIGHT + c.BOARD_CELL_HEIGHT;
    c.PIECE_OFF_SCREEN_BOTTOM_TARGET_Y = viewableContentHeight / 2 + c.BOARD_CELL_HEIGHT;
    return c;
}

}  // namespace grimtrail
