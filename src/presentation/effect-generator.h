// Particle and impact effects (`effectGenerator`).
#pragma once

namespace grimtrail {

class Game;

class EffectGenerator {
  public:
    explicit EffectGenerator(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
