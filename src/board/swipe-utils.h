// Board geometry (positions, touch-to-cell) and the board's sprite and effect factory
// (`SwipeUtils`).
#pragma once

namespace grimtrail {

class Game;

class SwipeUtils {
  public:
    explicit SwipeUtils(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
