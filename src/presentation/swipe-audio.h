// Sound effects and music on the reserved channels (`swipeAudio`).
#pragma once

namespace grimtrail {

class Game;

class SwipeAudio {
  public:
    explicit SwipeAudio(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
