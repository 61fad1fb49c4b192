// The level countdown (`timerManager`, also known as `levelTimer`): whole seconds counted down
// from the level's time limit, a freeze that holds the count for a number of ticks, and a report
// of every tick and of the end to an observer (the level manager). Every tick is a kivtimer call,
// so pausing the game holds the countdown with what was left of the second.
#pragma once
#include <optional>
#include <string>

#include "platform/timer.h"

namespace grimtrail {

class Game;

// The identifier the level timer passes back with every notification.
inline constexpr const char* LEVEL_TIMER_ID = "levelTimer";

// What the level timer reports to. Each notification carries the id the timer was given.
class LevelTimerObserver {
  public:
    virtual ~LevelTimerObserver() = default;

    // After every counted second, with floor(remaining / limit × 100).
    virtual void timerTick(const std::string& id, int remainingTimePercentage) = 0;
    // At the tick that brings the remaining time to 0.
    virtual void timerElapsed(const std::string& id) = 0;
    // At the tick that ends a freeze, while the timer still reads as frozen. The id is optional
    // because the controller also calls it, without one, when a game ends.
    virtual void unFreezeLevelTimer(std::optional<std::string> id) = 0;
};

class LevelTimer {
  public:
    explicit LevelTimer(Game& game);
    ~LevelTimer();
    LevelTimer(const LevelTimer&) = delete;
    LevelTimer& operator=(const LevelTimer&) = delete;

    LevelTimerObserver* observer = nullptr;
    std::string id;
    int time = 0;
    int remainingTime = 0;
    int remainingTimePercentage = 0;
    bool isFrozen = false;
    int freezeTime = 0;
    TimerHandle countdownTimer;

    // Neither stops a running countdown nor touches the freeze.
    void init(int limit, const std::string& timerId, LevelTimerObserver& timerObserver);
    // Runs a first, uncounted tick at once, which arms the next one a second later.
    void start();
    // Both cancel the pending tick and keep the remaining time: the part of a second that had
    // passed is lost when the countdown starts again.
    void stop();
    void pause();
    void freeze(int seconds);
    void unFreeze();
    // Not compared with the limit: a saved game may hold any remainder.
    void setRemainingTime(int seconds);
    int getRemainingTime() const { return remainingTime; }
    int getElapsedTime() const { return time - remainingTime; }

  private:
    void tick(bool firstTick);
    void armNextTick();

    Game& game_;
};

}  // namespace grimtrail
