/*
 * Chooses moves on a board and turns them into timed touches. findLongPath runs a depth-first
 * search from each selectable cell in random order, with a shared best path and a limited number
 * of steps. findSpecialPiece is a plain scan. BotFinger keeps a queue of touches stamped with
 * frame numbers, which its step hands to the engine's input; a caller plans a gesture, then calls
 * step once per frame until busy turns false.
 */
#include "demos/bot-moves.h"

#include <algorithm>
#include <array>

#include "board/swipe-cell.h"
#include "board/swipe-constants.h"
#include "board/swipe-engine.h"
#include "board/swipe-utils.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"

namespace grimtrail {

namespace {

// The null test comes first because cellAt may give no cell. A frozen piece or one already being
// selected cannot join a path.
bool selectable(const SwipeCellPtr& cell) {
    return cell && cell->isReady() && cell->value >= 1 &&
           BoardEngine::canSelectValue(cell->value) && !cell->isContainFrozenPiece() &&
           !cell->isSelecting;
}

// A depth-first search over the like neighbours of a start, keeping the path of most worth.
struct PathSearch {
    // visit restores path, pathWorth and used before it returns, so one object serves start after
    // start while best and bestWorth carry over. The board and worth references must outlive the
    // search.
    const BoardEngine& board;
    const CellWorth& worth;
    size_t maxLength;
    int budget;
    std::vector<BotCell> path, best;
    double pathWorth = 0, bestWorth = 0;
    std::array<std::array<bool, BOARD_COLS>, BOARD_ROWS> used{};

    double worthOf(const SwipeCell& cell) const { return worth ? worth(cell) : 1.0; }

    void visit(int r, int c, int value) {
        // Each call costs one step and is refused before anything is pushed, so an exhausted
        // budget unwinds without leaving marks behind.
        if (budget-- <= 0) return;
        const auto cell = board.cellAt(r, c);
        used[r][c] = true;
        path.push_back({r, c});
        pathWorth += worthOf(*cell);
        // The strict comparison keeps the first of several equal paths. As bestWorth starts at 0,
        // a path whose total is zero or negative is not taken.
        if (path.size() >= 3 && pathWorth > bestWorth) {
            best = path;
            bestWorth = pathWorth;
        }
        if (path.size() < maxLength) {
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int nr = r + dr, nc = c + dc;
                    if (nr < 0 || nc < 0 || nr >= BOARD_ROWS || nc >= BOARD_COLS) continue;
                    // The loops offer the 3 by 3 block around the cell; its centre is already
                    // marked used, and isNeighborCell rejects the corners that do not touch on
                    // this grid.
                    if (used[nr][nc] || !isNeighborCell(r, c, nr, nc)) continue;
                    const auto next = board.cellAt(nr, nc);
                    if (!selectable(next) || next->value != value) continue;
                    visit(nr, nc, value);
                }
            }
        }
        // Calls worth a second time for the same cell, so it must give the same answer during a
        // search or the running total drifts.
        pathWorth -= worthOf(*cell);
        path.pop_back();
        used[r][c] = false;
    }
};

}  // namespace

std::vector<BotCell> findLongPath(const BoardEngine& board, Random& rng, size_t maxLength,
                                  const CellWorth& worth, int budget) {
    std::vector<BotCell> starts;
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            if (selectable(board.cellAt(r, c))) starts.push_back({r, c});
        }
    }
    // A shuffle of the starts, so that equal paths are taken from all over the board.
    for (size_t i = starts.size(); i > 1; --i) {
        const auto j = static_cast<size_t>(rng.uniform(0, static_cast<int64_t>(i) - 1));
        std::swap(starts[i - 1], starts[j]);
    }
    // A limit below 3 is raised to 3, since shorter paths are not recorded.
    PathSearch search{board, worth, std::max<size_t>(maxLength, 3), 0, {}, {}, 0, 0, {}};
    // Every start gets a share of the budget, so that one rich start cannot use it all.
    const int share = std::max(1, budget / std::max<int>(1, static_cast<int>(starts.size())));
    for (const BotCell& s : starts) {
        search.budget = share;
        search.visit(s.row, s.col, board.cellAt(s.row, s.col)->value);
        // When each cell counts 1, a path of full length cannot be beaten. With a worth function a
        // later path of the same length may still be better, so the search goes on.
        if (search.best.size() >= search.maxLength && !worth) break;
    }
    return search.best;
}

bool findSpecialPiece(const BoardEngine& board, BotCell& found) {
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            const auto cell = board.cellAt(r, c);
            if (!cell || !cell->isReady() || cell->value <= MAX_PIECES ||
                cell->value == BLOCKED_VALUE || cell->isContainFrozenPiece())
                continue;
            found = {r, c};
            return true;
        }
    }
    return false;
}

bool BotFinger::step() {
    ++frame_;
    // Touches queued now reach the game at the start of the next frame.
    while (!planned_.empty() && planned_.front().frame <= frame_) {
        const Planned p = planned_.front();
        planned_.erase(planned_.begin());
        game_.engine.input().queueTouch(p.phase, p.x, p.y);
    }
    return !planned_.empty();
}

void BotFinger::touchAt(int frame, TouchPhase phase, double x, double y) {
    // Stored as an absolute frame: 4 frames ahead at frame 100 is 104.
    planned_.push_back({frame_ + frame, phase, x, y});
}

void BotFinger::touchCell(int frame, TouchPhase phase, const BotCell& cell) {
    const Point* p = game_.swipeUtils->getPiecePos(cell.row, cell.col);
    // A cell without a position adds no touch, so the gesture goes on without that point.
    if (!p) return;
    touchAt(frame, phase, game_.kiv->centerPosX(p->x), game_.kiv->centerPosY(p->y));
}

void BotFinger::drag(const std::vector<BotCell>& path) {
    if (path.empty()) return;
    int f = 1;
    touchCell(f, TouchPhase::began, path.front());
    // A path of three cells presses at frame 1, moves at 3 and 5, and releases at 6.
    for (size_t i = 1; i < path.size(); ++i) touchCell(f += 2, TouchPhase::moved, path[i]);
    touchCell(f + 1, TouchPhase::ended, path.back());
}

void BotFinger::tap(double x, double y) {
    touchAt(1, TouchPhase::began, x, y);
    touchAt(4, TouchPhase::ended, x, y);
}

void BotFinger::doubleTap(const BotCell& cell) {
    touchCell(1, TouchPhase::began, cell);
    touchCell(4, TouchPhase::ended, cell);
    touchCell(7, TouchPhase::began, cell);
    touchCell(10, TouchPhase::ended, cell);
}

}  // namespace grimtrail
