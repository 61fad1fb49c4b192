#include "screens/tutorial.h"

#include <algorithm>
#include <string>

#include "board/swipe-utils.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "presentation/font.h"

namespace grimtrail {

namespace {

constexpr const char* kSwipeText = "Swipe along the arrow with your finger";
constexpr const char* kPowerUpText = "This is a power up. Double tap to use.";
constexpr const char* kLastText = "Continue swiping and matching to complete the level.";

// The script's entries: the first path, the second path, the power-up's cell.
constexpr int kFirstPath = 0;
constexpr int kSecondPath = 1;
constexpr int kPowerUp = 2;

}  // namespace

Tutorial::Tutorial(Game& game) : game_(game) {}

Tutorial::~Tutorial() {
    destroy();
    if (tutGroup) tutGroup->removeSelf();
}

void Tutorial::init(const std::shared_ptr<GroupObject>& parent, const TutorialInfo& script) {
    // A tutorial begun again on a fresh board (the last one was left unfinished) must not leave
    // the old step's picture on the screen.
    destroy();
    if (tutGroup) tutGroup->removeSelf();
    tutGroup = game_.engine.newGroup(parent.get());
    tutGroup->name = "tutorial";
    // Replacing the whole script also drops a power-up entry that `addInfo` appended during an
    // earlier run.
    tutInfo = script;
    step = 0;
    // Nothing is drawn here: step 0 with `waiting` set makes the first `start` show step 1.
    waiting = true;
    isShowing = true;
}

bool Tutorial::start() {
    // `step` is the last step shown, not the next one. With maxStep 4, the `start` after step 4
    // moves to 5, draws nothing and still returns true; the one after that returns false.
    if (step > maxStep) return false;
    // Step 3 points at the power-up that the second path makes. A quick player draws that path
    // while pieces of the last refill are still appearing, and the first of them to finish would
    // bring step 3 on before the power-up has landed; the power-up's own arrival asks again.
    const bool powerUpDue = step == kSecondPath + 1 && tutInfo.indices.size() <= kPowerUp;
    if (waiting && !powerUpDue) nextStep();
    return true;
}

void Tutorial::nextStep() {
    ++step;
    showTutForCurrentStep();
}

void Tutorial::showTutForCurrentStep() {
    // Cleared before the early return below, so further `start` calls leave the step alone until
    // `wait` is called.
    waiting = false;
    destroy();
    if (!tutGroup || step < 1 || step > 4) return;
    group = game_.engine.newGroup(tutGroup.get());
    group->name = "tutorial-step-" + std::to_string(step);

    // Step 4 also falls through to the power-up entry, but never looks it up.
    const int entry = step == 1 ? kFirstPath : step == 2 ? kSecondPath : kPowerUp;
    std::optional<std::vector<Point>> cells;
    if (step < 4) {
        // The first path has six cells, the second draws with its first six; the power-up one.
        const size_t needed = step == 3 ? 1 : 6;
        cells = positionsOf(cellsOf(entry));
        // An empty script entry yields an empty list rather than no list, so the size is checked
        // too. The drawing methods index the points without a check and rely on this test.
        if (!cells || cells->size() < needed) {
            game_.log.line("tutorial: step " + std::to_string(step) +
                           " has no cells on the board to show; only its text is shown");
            cells.reset();
        }
    }
    switch (step) {
        case 1:
            if (cells) drawFirstPath(*cells);
            drawBanner(kSwipeText);
            break;
        case 2:
            if (cells) drawSecondPath(*cells);
            drawBanner(kSwipeText);
            break;
        case 3:
            if (cells) drawPowerUp(cells->front());
            drawBanner(kPowerUpText);
            break;
        default: {
            const double W = game_.engine.content().viewableContentWidth();
            const double H = game_.engine.content().viewableContentHeight();
            darkRect(-W / 2, -H / 2, W / 2, H / 2);
            drawBanner(kLastText);
            break;
        }
    }
}

void Tutorial::wait() {
    waiting = true;
    destroy();
}

// Removes only the current step's picture. Both handles are reset, so a repeated call does nothing
// and `hideArrow` or `displayArrow` cannot reach an arrow that has left the screen.
void Tutorial::destroy() {
    if (group) group->removeSelf();
    group.reset();
    arrow.reset();
}

void Tutorial::done() {
    isShowing = false;
    if (tutGroup) tutGroup->removeSelf();
    tutGroup.reset();
}

bool Tutorial::checkRequireCount(int length) {
    if (step != 1 && step != 2) return false;
    const auto& cells = cellsOf(step == 1 ? kFirstPath : kSecondPath);
    // Only the number of cells is compared, not which cells were drawn. The empty test keeps a
    // length of 0 from matching an entry the script lacks.
    return !cells.empty() && static_cast<size_t>(length) == cells.size();
}

bool Tutorial::isValidTouch(double x, double y) {
    // Step 3 accepts a touch anywhere, while steps 1 and 2 accept only their path's cells; before
    // the first step and from step 4 on, every touch is refused.
    if (step == 3) return true;
    if (step != 1 && step != 2) return false;
    const double cw = game_.constants.BOARD_CELL_WIDTH;
    const double ch = game_.constants.BOARD_CELL_HEIGHT;
    const auto& cells = cellsOf(step == 1 ? kFirstPath : kSecondPath);
    return std::any_of(cells.begin(), cells.end(), [&](const TutorialCell& c) {
        const Point* p = game_.swipeUtils->getPiecePos(c.row, c.col);
        // A cell without a piece position is skipped, so the remaining cells of the path can still
        // accept the touch.
        return p && Kiv::isTouchAtObjectEx(cw, ch, p->x, p->y, x, y);
    });
}

// The entry's meaning comes from its position: after the two paths, the next one added lands at
// index 2, which step 3 reads as the power-up's cell.
void Tutorial::addInfo(const std::vector<TutorialCell>& cells) {
    tutInfo.indices.push_back(cells);
}

void Tutorial::hideArrow() {
    // Step 3's hand is not stored in `arrow`, so hiding and showing affect only the arrows of
    // steps 1 and 2.
    if (arrow) arrow->isVisible = false;
}

void Tutorial::displayArrow() {
    if (arrow) arrow->isVisible = true;
}

// ---- drawing ----

const std::vector<TutorialCell>& Tutorial::cellsOf(int entry) const {
    // Static because a reference to it is returned. References into the script should not be kept
    // across `addInfo`, which may move the entries.
    static const std::vector<TutorialCell> kNone;
    return entry < static_cast<int>(tutInfo.indices.size()) ? tutInfo.indices[entry] : kNone;
}

std::optional<std::vector<Point>> Tutorial::positionsOf(
    const std::vector<TutorialCell>& cells) const {
    std::vector<Point> out;
    for (const TutorialCell& c : cells) {
        const Point* p = game_.swipeUtils->getPiecePos(c.row, c.col);
        if (!p) return std::nullopt;
        out.push_back(*p);
    }
    return out;
}

// Two dark outlines that leave a band along the first path uncovered, with the six-cornered
// shape of each cell on both sides of the band.
void Tutorial::drawFirstPath(const std::vector<Point>& p) {
    const double W = game_.engine.content().viewableContentWidth();
    const double H = game_.engine.content().viewableContentHeight();
    const Point &p1 = p[0], &p2 = p[1], &p3 = p[2], &p4 = p[3], &p5 = p[4], &p6 = p[5];
    // Covers the area above and to the right of the path. Y grows downwards from the screen
    // centre, and a cell's corners lie at x ±26 on its middle line and at x ±12, y ±22 above and
    // below it.
    darkPolygon({{-W / 2, p1.y - 22},
                 {p1.x + 12, p1.y - 22},
                 {p1.x + 26, p1.y},
                 {p1.x + 12, p1.y + 22},
                 {p2.x + 26, p2.y},
                 {p2.x + 12, p2.y + 22},
                 {p3.x + 26, p3.y},
                 {p4.x + 12, p4.y - 22},
                 {p4.x + 26, p4.y},
                 {p5.x + 12, p5.y - 22},
                 {p5.x + 26, p5.y},
                 {p6.x + 12, p6.y - 22},
                 {p6.x + 26, p6.y},
                 {W / 2, p6.y},
                 {W / 2, -H / 2},
                 {-W / 2, -H / 2}});
    // Covers the area below and to the left. It meets the first outline at height p1.y - 22 on the
    // left edge and p6.y on the right edge, so the two neither overlap nor leave a gap there.
    darkPolygon({{p1.x - 12, p1.y - 22},
                 {p1.x - 26, p1.y},
                 {p1.x - 12, p1.y + 22},
                 {p2.x - 26, p2.y},
                 {p2.x - 12, p2.y + 22},
                 {p3.x - 26, p3.y},
                 {p3.x - 12, p3.y + 22},
                 {p4.x - 26, p4.y},
                 {p4.x - 12, p4.y + 22},
                 {p5.x - 26, p5.y},
                 {p5.x - 12, p5.y + 22},
                 {p6.x - 26, p6.y},
                 {p6.x - 12, p6.y + 22},
                 {p6.x + 12, p6.y + 22},
                 {p6.x + 26, p6.y},
                 {W / 2, p6.y},
                 {W / 2, H / 2},
                 {-W / 2, H / 2},
                 {-W / 2, p1.y - 22}});
    const SwipeConstants& k = game_.constants;
    showArrow("images/tutorial/arrow-1.png", 151 * k.PIECE_SCALE_X, 200 * k.PIECE_SCALE_Y,
              (p4.x + p5.x) / 2, (p1.y + p6.y) / 2);
}

// The second path's three columns stay open between two dark side bands, closed above and
// below by outlines that follow the path's top and bottom rows.
void Tutorial::drawSecondPath(const std::vector<Point>& q) {
    const double W = game_.engine.content().viewableContentWidth();
    const double H = game_.engine.content().viewableContentHeight();
    const SwipeConstants& k = game_.constants;
    const double cw = k.BOARD_CELL_WIDTH, ch = k.BOARD_CELL_HEIGHT;
    const Point &q1 = q[0], &q2 = q[1], &q3 = q[2], &q4 = q[3], &q5 = q[4], &q6 = q[5];
    // The points run left to right along the top row (q1 to q3) and back along the bottom row (q4
    // to q6), so q1 and q3 give the outer edges of the three columns.
    darkRect(-W / 2, -H / 2, q1.x - cw / 2, H / 2);
    darkRect(q3.x + cw / 2, -H / 2, W / 2, H / 2);
    // The middle corner sits 5 units further out than the outer ones, here and in the top outline,
    // so the opening is slightly taller at the middle column.
    darkPolygon({{q4.x + cw / 2, q4.y + ch / 2},
                 {q5.x, q5.y + ch / 2 + 5},
                 {q6.x - cw / 2, q6.y + ch / 2},
                 {q6.x - cw / 2, H / 2},
                 {q4.x + cw / 2, H / 2}});
    darkPolygon({{q1.x - cw / 2, q1.y - ch / 2},
                 {q2.x, q2.y - ch / 2 - 5},
                 {q3.x + cw / 2, q3.y - ch / 2},
                 {q3.x + cw / 2, -H / 2},
                 {q1.x - cw / 2, -H / 2}});
    showArrow("images/tutorial/arrow-2.png", 100 * k.PIECE_SCALE_X, 118 * k.PIECE_SCALE_Y, q2.x,
              (q2.y + q5.y) / 2);
}

// A six-cornered window around the power-up, and the hand that points at it.
void Tutorial::drawPowerUp(const Point& r) {
    const double W = game_.engine.content().viewableContentWidth();
    const double H = game_.engine.content().viewableContentHeight();
    darkPolygon({{r.x - 26, r.y},
                 {r.x - 12, r.y - 22},
                 {r.x + 12, r.y - 22},
                 {r.x + 26, r.y},
                 {W / 2, r.y},
                 {W / 2, -H / 2},
                 {-W / 2, -H / 2},
                 {-W / 2, r.y}});
    darkPolygon({{r.x - 26, r.y},
                 {r.x - 12, r.y + 22},
                 {r.x + 12, r.y + 22},
                 {r.x + 26, r.y},
                 {W / 2, r.y},
                 {W / 2, H / 2},
                 {-W / 2, H / 2},
                 {-W / 2, r.y}});
    constexpr double handW = 55, handH = 64;
    auto hand = game_.engine.newImageRect(group.get(), "images/tutorial/hand-1.png", handW, handH);
    hand->x = r.x + 30;
    hand->y = r.y + 30;
    // On a narrow screen a power-up in the last columns would have its hand past the edge: the
    // hand then points from the other side, mirrored, and never hangs below the screen.
    if (hand->x + handW / 2 > W / 2) {
        hand->x = r.x - 30;
        hand->xScale = -1;
    }
    hand->y = std::min(hand->y, H / 2 - handH / 2);
}

void Tutorial::drawBanner(const char* text) {
    const double W = game_.engine.content().viewableContentWidth();
    const double H = game_.engine.content().viewableContentHeight();
    darkRect(-W / 2, -H / 2, W / 2, -H / 2 + BANNER_HEIGHT);
    // Falls back to the font's file name when no font name is found.
    const std::string font = game_.gameFont->getFontName(FONT_FILE).value_or(FONT_FILE);
    auto label = game_.engine.newText(group.get(), text, 0, -H / 2 + BANNER_HEIGHT / 2, font,
                                      FONT_SIZE, W, TextAlign::Center);
    label->name = "tutorial-text";
}

void Tutorial::darkPolygon(std::vector<Point> corners) {
    // The engine places a polygon's outline around its bounding box's centre.
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    auto shape =
        game_.engine.newPolygon(group.get(), (x0 + x1) / 2, (y0 + y1) / 2, std::move(corners));
    shape->fill = {0, 0, 0, 1};
    shape->alpha = DARK_ALPHA;
}

// Takes edges and converts them to the centre and size the engine wants: left -160, top -240,
// right 160, bottom -200 becomes a 320 by 40 rectangle centred on (0, -220).
void Tutorial::darkRect(double left, double top, double right, double bottom) {
    auto shape = game_.engine.newRect(group.get(), (left + right) / 2, (top + bottom) / 2,
                                      right - left, bottom - top);
    shape->fill = {0, 0, 0, 1};
    shape->alpha = DARK_ALPHA;
}

void Tutorial::showArrow(const char* path, double w, double h, double x, double y) {
    auto image = game_.engine.newImageRect(group.get(), path, w, h);
    image->x = x;
    image->y = y;
    // The group already holds the image; this handle lets `hideArrow` and `displayArrow` switch it
    // without redrawing the step.
    arrow = image;
}

}  // namespace grimtrail
