#include "demos/board-bot.h"

#include "board/swipe-engine.h"
#include "game/game.h"
#include "platform/engine.h"

namespace grimtrail {

BoardBot::BoardBot(Game& game, BoardEngine& board, uint64_t seed)
    : game_(game), board_(board), rng_(seed), finger_(game) {}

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
    if (finger_.busy()) {
        if (!finger_.step()) checkTaken_ = true;
        return;
    }
    finger_.step();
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
    // Now and then a special piece, else a path of a length drawn at random.
    BotCell special;
    if (rng_.uniform(1, 4) == 1 && findSpecialPiece(board_, special)) {
        finger_.doubleTap(special);
        ++specials;
        return;
    }
    const auto path = findLongPath(board_, rng_, static_cast<size_t>(rng_.uniform(3, 12)));
    if (path.empty()) {
        ++idleShuffles;  // no path found: the controller shuffles a board without moves
        return;
    }
    finger_.drag(path);
    ++swipes;
}

}  // namespace grimtrail
