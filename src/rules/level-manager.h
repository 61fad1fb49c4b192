// The level sequence and the four game modes (`levelManager`).
#pragma once

namespace grimtrail {

class Game;

class LevelManager {
  public:
    explicit LevelManager(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
