// Platform timers: delayed and repeating calls fired from the frame loop.
//
// Rules the game relies on:
// - a timer fires in the first frame whose time is at or after it is due, at most once per
//   frame, so a delay shorter than a frame fires on the next frame;
// - a repeating timer is re-armed from the frame in which it fired;
// - callbacks due in the same frame run in the order their timers were made;
// - pause keeps the time that was left, resume counts down from it;
// - a timer made inside a callback fires at the earliest in the next frame.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/pause-token.h"
#include "platform/registration.h"

namespace grimtrail {

class TimerSystem;

class Timer {
  public:
    bool isPaused() const { return paused_; }
    bool isFinished() const { return finished_; }
    // Firings still to come; negative for an endless timer.
    int remainingFirings() const { return iterations_ == 0 ? -1 : iterations_ - fired_; }

  private:
    friend class TimerSystem;
    uint64_t seq_ = 0;
    TimeUnits delay_ = 0;
    TimeUnits dueAt_ = 0;
    TimeUnits left_ = 0;  // while paused
    int iterations_ = 1;  // 0: endless
    int fired_ = 0;
    bool paused_ = false;
    bool finished_ = false;
    std::function<void()> callback_;
};

using TimerHandle = std::shared_ptr<Timer>;

class TimerSystem {
  public:
    // iterations: number of firings, 0 repeats until cancelled.
    TimerHandle performWithDelay(double delayMs, std::function<void()> callback,
                                 int iterations = 1);
    // The same call, cancelled when the returned handle goes: for a callback into an object
    // that may go while the engine runs on.
    Registration scopedDelay(double delayMs, std::function<void()> callback, int iterations = 1);
    void cancel(const TimerHandle& t);
    void pause(const TimerHandle& t);
    void resume(const TimerHandle& t);
    // Resumes what the token paused (kivtimer's pauseAll), skipping what has fired its last or
    // been cancelled since.
    void resume(TimerPause token);

    // Called by the frame loop with the time of the frame being run.
    void update(TimeUnits frameTime);
    // Sets the time new timers count from, before the first frame has run.
    void setNow(TimeUnits now) { now_ = now; }
    TimeUnits now() const { return now_; }

    size_t liveCount() const { return timers_.size(); }

  private:
    TimeUnits now_ = 0;
    uint64_t nextSeq_ = 1;
    std::vector<TimerHandle> timers_;  // in creation order
    std::vector<TimerHandle> due_;     // scratch
    RegistrarLife life_ = makeRegistrarLife();
};

}  // namespace grimtrail
