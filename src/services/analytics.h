// Analytics events (`analytics`).
#pragma once

namespace grimtrail {

class Game;

class Analytics {
  public:
    explicit Analytics(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
