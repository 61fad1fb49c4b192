// Suspend and back-key handling (`app`).
#pragma once

namespace grimtrail {

class Game;

class App {
  public:
    explicit App(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
