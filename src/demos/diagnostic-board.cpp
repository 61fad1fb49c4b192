/*
 * Draws the board as a grid of hexagons and highlights the one under the finger. create builds the
 * cells row by row and adds a touch listener, which passes presses and moves on to touch. That
 * method turns the point into a row and column, refills the cells and updates the label. destroy
 * takes the listener off again, because it holds a pointer to the scene.
 */
#include "demos/diagnostic-board.h"

#include <cmath>
#include <string>

#include "board/swipe-constants.h"
#include "board/swipe-utils.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"

namespace grimtrail {

namespace {
// A flat-topped hexagon that spans one column step across and one cell down.
std::vector<Point> hexagon(double cellW, double cellH) {
    // The corners lie one radius from the centre across. With a cell width of 60, r is 40: the top
    // edge ends at x 20, and the next column, centred at 60, has its left corner at 60 - 40 = 20
    // as well, so the outlines meet.
    const double r = cellW / 1.5;  // neighbouring columns are 1.5 radii apart
    const double h = cellH / 2;
    return {{-r, 0}, {-r / 2, -h}, {r / 2, -h}, {r, 0}, {r / 2, h}, {-r / 2, h}};
}
}  // namespace

void DiagnosticBoardScene::create(const SceneParams&) {
    Engine& e = game_.engine;
    auto& c = game_.constants;
    const auto& content = e.content();
    auto bg = e.newRect(&view(), content.contentWidth / 2.0, content.contentHeight / 2.0,
                        content.contentWidth, content.contentHeight);
    bg->fill = {0.10, 0.07, 0.16, 1};
    bg->gradientBottom = Color{0.02, 0.02, 0.05, 1};

    auto board = e.newGroup(&view());
    game_.kiv->setPos(board.get(), 0, 0);
    game_.swipeUtils->setupBoardPosition();
    const auto shape = hexagon(c.BOARD_CELL_WIDTH, c.BOARD_CELL_HEIGHT);
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLS; ++col) {
            const Point* p = game_.swipeUtils->getPiecePos(row, col);
            auto hex = e.newPolygon(board.get(), p->x, p->y, shape);
            hex->fill = kCellFill;
            hex->strokeWidth = 1.5;
            hex->stroke = {0.85, 0.8, 1.0, 1};
            hex->name = "cell " + std::to_string(row) + "," + std::to_string(col);
            // touch finds a cell again by row * BOARD_COLS + col, so this order of rows and
            // columns must stay.
            cells_.push_back(hex);
        }
    }
    label_ = e.newText(&view(), "touch a cell", content.contentWidth / 2.0,
                       (content.contentHeight - content.viewableContentHeight()) / 2 + 40,
                       "Ghostwriter", 18, 0, TextAlign::Center);
    label_->setFillColor(0.9, 0.85, 1.0);
    // Moves count as well as presses, so the highlight follows a sliding finger. A release is not
    // handled and leaves the last cell lit.
    listener_ = e.input().addTouchListener([this](const TouchEvent& ev) {
        if (ev.phase == TouchPhase::began || ev.phase == TouchPhase::moved)
            return touch(ev.x, ev.y);
        return false;
    });
}

bool DiagnosticBoardScene::touch(double contentX, double contentY) {
    auto& c = game_.constants;
    const double x = game_.kiv->convertTouchPosX(contentX);
    const double y = game_.kiv->convertTouchPosY(contentY);
    // Stays -1, -1 when the point is outside the limits or the index found is not valid; both
    // count as outside the board.
    int row = -1, col = -1;
    if (x >= c.BOARD_TOUCH_AREA_LIMIT_MIN_X && x <= c.BOARD_TOUCH_AREA_LIMIT_MAX_X &&
        y >= c.BOARD_TOUCH_AREA_LIMIT_MIN_Y && y <= c.BOARD_TOUCH_AREA_LIMIT_MAX_Y) {
        const SwipeIndex idx = game_.swipeUtils->getPieceIndex(x, y);
        if (SwipeUtils::isValidPieceIndex(idx)) {
            row = idx.row;
            col = idx.col;
        }
    }
    selRow_ = row;
    selCol_ = col;
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
        // For -1, -1 the sum is negative and equals no i, so every cell goes back to the plain
        // fill.
        cells_[i]->fill = (i == row * BOARD_COLS + col) ? kSelectedFill : kCellFill;
    }
    label_->setText(row < 0 ? "outside the board"
                            : "row " + std::to_string(row) + ", column " + std::to_string(col));
    // The listener returns this as its own result: true for a touch on a cell, false for one
    // outside.
    return row >= 0;
}

void DiagnosticBoardScene::destroy() {
    // Zero stands for no listener, so a second call, or one before create, removes nothing.
    if (listener_) game_.engine.input().removeListener(listener_);
    listener_ = 0;
}

}  // namespace grimtrail
