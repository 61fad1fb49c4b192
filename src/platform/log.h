// The game's log: one line per event worth telling, echoed to stderr and kept for tests.
#pragma once
#include <deque>
#include <functional>
#include <string>

namespace grimtrail {

class Log {
  public:
    explicit Log(bool echo = true) : echo_(echo) {}

    void line(const std::string& text);
    void setEcho(bool echo) { echo_ = echo; }

    // The most recent lines (at most kKeep), oldest first.
    const std::deque<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    void clear() { lines_.clear(); }

    // Sees every line once it is kept (the analytics client reports the game's errors from
    // here); one watcher at a time, and an empty one removes it.
    void setWatcher(std::function<void(const std::string&)> watcher) {
        watcher_ = std::move(watcher);
    }

  private:
    static constexpr size_t kKeep = 2000;
    bool echo_;
    std::deque<std::string> lines_;
    std::function<void(const std::string&)> watcher_;
};

}  // namespace grimtrail
