// Delayed and repeating calls kept in one registry (`kivtimer`), so that the game can pause,
// resume or cancel every pending step of play at once. Platform timers made directly on the
// engine are outside the registry and untouched by the *All operations.
#pragma once
#include <functional>

#include "kiv/kiv-list.h"
#include "platform/timer.h"

namespace grimtrail {

class KivTimer {
  public:
    explicit KivTimer(TimerSystem& timers);
    // Cancels what is still registered, so no call outlives the game that made it.
    ~KivTimer();
    KivTimer(const KivTimer&) = delete;
    KivTimer& operator=(const KivTimer&) = delete;

    // iterations: the number of firings; 0 (or less) repeats until cancelled. The callback may
    // be empty. Returns the platform timer's handle, which is also the registry entry.
    TimerHandle performWithDelay(double delayMs, std::function<void()> callback,
                                 int iterations = 1);
    // Each of these ignores an empty handle; cancelling a finished call is harmless.
    void cancel(const TimerHandle& handle);
    void pause(const TimerHandle& handle);
    void resume(const TimerHandle& handle);

    // Stops the registered calls one by one from the end until the registry is empty.
    void cancelAll();
    // Pauses every registered call that runs, in registration order, and returns what it paused;
    // resume(token) resumes exactly those, so calls made meanwhile are not touched.
    TimerPause pauseAll();
    void resume(TimerPause token);
    // Resumes every registered call, in registration order, also one paused on its own.
    void resumeAll();

    int registrySize() const { return timers_.length(); }
    bool isRegistered(const TimerHandle& handle) const { return timers_.indexOf(handle) != 0; }

  private:
    TimerSystem& platformTimers_;
    KIVList<TimerHandle> timers_;
};

}  // namespace grimtrail
