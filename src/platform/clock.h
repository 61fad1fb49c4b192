// Time in the engine. Everything counts in whole units of 1/60 ms, so one frame at 60 frames
// per second is exactly 1000 units and delays given in milliseconds land on exact frames.
#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

namespace grimtrail {

using TimeUnits = int64_t;
constexpr TimeUnits UNITS_PER_MS = 60;
constexpr TimeUnits UNITS_PER_FRAME = 1000;

constexpr TimeUnits msToUnits(double ms) {
    return static_cast<TimeUnits>(ms * UNITS_PER_MS + (ms >= 0 ? 0.5 : -0.5));
}
constexpr double unitsToMs(TimeUnits u) {
    return static_cast<double>(u) / UNITS_PER_MS;
}

class FrameClock {
  public:
    virtual ~FrameClock() = default;
    // The time of the frame that is about to run.
    virtual TimeUnits nextFrameTime() = 0;
    virtual bool isVirtual() const = 0;
};

// Headless runs and tests: every frame is exactly one frame later, as fast as the CPU allows.
class VirtualClock : public FrameClock {
  public:
    TimeUnits nextFrameTime() override { return (frame_++) * UNITS_PER_FRAME; }
    bool isVirtual() const override { return true; }

  private:
    int64_t frame_ = 0;
};

// A replay: the frame times a run had, one after another, on a virtual clock; past the last one
// every frame is one frame later.
class PlaybackClock : public FrameClock {
  public:
    explicit PlaybackClock(std::vector<TimeUnits> frameTimes) : times_(std::move(frameTimes)) {}
    TimeUnits nextFrameTime() override {
        if (next_ < times_.size()) return last_ = times_[next_++];
        return last_ += UNITS_PER_FRAME;
    }
    bool isVirtual() const override { return true; }

  private:
    std::vector<TimeUnits> times_;
    size_t next_ = 0;
    TimeUnits last_ = -UNITS_PER_FRAME;
};

// The window: wall-clock time since the clock was made, less the time spent suspended.
class RealClock : public FrameClock {
  public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    TimeUnits nextFrameTime() override;
    bool isVirtual() const override { return false; }
    // While suspended no game time passes: the time between suspend and resume is dropped.
    void suspend();
    void resume();

  private:
    TimeUnits raw() const;
    std::chrono::steady_clock::time_point start_;
    TimeUnits dropped_ = 0;
    TimeUnits suspendedAt_ = -1;
    TimeUnits last_ = 0;
};

}  // namespace grimtrail
