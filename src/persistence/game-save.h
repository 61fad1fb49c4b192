// Every save file of the game (`GameData`).
#pragma once

namespace grimtrail {

class Game;

class GameSave {
  public:
    explicit GameSave(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
