// Transitions of x, y, xScale, yScale, rotation and alpha.
//
// A transition reads its start values when its delay ends, follows its scheduled times (so the
// first frame after the delay may already be part-way), and ends exactly on its end values in the
// first frame at or after its end, then calls its completion. cancel() never calls the
// completion. A transition whose target was removed (removeSelf) or freed ends silently.
// pauseAll() pauses the transitions running at that moment and returns them as a token; resuming
// the token resumes exactly those, so one made while they are paused (a dialog's own) runs and is
// never touched by that resume.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/easing.h"
#include "platform/pause-token.h"

namespace grimtrail {

class DisplayObject;

struct TransitionParams {
    std::optional<double> x, y, xScale, yScale, rotation, alpha;
    double time = 500;  // ms
    double delay = 0;   // ms
    Easing transition = Easing::linear;
    std::function<void()> onComplete;
};

class Transition {
  public:
    bool isPaused() const { return paused_; }
    bool isFinished() const { return finished_; }

  private:
    friend class TransitionManager;
    std::weak_ptr<DisplayObject> target_;
    TransitionParams p_;
    TimeUnits startAt_ = 0, endAt_ = 0, pausedAt_ = 0;
    bool started_ = false, paused_ = false, finished_ = false;
    double from_[6] = {};
};

using TransitionHandle = std::shared_ptr<Transition>;

class TransitionManager {
  public:
    TransitionHandle to(const std::shared_ptr<DisplayObject>& target, TransitionParams params);
    void cancel(const TransitionHandle& t);
    void pause(const TransitionHandle& t);
    void resume(const TransitionHandle& t);
    // Pauses every running transition (not those paused already) and returns what it paused.
    TransitionPause pauseAll();
    // Resumes what the token paused, skipping what has finished or been cancelled since.
    void resume(TransitionPause token);
    // Resumes every paused transition, also those paused one by one.
    void resumeAll();
    void cancelAll();
    // Cancels every transition of one object.
    void cancelFor(const DisplayObject* target);

    void update(TimeUnits frameTime);
    void setNow(TimeUnits now) { now_ = now; }

    size_t liveCount() const { return list_.size(); }

  private:
    void finish(const TransitionHandle& t);
    TimeUnits now_ = 0;
    std::vector<TransitionHandle> list_;
    std::vector<TransitionHandle> scratch_;
};

}  // namespace grimtrail
