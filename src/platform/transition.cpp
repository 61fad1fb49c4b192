/*
 * Moves up to six numeric properties of display objects along scheduled times. to() stores a
 * transition in list_ with absolute start and end times counted from now_, and update() advances
 * now_, writes the values for the frame and takes ended transitions off the list through finish().
 * Pausing leaves a transition in the list, and resuming shifts its schedule by the time it stood
 * still.
 */
#include "platform/transition.h"

#include <algorithm>

#include "platform/display.h"

namespace grimtrail {

namespace {
// The index order here must match goal(), because from_[i], field(i) and goal(i) are used together
// as one property.
double* field(DisplayObject& o, int i) {
    switch (i) {
        case 0:
            return &o.x;
        case 1:
            return &o.y;
        case 2:
            return &o.xScale;
        case 3:
            return &o.yScale;
        case 4:
            return &o.rotation;
        default:
            return &o.alpha;
    }
}
const std::optional<double>& goal(const TransitionParams& p, int i) {
    switch (i) {
        case 0:
            return p.x;
        case 1:
            return p.y;
        case 2:
            return p.xScale;
        case 3:
            return p.yScale;
        case 4:
            return p.rotation;
        default:
            return p.alpha;
    }
}
}  // namespace

TransitionHandle TransitionManager::to(const std::shared_ptr<DisplayObject>& target,
                                       TransitionParams params) {
    auto t = std::make_shared<Transition>();
    // The caller still gets a handle, already finished and never listed, so cancel, pause and
    // resume ignore it and onComplete does not run.
    if (!target || target->isRemoved()) {
        t->finished_ = true;
        return t;
    }
    t->target_ = target;
    t->p_ = std::move(params);
    // Negative delays and durations count as zero. At 1000 ms, a delay of 200 and a time of 500
    // give a start at 1200 and an end at 1700.
    t->startAt_ = now_ + msToUnits(std::max(0.0, t->p_.delay));
    t->endAt_ = t->startAt_ + msToUnits(std::max(0.0, t->p_.time));
    list_.push_back(t);
    return t;
}

void TransitionManager::finish(const TransitionHandle& t) {
    t->finished_ = true;
    auto it = std::find(list_.begin(), list_.end(), t);
    if (it != list_.end()) list_.erase(it);
}

void TransitionManager::cancel(const TransitionHandle& t) {
    if (!t || t->finished_) return;
    t->p_.onComplete = nullptr;
    finish(t);
}

void TransitionManager::pause(const TransitionHandle& t) {
    if (!t || t->finished_ || t->paused_) return;
    t->paused_ = true;
    t->pausedAt_ = now_;
}

void TransitionManager::resume(const TransitionHandle& t) {
    if (!t || t->finished_ || !t->paused_) return;
    t->paused_ = false;
    // Both ends move, so the time left is kept: a 0 to 500 ms run paused at 300 and resumed at
    // 1000 ends at 1200.
    const TimeUnits shift = now_ - t->pausedAt_;
    t->startAt_ += shift;
    t->endAt_ += shift;
}

TransitionPause TransitionManager::pauseAll() {
    std::vector<std::weak_ptr<Transition>> paused;
    for (auto& t : list_) {
        if (t->paused_) continue;
        pause(t);
        paused.push_back(t);
    }
    return TransitionPause(std::move(paused));
}

void TransitionManager::resume(TransitionPause token) {
    for (const auto& weak : token.paused()) resume(weak.lock());
}

void TransitionManager::resumeAll() {
    for (auto& t : list_) resume(t);
}

void TransitionManager::cancelAll() {
    // Cancelling erases from list_, so the loop walks a copy.
    for (auto& t : std::vector<TransitionHandle>(list_)) cancel(t);
}

void TransitionManager::cancelFor(const DisplayObject* target) {
    for (auto& t : std::vector<TransitionHandle>(list_)) {
        if (t->target_.lock().get() == target) cancel(t);
    }
}

void TransitionManager::update(TimeUnits frameTime) {
    now_ = frameTime;
    scratch_ = list_;  // completions may start or cancel transitions
    for (auto& t : scratch_) {
        // Checked at each turn, since an earlier completion in this same pass may have cancelled
        // or paused this one.
        if (t->finished_ || t->paused_) continue;
        auto target = t->target_.lock();
        if (!target || target->isRemoved()) {
            finish(t);  // silently: the object is gone
            continue;
        }
        if (frameTime < t->startAt_) continue;
        if (!t->started_) {
            t->started_ = true;
            for (int i = 0; i < 6; ++i) t->from_[i] = *field(*target, i);
        }
        const TimeUnits span = t->endAt_ - t->startAt_;
        const bool done = frameTime >= t->endAt_;
        // With a zero span, done is already true here, so the division is never reached.
        const double k = done || span <= 0
                             ? 1.0
                             : ease(t->p_.transition, static_cast<double>(frameTime - t->startAt_) /
                                                          static_cast<double>(span));
        for (int i = 0; i < 6; ++i) {
            const auto& g = goal(t->p_, i);
            if (!g) continue;
            *field(*target, i) = done ? *g : t->from_[i] + (*g - t->from_[i]) * k;
        }
        if (done) {
            // The callback is taken out and the transition delisted first, so the callback sees it
            // as finished and can start another, which first runs in the next update.
            auto cb = std::move(t->p_.onComplete);
            finish(t);
            if (cb) cb();
        }
    }
    scratch_.clear();
}

}  // namespace grimtrail
