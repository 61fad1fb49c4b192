// The scripted first-game tutorial (`tutorial`).
#pragma once

namespace grimtrail {

class Game;

class Tutorial {
  public:
    explicit Tutorial(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
