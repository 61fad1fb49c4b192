// The board's constants: size, piece values, layout variants, timings, switches and text styles.
#pragma once

namespace grimtrail {

constexpr int BOARD_ROWS = 7;
constexpr int BOARD_COLS = 7;

// The constants that depend on the screen's shape, fixed once at start-up.
struct SwipeConstants {
    double BOARD_CELL_WIDTH = 41.5;
    double BOARD_CELL_HEIGHT = 48.5;
    double BOARD_CELL_ADJ = 3;
    double BOARD_LEFT_MARGIN = -124;
    double BOARD_TOP_MARGIN = -84;
};

}  // namespace grimtrail
