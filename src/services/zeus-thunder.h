// The thunder power-up (`ZeusThunder`).
#pragma once

namespace grimtrail {

class Game;

class ZeusThunderPowerUp {
  public:
    explicit ZeusThunderPowerUp(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
