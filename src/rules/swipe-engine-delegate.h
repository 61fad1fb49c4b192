// The board controller between touches, the board engine and the level flow (`swipeEngine`).
#pragma once

namespace grimtrail {

class Game;

class SwipeEngineDelegate {
  public:
    explicit SwipeEngineDelegate(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
