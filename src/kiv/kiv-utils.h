// The screen-centre coordinate model, touch conversion, hit tests and the button wrapper (`kiv`).
#pragma once

namespace grimtrail {

class Game;

class Kiv {
  public:
    explicit Kiv(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
