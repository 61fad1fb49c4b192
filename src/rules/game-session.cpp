/*
 * Ends a session by cancelling the delayed calls and flights it still holds, and halts or
 * continues the whole game by stacking pause tokens that one resume hands back together.
 */
#include "rules/game-session.h"

#include "kiv/timer.h"
#include "platform/display.h"

namespace grimtrail {

GameSession::GameSession(Game& game, TransitionManager& transitions, KivTimer& kivtimer)
    : pointsManager(game), levelTimer(game), transitions_(transitions), kivtimer_(kivtimer) {}

GameSession::~GameSession() {
    kivtimer_.cancel(levelStartSoundTimer);
    kivtimer_.cancel(gameOverDialogTimer);
    for (const PendingCollection& pending : pendingCollections)
        if (pending.flight) transitions_.cancel(pending.flight);
}

void GameSession::pauseGame() {
    pausedTransitions_.push_back(transitions_.pauseAll());
    pausedTimers_.push_back(kivtimer_.pauseAll());
}

void GameSession::resumeGame() {
    // The loops leave moved-from tokens behind; the clears below drop them and turn isPaused
    // false.
    for (auto& token : pausedTransitions_) transitions_.resume(std::move(token));
    for (auto& token : pausedTimers_) kivtimer_.resume(std::move(token));
    pausedTransitions_.clear();
    pausedTimers_.clear();
}

}  // namespace grimtrail
