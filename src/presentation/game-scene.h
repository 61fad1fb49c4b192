// The game scene with its head-up display (`gameBoard` while it exists).
#pragma once

namespace grimtrail {

class Game;

class GameScene {
  public:
    explicit GameScene(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
