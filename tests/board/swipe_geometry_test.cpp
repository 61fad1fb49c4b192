/*
 * Checks the board's layout numbers and the conversion between cells and screen points in both
 * directions. The screen's ratio selects one of three layouts, and SwipeUtils works out the cell
 * centres from the constants of that layout. The constants must therefore be in place before
 * setupBoardPosition runs, and positions are null until it has. The way back from a point can
 * yield a row or column off the board, so its result has to go through isValidPieceIndex.
 */
#include <gtest/gtest.h>

#include <limits>

#include "board/swipe-constants.h"
#include "board/swipe-utils.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

// A ratio and the layout expected for it. The tall layout starts above 1.6, which itself is still
// standard. The small layout belongs to 1.5 alone among these ratios: 1.5000001 and 1.33 on either
// side of it are both standard.
struct Variant {
    double ratio;
    double left, top, uiScale, pieceScale, cellW, cellH;
    double minX, maxX, minY, maxY;
};

// The three layouts and the ratios at their boundaries.
const Variant variants[] = {
    {1.61, -123, -100, 1.2, 1, 41.5, 48.5, -143.75, 188.25, -124.25, 263.75},
    {1.7778, -123, -100, 1.2, 1, 41.5, 48.5, -143.75, 188.25, -124.25, 263.75},
    {1.5, -109, -55, 1.2, 0.88, 36.52, 42.68, -127.26, 164.9, -76.34, 265.1},
    {1.6, -124, -84, 1, 1, 41.5, 48.5, -144.75, 187.25, -108.25, 279.75},
    {1.55, -124, -84, 1, 1, 41.5, 48.5, -144.75, 187.25, -108.25, 279.75},
    {1.5000001, -124, -84, 1, 1, 41.5, 48.5, -144.75, 187.25, -108.25, 279.75},
    {1.33, -124, -84, 1, 1, 41.5, 48.5, -144.75, 187.25, -108.25, 279.75},
};

TEST(boardConstants, VariantsAndTouchLimits) {
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.ratio);
        const SwipeConstants c = makeSwipeConstants(v.ratio, 600);
        EXPECT_EQ(c.BOARD_LEFT_MARGIN, v.left);
        EXPECT_EQ(c.BOARD_TOP_MARGIN, v.top);
        EXPECT_EQ(c.BOARD_UI_SCALE_RATIO, v.uiScale);
        EXPECT_EQ(c.PIECE_SCALE_X, v.pieceScale);
        EXPECT_EQ(c.PIECE_SCALE_Y, v.pieceScale);
        EXPECT_EQ(c.TILE_SCALE_X, v.pieceScale);
        EXPECT_EQ(c.TILE_SCALE_Y, v.pieceScale);
        // The small layout scales the cell with its pieces: 41.5 * 0.88 = 36.52 and 48.5 * 0.88 =
        // 42.68.
        EXPECT_DOUBLE_EQ(c.BOARD_CELL_WIDTH, v.cellW);
        EXPECT_DOUBLE_EQ(c.BOARD_CELL_HEIGHT, v.cellH);
        EXPECT_EQ(c.BOARD_CELL_ADJ, 3);
        // The limits lie half a cell before the first centre and seven and a half cells after it.
        // In the tall layout that is -123 - 20.75 = -143.75 and -123 + 311.25 = 188.25, one column
        // wider than the seven on the board.
        EXPECT_NEAR(c.BOARD_TOUCH_AREA_LIMIT_MIN_X, v.minX, 1e-9);
        EXPECT_NEAR(c.BOARD_TOUCH_AREA_LIMIT_MAX_X, v.maxX, 1e-9);
        EXPECT_NEAR(c.BOARD_TOUCH_AREA_LIMIT_MIN_Y, v.minY, 1e-9);
        EXPECT_NEAR(c.BOARD_TOUCH_AREA_LIMIT_MAX_Y, v.maxY, 1e-9);
        // Half of the 600 units of height, plus one cell, so the target lies a full cell past the
        // half-height.
        EXPECT_DOUBLE_EQ(c.PIECE_OFF_SCREEN_BOTTOM_TARGET_Y, 300 + v.cellH);
    }
}

TEST(boardConstants, GameTakesItsLayoutFromTheDevice) {
    DeviceConfig device;
    device.aspectRatio = 1.5;
    ContentArea content;
    content.contentWidth = 320;
    content.contentHeight = 570;
    content.screenWidth = 640;
    content.screenHeight = 960;  // 480 content units of it are on screen
    testing::TestGame t(1, device, content);
    EXPECT_EQ(t.game->constants.BOARD_LEFT_MARGIN, -109);
    // 320 content units over 640 screen units make a scale of 0.5, so 960 becomes 480 and its half
    // is 240. Using contentHeight would have given 285.
    EXPECT_DOUBLE_EQ(t.game->constants.PIECE_OFF_SCREEN_BOTTOM_TARGET_Y, 240 + 42.68);

    // The default device is a tall phone.
    testing::TestGame tall;
    EXPECT_EQ(tall.game->constants.BOARD_TOP_MARGIN, -100);
}

// utils refers to an object owned by t, so t has to be declared first: members are initialised in
// the order of their declaration.
struct boardGeometry : ::testing::Test {
    testing::TestGame t;
    SwipeUtils& utils = *t.game->swipeUtils;

    // Replacing the constants does not move the stored centres. The setup must follow, or the
    // positions would still be those of the previous layout.
    void useLayout(double ratio) {
        t.game->constants = makeSwipeConstants(ratio, 712);
        utils.setupBoardPosition();
    }
};

TEST_F(boardGeometry, PositionsInTheStandardLayout) {
    EXPECT_EQ(utils.getPiecePos(0, 0), nullptr);  // not set up yet
    useLayout(1.55);
    struct Case {
        int row, col;
        double x, y;
    };
    // Even columns sit lower by half a cell's width plus 3, here 41.5 / 2 + 3 = 23.75. Cell (6, 6)
    // therefore lies at -84 + 6 * 48.5 + 23.75 = 230.75, and (6, 1) without the shift at 207.
    const Case cases[] = {
        {0, 0, -124, -60.25}, {0, 1, -82.5, -84}, {6, 6, 125, 230.75}, {6, 1, -82.5, 207}};
    for (const Case& c : cases) {
        const Point* p = utils.getPiecePos(c.row, c.col);
        ASSERT_NE(p, nullptr);
        EXPECT_DOUBLE_EQ(p->x, c.x) << c.row << "," << c.col;
        EXPECT_DOUBLE_EQ(p->y, c.y) << c.row << "," << c.col;
    }
    // The record is shared, not made per call.
    EXPECT_EQ(utils.getPiecePos(2, 3), utils.getPiecePos(2, 3));
    EXPECT_EQ(utils.getPiecePos(7, 0), nullptr);
    EXPECT_EQ(utils.getPiecePos(0, -1), nullptr);
}

TEST_F(boardGeometry, SmallLayoutShiftsEvenColumnsByTheScaledHalfWidth) {
    useLayout(1.5);
    // 36.52 / 2 + 3 = 21.26: the width is scaled and the 3 is not.
    EXPECT_NEAR(utils.getPiecePos(0, 0)->y - utils.getPiecePos(0, 1)->y, 21.26, 1e-9);
    EXPECT_NEAR(utils.getPiecePos(6, 6)->x, -109 + 6 * 36.52, 1e-9);
}

// Runs all 49 cells in each layout, so the way back must undo the shift of the even columns as
// well as the margins and the scale.
TEST_F(boardGeometry, EveryCellCentreMapsBackToItsCell) {
    for (double ratio : {1.7778, 1.5, 1.55}) {
        useLayout(ratio);
        for (int r = 0; r < BOARD_ROWS; ++r) {
            for (int c = 0; c < BOARD_COLS; ++c) {
                const Point* p = utils.getPiecePos(r, c);
                const SwipeIndex i = utils.getPieceIndex(p->x, p->y);
                EXPECT_EQ(i.row, r) << ratio << ": " << r << "," << c;
                EXPECT_EQ(i.col, c) << ratio << ": " << r << "," << c;
                // The index made from a point belongs to no board, so neighbours can't be looked
                // up from it.
                EXPECT_EQ(i.engine, nullptr);
            }
        }
    }
}

TEST_F(boardGeometry, PointsInTheExtraStripOrBeyondTheCornerFailTheValidityTest) {
    useLayout(1.55);
    const SwipeConstants& k = t.game->constants;
    const double y = utils.getPiecePos(3, 3)->y;

    // Columns are counted from the left touch limit: this point is 321.25 units from it, and
    // 321.25 / 41.5 = 7.74 is cut to 7, one past the last column.
    const SwipeIndex right =
        utils.getPieceIndex(k.BOARD_TOUCH_AREA_LIMIT_MAX_X - k.BOARD_CELL_WIDTH / 2 + 10, y);
    EXPECT_EQ(right.col, 7);
    EXPECT_FALSE(SwipeUtils::isValidPieceIndex(right));

    // Column 3 has no shift, so the row is 387 / 48.5 = 7.98, cut to 7.
    const SwipeIndex below =
        utils.getPieceIndex(utils.getPiecePos(0, 3)->x, k.BOARD_TOUCH_AREA_LIMIT_MAX_Y - 1);
    EXPECT_EQ(below.row, 7);
    EXPECT_FALSE(SwipeUtils::isValidPieceIndex(below));

    // Distances are absolute: left of the corner mirrors to a non-negative column.
    const SwipeIndex left = utils.getPieceIndex(k.BOARD_TOUCH_AREA_LIMIT_MIN_X - 50, y);
    // 50 units to the left of the limit count as 50 to the right: 50 / 41.5 = 1.2, which is column
    // 1.
    EXPECT_EQ(left.col, 1);

    // Far or non-finite points (a hostile script, a broken driver) give a cell off the board,
    // never an overflowing conversion.
    for (double far : {1e300, -1e300, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(SwipeUtils::isValidPieceIndex(utils.getPieceIndex(far, y))) << far;
        // The same values are tried as y, since row and column are worked out from different
        // coordinates.
        EXPECT_FALSE(SwipeUtils::isValidPieceIndex(utils.getPieceIndex(y, far))) << far;
    }

    // The validity test needs nothing but row and col, so a bare record serves as well as a
    // SwipeIndex.
    struct Plain {
        int row, col;
    };
    const std::pair<Plain, bool> cases[] = {{{0, 0}, true},   {{6, 6}, true},  {{-1, 0}, false},
                                            {{0, -1}, false}, {{7, 0}, false}, {{0, 7}, false}};
    for (const auto& [index, valid] : cases) {
        EXPECT_EQ(SwipeUtils::isValidPieceIndex(index), valid) << index.row << "," << index.col;
    }
}

}  // namespace
}  // namespace grimtrail
