// What lives for one game scene's play (`game.session`): the score, the level's points, the
// objectives, the countdown, the level sequence's place in the game, the controller's state
// between the board's reports, and the game's pause. The game scene begins it when it is made
// and ends it when it goes, so that a second game starts from nothing of the first, and nothing
// of a game left mid-way is left to fire. The level manager and the controller live as long as
// the Game and act on the session of the moment; outside a game there is none.
#pragma once
#include <memory>
#include <vector>

#include "platform/pause-token.h"
#include "platform/timer.h"
#include "platform/transition.h"
#include "rules/collectible-item-manager.h"
#include "rules/level-timer.h"
#include "rules/points-manager.h"
#include "rules/score-manager.h"
#include "rules/score-panic-manager.h"

namespace grimtrail {

class DisplayObject;
class Game;
class KivTimer;
class TransitionManager;

class GameSession {
  public:
    GameSession(Game& game, TransitionManager& transitions, KivTimer& kivtimer);
    // Cancels what the session still has pending: its calls, its countdown, the flights of
    // its pending collections.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    ScoreManager scoreManager;
    PointsManager pointsManager;
    CollectibleItemManager collectibleItemManager;
    ScorePanicManager scorePanicManager;
    LevelTimer levelTimer;
    // The level timer's other name: one countdown known as both.
    LevelTimer& timerManager = levelTimer;

    // The level sequence's place in the game.
    int levelNo = 0;
    bool gameOver = false;
    // The level's objective is met and its level-up has begun, until the next level starts.
    bool levelCompleted = false;
    // The countdown's remainder taken back from a saved game, for the level's start.
    int remainingTime = 0;
    // A level has begun in this session: the next ones start without "GET READY!".
    bool gameStarted = false;
    TimerHandle levelStartSoundTimer;
    TimerHandle gameOverDialogTimer;
    // A pending collection runs as a transition of the game's own, so that it keeps the clock of
    // the flight the scene shows: paused with the game's transitions, cancelled with them, and
    // landing in the same frame and order as the flare. The carrier is never drawn.
    struct PendingCollection {
        std::shared_ptr<DisplayObject> carrier;
        TransitionHandle flight;
    };
    std::vector<PendingCollection> pendingCollections;

    // The controller's state between the board's reports.
    // From a loadGame of a running game until its level is continued.
    bool isLoadingGame = false;
    // The level timer is held by a "NO MOVES!" pause until the shuffle answers.
    bool noMovesPause = false;
    // The game-over step has run for the last time-up.
    bool gameOverReported = false;

    // The game's pause: every transition and every registered delayed call, together. Each
    // pause keeps what it paused, so that the resume resumes exactly that and nothing made
    // meanwhile (a dialog's own transitions); a second pause before the resume adds its own.
    void pauseGame();
    void resumeGame();
    bool isPaused() const { return !pausedTransitions_.empty() || !pausedTimers_.empty(); }

  private:
    TransitionManager& transitions_;
    KivTimer& kivtimer_;
    std::vector<TransitionPause> pausedTransitions_;
    std::vector<TimerPause> pausedTimers_;
};

}  // namespace grimtrail
