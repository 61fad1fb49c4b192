#include "kiv/timer.h"

#include <memory>

namespace grimtrail {

namespace {

// What the firing routine of one call needs. The handle is held weakly: the platform timer owns
// the routine, and the routine must not keep its own timer alive.
struct DelayedCall {
    int firingsLeft = 1;
    std::weak_ptr<Timer> handle;
    std::function<void()> callback;
};

}  // namespace

KivTimer::KivTimer(TimerSystem& timers) : platformTimers_(timers) {}

KivTimer::~KivTimer() {
    cancelAll();
}

TimerHandle KivTimer::performWithDelay(double delayMs, std::function<void()> callback,
                                       int iterations) {
    auto call = std::make_shared<DelayedCall>();
    call->firingsLeft = iterations;
    call->callback = std::move(callback);
    TimerHandle handle = platformTimers_.performWithDelay(
        delayMs,
        [this, call] {
            // A repeating call counts down from 0 to -1, -2, ... and never leaves the registry
            // by itself. The last firing of a finite call leaves it before the callback runs,
            // so a pauseAll or cancelAll from that callback does not touch this call.
            --call->firingsLeft;
            if (call->firingsLeft == 0) timers_.remove(call->handle.lock());
            if (call->callback) call->callback();
        },
        iterations);
    call->handle = handle;
    timers_.add(handle);
    return handle;
}

void KivTimer::cancel(const TimerHandle& handle) {
    if (!handle) return;
    platformTimers_.cancel(handle);
    timers_.remove(handle);
}

void KivTimer::pause(const TimerHandle& handle) {
    if (!handle) return;
    platformTimers_.pause(handle);
}

void KivTimer::resume(const TimerHandle& handle) {
    if (!handle) return;
    platformTimers_.resume(handle);
}

void KivTimer::cancelAll() {
    while (TimerHandle handle = timers_.pop()) platformTimers_.cancel(handle);
}

TimerPause KivTimer::pauseAll() {
    std::vector<std::weak_ptr<Timer>> paused;
    timers_.iterate([&](int, const TimerHandle& h) {
        if (!h || h->isPaused() || h->isFinished()) return;
        platformTimers_.pause(h);
        paused.push_back(h);
    });
    return TimerPause(std::move(paused));
}

void KivTimer::resume(TimerPause token) {
    platformTimers_.resume(std::move(token));
}

void KivTimer::resumeAll() {
    timers_.iterate([this](int, const TimerHandle& h) { platformTimers_.resume(h); });
}

}  // namespace grimtrail
