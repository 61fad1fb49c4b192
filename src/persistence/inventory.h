// The player's items and the daily bonus (`inventory`).
#pragma once

namespace grimtrail {

class Game;

class Inventory {
  public:
    explicit Inventory(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
