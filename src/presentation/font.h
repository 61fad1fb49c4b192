// Font file names to the names the platform knows them by (`gameFont`).
#pragma once

namespace grimtrail {

class Game;

class GameFont {
  public:
    explicit GameFont(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
