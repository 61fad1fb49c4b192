// A stand-in for the menu scene ("scripts.menu") until the real menu with its art, its ghost and
// its dialogs exists: the game's name and one text button per mode, each of which opens the game
// scene for that mode (continuing its saved game when there is one). The real menu replaces
// this file whole.
#pragma once
#include <memory>
#include <vector>

#include "platform/stage.h"

namespace grimtrail {

class Game;
class TextButton;

class StandInMenuScene : public Scene {
  public:
    static constexpr const char* kName = "scripts.menu";
    static constexpr double GAME_FADE_MS = 2000;

    explicit StandInMenuScene(Game& game) : game_(game) {}

    void create(const nlohmann::json& params) override;
    void destroy() override;

    // One per mode, in the order of the modes' numbers.
    std::vector<std::shared_ptr<TextButton>> modeButtons;
    // Leaves the menu for a game of that mode.
    void startGame(int mode);

  private:
    Game& game_;
    bool leaving_ = false;
};

}  // namespace grimtrail
