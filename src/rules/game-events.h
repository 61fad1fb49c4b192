// What the rules report as a game goes on: the score, the objectives, the countdown, the
// announcements and the turns of the level flow. The level manager and the board controller
// send these at the moment things happen; the game scene's HUD, the sound, the music and the
// backgrounds listen, so the rules never call them. Each event says what happened, not how it
// is to be shown.
#pragma once
#include <string>

#include "kiv/event-dispatcher.h"
#include "platform/geometry.h"

namespace grimtrail {

// ---- score and objectives ----

// The game score now.
struct ScoreChanged {
    int score = 0;
};
// The number of the level being played.
struct LevelNumberChanged {
    int levelNo = 0;
};
// The mode of the game being set up, and how its progress meter behaves.
struct GameModeSet {
    int mode = 0;
    bool showMeter = true;
    bool sliderAtTarget = true;
};
// The mode asks for the collectible item slots: one per kind, or one for any kind.
struct CollectibleItemSlotsNeeded {
    bool anyItem = false;
};
// The mode asks for the attack score line.
struct AttackScoreNeeded {
    int mode = 0;
};
// The bones of one kind (1 to MAX_PIECES) still to collect.
struct CollectibleItemsChanged {
    int kind = 0;
    int remaining = 0;
};
// The items of any kind still to collect.
struct CollectibleItemAnyChanged {
    int remaining = 0;
};
// The figure the attack score line shows.
struct AttackScoreChanged {
    int score = 0;
};
// The level's progress, in percent.
struct ProgressChanged {
    double percent = 0;
};
struct ProgressMeterShown {
    bool shown = true;
};
// A destroyed piece counts towards the level's objective once it has flown to its counter
// (`anyItem`: the counter of any kind), which the level manager counts it after
// LevelManager::COLLECTION_FLIGHT_MS.
struct CollectionStarted {
    Point source;
    int value = 0;
    int count = 0;
    bool anyItem = false;
};
// The piece reached its counter and was counted.
struct CollectionLanded {
    int value = 0;
    int count = 0;
};
// Points a path earned, and where its last piece was.
struct PointsAwarded {
    int points = 0;
    Point at;
};
// Pieces went, by the player's path or by a special piece.
struct PiecesDestroyed {
    bool fromPlayer = false;
    int count = 0;
};
// A path took every like piece it could.
struct PerfectPath {};
// A bomb went off on the board.
struct BombExploded {};

// ---- the countdown ----

// The level's elapsed time and its limit, in whole seconds.
struct CountdownChanged {
    int elapsed = 0;
    int limit = 0;
};
// A second of the countdown went: `urgent` when little enough is left to warn the player.
struct CountdownTick {
    bool urgent = false;
};
// The countdown's warning stops: the level ended, its time ran out or froze.
struct CountdownSilenced {};
struct TimerFrozen {
    int seconds = 0;
};
struct TimerUnfrozen {};

// ---- announcements and the level flow ----

struct Announcement {
    std::string text;
};
// A game was set up and its first level is about to be laid.
struct GameSetUp {};
// The first level of a game is about to begin.
struct GetReady {};
// The level's start cue, a moment after "get ready".
struct LevelStartCue {};
// A level is starting (before its countdown runs) and has started (after).
struct LevelStarting {};
struct LevelStarted {};
// A fresh board was laid.
struct BoardFilled {};
// A level was completed: the first is sent as it begins, the second once it is reported.
struct LevelCompleting {};
struct LevelCleared {
    int levelNo = 0;
};
// The time ran out and the game is over.
struct GameOver {
    int score = 0;
};
// The game was left (for the menu, a retry or a new game).
struct GameEnded {};

class GameEventListener {
  public:
    virtual ~GameEventListener() = default;
    virtual void on(const ScoreChanged&) {}
    virtual void on(const LevelNumberChanged&) {}
    virtual void on(const GameModeSet&) {}
    virtual void on(const CollectibleItemSlotsNeeded&) {}
    virtual void on(const AttackScoreNeeded&) {}
    virtual void on(const CollectibleItemsChanged&) {}
    virtual void on(const CollectibleItemAnyChanged&) {}
    virtual void on(const AttackScoreChanged&) {}
    virtual void on(const ProgressChanged&) {}
    virtual void on(const ProgressMeterShown&) {}
    virtual void on(const CollectionStarted&) {}
    virtual void on(const CollectionLanded&) {}
    virtual void on(const PointsAwarded&) {}
    virtual void on(const PiecesDestroyed&) {}
    virtual void on(const PerfectPath&) {}
    virtual void on(const BombExploded&) {}
    virtual void on(const CountdownChanged&) {}
    virtual void on(const CountdownTick&) {}
    virtual void on(const CountdownSilenced&) {}
    virtual void on(const TimerFrozen&) {}
    virtual void on(const TimerUnfrozen&) {}
    virtual void on(const Announcement&) {}
    virtual void on(const GameSetUp&) {}
    virtual void on(const GetReady&) {}
    virtual void on(const LevelStartCue&) {}
    virtual void on(const LevelStarting&) {}
    virtual void on(const LevelStarted&) {}
    virtual void on(const BoardFilled&) {}
    virtual void on(const LevelCompleting&) {}
    virtual void on(const LevelCleared&) {}
    virtual void on(const GameOver&) {}
    virtual void on(const GameEnded&) {}
};

using GameEvents = EventDispatcher<GameEventListener>;

}  // namespace grimtrail
