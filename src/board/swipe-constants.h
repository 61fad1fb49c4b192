// The board's constants: size, piece values, layout variants, timings, switches and text styles.
//
// What never changes is a global constant here. The layout depends on the screen's shape, so it
// lives in SwipeConstants, made once at start-up by makeSwipeConstants and kept as
// game.constants before the first board is built.
#pragma once

#include "platform/geometry.h"

namespace grimtrail {

// Board size. Rows run 0 (top) to 6 (bottom), columns 0 (left) to 6 (right).
constexpr int BOARD_ROWS = 7;
constexpr int BOARD_COLS = 7;

// Piece values held by cells and pieces. 0 or less is an empty cell. Values up to MAX_PIECES
// are the ordinary colours (and empty); values above it are special pieces and blocked cells.
constexpr int MAX_PIECES = 5;
constexpr int BOMB_PIECE_VALUE = 101;
constexpr int MULTI_COLOR_PIECE_VALUE = 102;
constexpr int MULTI_DESTROY_PIECE_VALUE = 103;
constexpr int CROSS_DESTROY_PIECE_VALUE = 104;
constexpr int FREEZE_TIME_PIECE_VALUE = 105;
constexpr int BLOCKED_VALUE = 999;

// Timings: ms of one fall to a lower cell whatever the distance, ms of one shuffle move, and
// level-timer seconds a timer freezer stops the countdown for.
constexpr int DROP_SPEED = 200;
constexpr int MOVE_SPEED = 500;
constexpr int FREEZE_TIME_DURATION = 10;

// Game-wide switches.
constexpr bool GET_READY_MESSAGE_CONFIGURED = true;
constexpr bool LEVEL_TIMER_CONFIGURED = true;
constexpr bool LEVEL_COUNTDOWN_SOUND_CONFIGURED = true;
// Remaining-time percentage at or below which the countdown sound plays.
constexpr int LEVEL_COUNTDOWN_SOUND_TRIGGER = 20;

// Text styles. The TTF fonts are given by file name; the font module maps a file name to the
// font it loads, so these stay valid whatever the font module calls them.
inline constexpr const char* DIALOG_TITLE_FONT = "Ghostwriter.ttf";
constexpr int DIALOG_TITLE_FONT_SIZE = 20;
constexpr Color DIALOG_TITLE_COLOR{0.7, 0.7, 0.7, 1};
inline constexpr const char* DIALOG_TEXT_FONT = "Ghostwriter.ttf";
constexpr int DIALOG_TEXT_FONT_SIZE = 14;
constexpr Color DIALOG_TEXT_COLOR{0.6, 0.8, 1, 1};
// Bitmap fonts, by the name of the bitmap font.
inline constexpr const char* SCORE_FONT = "Impact-Large";
inline constexpr const char* LEVEL_FONT = "Impact-Large";
inline constexpr const char* LARGE_MESSAGE_FONT = "Impact-Large";
constexpr int LARGE_MESSAGE_TEXT_FONT_SIZE = 40;
inline constexpr const char* COLLECTIBLE_COUNT_TEXT_FONT = "arial-rounded.ttf";
constexpr int COLLECTIBLE_TEXT_FONT_SIZE = 12;

// The layout constants that depend on the screen's shape. A default-made value is the standard
// layout on a 712-unit-high content area.
struct SwipeConstants {
    // Distance between the centres of neighbouring columns, and of cells in one column.
    double BOARD_CELL_WIDTH = 41.5;
    double BOARD_CELL_HEIGHT = 48.5;
    // Extra downward offset of even columns, on top of half a cell width.
    double BOARD_CELL_ADJ = 3;
    // Centre of cell (0, 0) before the even-column offset.
    double BOARD_LEFT_MARGIN = -124;
    double BOARD_TOP_MARGIN = -84;
    // Pieces, connect arrows and seekers; cell backgrounds, tiles, blocked and cover sprites.
    double PIECE_SCALE_X = 1;
    double PIECE_SCALE_Y = 1;
    double TILE_SCALE_X = 1;
    double TILE_SCALE_Y = 1;
    // Applied by the head-up display to its vertical offsets.
    double BOARD_UI_SCALE_RATIO = 1;

    // The touch area is one cell wider and taller than the board: points in that strip map to
    // row or column 7 and fail isValidPieceIndex.
    double BOARD_TOUCH_AREA_LIMIT_MIN_X = BOARD_LEFT_MARGIN - BOARD_CELL_WIDTH / 2;
    double BOARD_TOUCH_AREA_LIMIT_MIN_Y = BOARD_TOP_MARGIN - BOARD_CELL_HEIGHT / 2;
    double BOARD_TOUCH_AREA_LIMIT_MAX_X =
        BOARD_TOUCH_AREA_LIMIT_MIN_X + BOARD_ROWS * BOARD_CELL_WIDTH + BOARD_CELL_WIDTH;
    double BOARD_TOUCH_AREA_LIMIT_MAX_Y =
        BOARD_TOUCH_AREA_LIMIT_MIN_Y + BOARD_COLS * BOARD_CELL_HEIGHT + BOARD_CELL_HEIGHT;
    // Where pieces fall to when the board is cleared: one cell below the screen's bottom edge.
    double PIECE_OFF_SCREEN_BOTTOM_TARGET_Y = 712 / 2.0 + BOARD_CELL_HEIGHT;
};

// The height of a cell's tile picture at scale 1, and the least room the board leaves under its
// lowest tiles on the screen.
constexpr double BOARD_TILE_HEIGHT = 48;
constexpr double BOARD_BOTTOM_CLEARANCE = 4;

// The lowest edge of the board's tiles, from the screen's centre.
double boardBottom(const SwipeConstants& c);

// Picks the layout from the aspect ratio (taller than 1.6; exactly 1.5; anything else is the
// standard layout, or the 3:2 one where the standard board would not fit the screen's height)
// and derives the limits; viewableContentHeight is the height of the part of
// the content area that is on screen.
SwipeConstants makeSwipeConstants(double aspectRatio, double viewableContentHeight);

}  // namespace grimtrail
