// The registry of pausable delayed calls (`kivtimer`).
#pragma once

namespace grimtrail {

class Game;

class KivTimer {
  public:
    explicit KivTimer(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
