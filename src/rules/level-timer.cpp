#include "rules/level-timer.h"

#include <cmath>

#include "game/game.h"
#include "kiv/timer.h"

namespace grimtrail {

namespace {
constexpr double TICK_MS = 1000;
}

LevelTimer::LevelTimer(Game& game) : game_(game) {}

LevelTimer::~LevelTimer() {
    game_.kivtimer->cancel(countdownTimer);
}

void LevelTimer::init(int limit, const std::string& timerId, LevelTimerObserver& timerObserver) {
    time = limit;
    id = timerId;
    observer = &timerObserver;
    remainingTime = limit;
}

void LevelTimer::start() {
    tick(true);
}

void LevelTimer::stop() {
    game_.kivtimer->cancel(countdownTimer);
    countdownTimer.reset();
}

void LevelTimer::pause() {
    stop();
}

void LevelTimer::freeze(int seconds) {
    freezeTime = seconds;
    isFrozen = true;
}

void LevelTimer::unFreeze() {
    freezeTime = 0;
    isFrozen = false;
}

void LevelTimer::setRemainingTime(int seconds) {
    remainingTime = seconds;
}

void LevelTimer::armNextTick() {
    countdownTimer = game_.kivtimer->performWithDelay(TICK_MS, [this] { tick(false); });
}

void LevelTimer::tick(bool firstTick) {
    stop();
    if (isFrozen) {
        if (freezeTime > 0) {
            --freezeTime;
        } else {
            // The observer still sees the timer frozen while it handles the thaw: the HUD plays
            // its thaw effect only for a frozen clock.
            if (observer) observer->unFreezeLevelTimer(id);
            isFrozen = false;
        }
        armNextTick();
        return;
    }
    if (!firstTick) {
        --remainingTime;
        // A limit of 0 would divide by zero; such a countdown has nothing left to show.
        remainingTimePercentage =
            time > 0 ? static_cast<int>(std::floor(static_cast<double>(remainingTime) / time * 100))
                     : 0;
        if (observer) observer->timerTick(id, remainingTimePercentage);
        if (remainingTime <= 0) {
            stop();
            if (observer) observer->timerElapsed(id);
            return;
        }
    }
    armNextTick();
}

}  // namespace grimtrail
