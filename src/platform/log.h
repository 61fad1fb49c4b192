// The game's log: one line per event worth telling, echoed to stderr and kept for tests.
#pragma once
#include <deque>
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

  private:
    static constexpr size_t kKeep = 2000;
    bool echo_;
    std::deque<std::string> lines_;
};

}  // namespace grimtrail
