/*
 * Keeps live timers in one list and fires them from update, which gathers the due ones before
 * running any callback. Times are measured against now_, which changes only in update and setNow,
 * so a delay set between frames counts from the last frame. A timer leaves the list when cancelled
 * or just before its last callback.
 */
#include "platform/timer.h"

#include <algorithm>

namespace grimtrail {

TimerHandle TimerSystem::performWithDelay(double delayMs, std::function<void()> callback,
                                          int iterations) {
    auto t = std::make_shared<Timer>();
    t->seq_ = nextSeq_++;
    t->delay_ = std::max<TimeUnits>(0, msToUnits(delayMs));
    t->dueAt_ = now_ + t->delay_;
    t->iterations_ = std::max(0, iterations);
    t->callback_ = std::move(callback);
    timers_.push_back(t);
    return t;
}

Registration TimerSystem::scopedDelay(double delayMs, std::function<void()> callback,
                                      int iterations) {
    TimerHandle t = performWithDelay(delayMs, std::move(callback), iterations);
    return Registration(life_, [this, t] { cancel(t); });
}

void TimerSystem::cancel(const TimerHandle& t) {
    if (!t || t->finished_) return;
    t->finished_ = true;
    t->callback_ = nullptr;
    auto it = std::find(timers_.begin(), timers_.end(), t);
    if (it != timers_.end()) timers_.erase(it);
}

void TimerSystem::pause(const TimerHandle& t) {
    if (!t || t->finished_ || t->paused_) return;
    t->paused_ = true;
    // Due at 100 and paused at 70 leaves 30, so a resume at 200 makes it due at 230.
    t->left_ = std::max<TimeUnits>(0, t->dueAt_ - now_);
}

void TimerSystem::resume(const TimerHandle& t) {
    if (!t || t->finished_ || !t->paused_) return;
    t->paused_ = false;
    t->dueAt_ = now_ + t->left_;
}

void TimerSystem::resume(TimerPause token) {
    // A timer already destroyed locks to null, which resume ignores.
    for (const auto& weak : token.paused()) resume(weak.lock());
}

void TimerSystem::update(TimeUnits frameTime) {
    now_ = frameTime;
    due_.clear();
    // Callbacks may add to or erase from timers_, so they run from this separate list, which also
    // keeps cancelled timers alive meanwhile.
    for (const auto& t : timers_) {
        if (!t->paused_ && t->dueAt_ <= frameTime) due_.push_back(t);
    }
    // timers_ is in creation order already, so due_ is too.
    for (const auto& t : due_) {
        // An earlier callback of this frame may have cancelled or paused it.
        if (t->finished_ || t->paused_) continue;
        ++t->fired_;
        const bool last = t->iterations_ != 0 && t->fired_ >= t->iterations_;
        auto callback = t->callback_;  // the callback may cancel its own timer
        if (last) {
            t->finished_ = true;
            t->callback_ = nullptr;
            auto it = std::find(timers_.begin(), timers_.end(), t);
            if (it != timers_.end()) timers_.erase(it);
        } else {
            // Re-armed before the callback, so a pause inside it stores the full delay.
            t->dueAt_ = frameTime + t->delay_;
        }
        if (callback) callback();
    }
    due_.clear();
}

}  // namespace grimtrail
