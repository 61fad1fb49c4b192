// Shuffling, distance, direction angle and the thousands separator (`utils`).
#pragma once

namespace grimtrail {

class Game;

class Utils {
  public:
    explicit Utils(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
