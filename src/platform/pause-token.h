// What one pauseAll() paused, so that resuming it resumes exactly that: not what was paused one by
// one before it, not what was made after it (a pause dialog's own transitions), and not what a
// later, nested pause holds. It holds its items weakly: one cancelled or finished meanwhile is
// skipped. Move-only, and resuming consumes it, so a pause is resumed once.
#pragma once
#include <memory>
#include <vector>

namespace grimtrail {

template <class T>
class PauseToken {
  public:
    PauseToken() = default;
    explicit PauseToken(std::vector<std::weak_ptr<T>> paused) : paused_(std::move(paused)) {}
    PauseToken(PauseToken&& other) noexcept : paused_(std::move(other.paused_)) {
        other.paused_.clear();
    }
    PauseToken& operator=(PauseToken&& other) noexcept {
        if (this != &other) {
            paused_ = std::move(other.paused_);
            other.paused_.clear();
        }
        return *this;
    }
    PauseToken(const PauseToken&) = delete;
    PauseToken& operator=(const PauseToken&) = delete;

    bool empty() const { return paused_.empty(); }
    size_t size() const { return paused_.size(); }
    const std::vector<std::weak_ptr<T>>& paused() const { return paused_; }

  private:
    std::vector<std::weak_ptr<T>> paused_;
};

class Transition;
class Timer;
using TransitionPause = PauseToken<Transition>;
using TimerPause = PauseToken<Timer>;

}  // namespace grimtrail
