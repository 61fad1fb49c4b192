#include "demos/board-bot.h"

#include <algorithm>

#include "board/swipe-cell.h"
#include "board/swipe-constants.h"
#include "board/swipe-engine.h"
#include "board/swipe-index.h"
#include "board/swipe-utils.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"

namespace grimtrail {

BoardBot::BoardBot(Game& game, BoardEngine& board, uint64_t seed)
    : game_(game), board_(board), rng_(seed) {}

BoardBot::~BoardBot() {
    stop();
}

void BoardBot::start() {
    if (!listener_) listener_ = game_.engine.addFrameListener([this] { step(); });
}

void BoardBot::stop() {
    if (listener_) game_.engine.removeFrameListener(listener_);
    listener_ = 0;
}

void BoardBot::step() {
    for (const auto& v : board_.checkInvariants()) {
        if (problems.size() >= 20) break;
        const std::string line =
            "at " + std::to_string(static_cast<long>(game_.engine.nowMs())) + " ms: " + v;
        problems.push_back(line);
        game_.log.line("bot: the board broke a rule " + line);
    }
    ++frame_;
    if (!planned_.empty()) {
        // Hand out the touches due now; they reach the board at the start of the next frame.
        while (!planned_.empty() && planned_.front().frame <= frame_) {
            const Planned p = planned_.front();
            planned_.erase(planned_.begin());
            game_.engine.input().queueTouch(p.phase, p.x, p.y);
        }
        if (planned_.empty()) checkTaken_ = true;
        return;
    }
    const bool ready = board_.isBoardReady(true);
    if (checkTaken_) {
        // The frame after the last touch: did the board take the path?
        checkTaken_ = false;
        destroyed += !ready;
    }
    busyFrames_ = ready ? 0 : busyFrames_ + 1;
    if (ready) plan();
}

void BoardBot::plan() {
    // Now and then a special piece, else a path.
    if (rng_.uniform(1, 4) == 1 && planSpecial()) return;
    if (planSwipe()) return;
    ++idleShuffles;  // no path found: the controller shuffles a board without moves
}

void BoardBot::touchAt(int frame, TouchPhase phase, int row, int col) {
    const Point* p = game_.swipeUtils->getPiecePos(row, col);
    if (!p) return;
    planned_.push_back(
        {frame_ + frame, phase, game_.kiv->centerPosX(p->x), game_.kiv->centerPosY(p->y)});
}

bool BoardBot::planSpecial() {
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            const auto cell = board_.cellAt(r, c);
            if (!cell || cell->value <= MAX_PIECES || cell->value == BLOCKED_VALUE) continue;
            // A double tap: two quick presses on the same spot.
            touchAt(1, TouchPhase::began, r, c);
            touchAt(4, TouchPhase::ended, r, c);
            touchAt(7, TouchPhase::began, r, c);
            touchAt(10, TouchPhase::ended, r, c);
            ++specials;
            return true;
        }
    }
    return false;
}

bool BoardBot::planSwipe() {
    const auto path = findPath(static_cast<size_t>(rng_.uniform(3, 12)));
    if (path.empty()) return false;
    int f = 1;
    touchAt(f, TouchPhase::began, path[0].first, path[0].second);
    for (size_t i = 1; i < path.size(); ++i)
        touchAt(f += 2, TouchPhase::moved, path[i].first, path[i].second);
    touchAt(f + 1, TouchPhase::ended, path.back().first, path.back().second);
    ++swipes;
    return true;
}

std::vector<std::pair<int, int>> BoardBot::findPath(size_t want) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        int r = static_cast<int>(rng_.uniform(0, BOARD_ROWS - 1));
        int c = static_cast<int>(rng_.uniform(0, BOARD_COLS - 1));
        const auto start = board_.cellAt(r, c);
        if (!start || start->value < 1 || start->value > MAX_PIECES) continue;
        const int value = start->value;
        std::vector<std::pair<int, int>> path{{r, c}};
        while (path.size() < want) {
            std::vector<std::pair<int, int>> next;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int nr = r + dr, nc = c + dc;
                    if (nr < 0 || nc < 0 || nr >= BOARD_ROWS || nc >= BOARD_COLS) continue;
                    if (!isNeighborCell(r, c, nr, nc) || board_.cellAt(nr, nc)->value != value)
                        continue;
                    if (std::find(path.begin(), path.end(), std::make_pair(nr, nc)) != path.end())
                        continue;
                    next.push_back({nr, nc});
                }
            }
            if (next.empty()) break;
            std::tie(r, c) =
                next[static_cast<size_t>(rng_.uniform(0, static_cast<int64_t>(next.size()) - 1))];
            path.push_back({r, c});
        }
        if (path.size() >= 3) return path;
    }
    return {};
}

}  // namespace grimtrail
