// Leaderboards and achievements on the store's game service (`sgs`).
#pragma once

namespace grimtrail {

class Game;

class Sgs {
  public:
    explicit Sgs(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
