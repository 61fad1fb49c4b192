// The menu scene ("scripts.menu"), the home screen: the menu art over the day's backgrounds, the
// five buttons (Play, Options, About, Leaderboard, Achievements), the ghosts rising from the Play
// button and the gravestone bar. Play opens the game-modes dialog, whose choice leaves the menu
// for a game; the other buttons open the options and the credits or the game service's screens.
// Each time the menu has appeared it starts its music and offers the rating prompt.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/stage.h"

namespace grimtrail {

class Game;
class GroupObject;
class ImageButton;
class ImageObject;
class ParticleEmitter;
struct SheetInfo;

class MenuScene : public Scene {
  public:
    static constexpr const char* kName = "scripts.menu";
    static constexpr const char* MENU_SHEET_IMAGE = "images/menu/menu-assets.png";
    static constexpr const char* MENU_ART_IMAGE = "images/menu/menu-bg.png";
    static constexpr double ART_WIDTH = 384, ART_HEIGHT = 512;
    // The dialogs zoom in over the menu; a chosen game fades in slowly.
    static constexpr double DIALOG_ZOOM_MS = 300;
    static constexpr double GAME_FADE_MS = 2000;

    explicit MenuScene(Game& game) : game_(game) {}

    void create(const SceneParams& params) override;
    void show(ScenePhase phase, const SceneParams& params) override;
    void destroy() override;

    // What the game-modes dialog calls with the player's choice: the menu goes at once, its
    // music fades out, and the game scene of that mode fades in. Once the menu has gone a
    // second choice does nothing.
    static void gameModeSelected(Game& game, int mode, bool continueGame);
    // Runs when the rating prompt has closed, or at once when there was none to show: the daily
    // bonus, where the thunder power-up is on.
    void completeShow();

    // Null where the menu sheet or its frame could not be read (logged).
    std::shared_ptr<ImageButton> playBtn, optionsBtn, creditsBtn, leaderboardBtn, achievementsBtn;
    std::shared_ptr<ParticleEmitter> ghostEmitter;
    // The outer group at the screen centre and the art's group, whose 512-unit art ends at the
    // bottom edge of the screen.
    std::shared_ptr<GroupObject> group, artGroup;
    std::shared_ptr<ImageObject> menuArt, gravestoneBar;

  private:
    // A button of the menu sheet at (x, y) of the art's group, named after its normal frame;
    // its release plays the button sound, runs `action` and then logs `eventId`.
    std::shared_ptr<ImageButton> addButton(const std::string& normalFrame,
                                           const std::string& pressedFrame, double x, double y,
                                           std::function<void()> action, const char* eventId);
    // Opens the modal overlay with a dialog over the menu.
    void showDialog(DialogId dialog, DialogContent content, bool choosesAMode);

    Game& game_;
    std::shared_ptr<SheetInfo> menuSheet_;
};

}  // namespace grimtrail
