// The game and dialog sprite sheets and the board's frame animations (`datablock`).
#pragma once

namespace grimtrail {

class Game;

class Datablock {
  public:
    explicit Datablock(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
