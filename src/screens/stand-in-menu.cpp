/*
 * Shows the game's name above a column of four text buttons, one per mode, and starts a game from
 * the one released. Each button passes its mode number to startGame, which removes this scene,
 * stops the music and fades the game scene in. The `leaving_` flag lets one choice through, and
 * create clears it for the menu's next appearance.
 */
#include "screens/stand-in-menu.h"

#include "board/swipe-constants.h"
#include "game/app.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"
#include "platform/widgets.h"
#include "presentation/font.h"
#include "presentation/music-manager.h"
#include "screens/help.h"

namespace grimtrail {

namespace {
constexpr Color kNameColor{1, 0.55, 0.1, 1};
constexpr Color kButtonColor{0.75, 0.85, 1, 1};
constexpr Color kButtonPressedColor{1, 1, 1, 1};
}  // namespace

void StandInMenuScene::create(const nlohmann::json&) {
    leaving_ = false;
    Engine& engine = game_.engine;
    auto group = engine.newGroup(&view());
    game_.kiv->setPos(group);
    const std::string font = game_.gameFont->getFontName(DIALOG_TITLE_FONT).value_or("");
    auto name = engine.newText(group.get(), "Grimtrail", 0, -140, font, 44, 0, TextAlign::Center);
    name->tint = kNameColor;

    // The loop counter is the mode number itself: it picks the label and the name, and goes to the
    // game scene. kFrames must therefore keep the order of the modes.
    for (int mode = 0; mode < 4; ++mode) {
        const std::string label = gameModeTitle(game_, mode);
        auto button = std::make_shared<TextButton>(engine, label, font, 26, kButtonColor,
                                                   kButtonPressedColor);
        // Named as the game-modes dialog's buttons will be, for findButton.
        static constexpr const char* kFrames[] = {"zombie-strike-button", "bone-collector-button",
                                                  "score-panic-button", "time-attack-button"};
        button->name = kFrames[mode];
        // The four buttons stand at -40, 20, 80 and 140, below the name at -140.
        button->y = -40 + 60 * mode;
        // `mode` is captured by value, because the loop variable is gone by the time a button is
        // released.
        button->onRelease = game_.kiv->newButtonCallback([this, mode](const TouchEvent&) {
            startGame(mode);
            return true;
        });
        group->insert(button);
        modeButtons.push_back(button);
    }
}

void StandInMenuScene::startGame(int mode) {
    // A second finger may release another button after the first choice; without this test it
    // would start a second change of scene.
    if (leaving_) return;
    leaving_ = true;
    Stage& stage = game_.engine.stage();
    // The menu goes before the fade, as it would when a dialog chose the mode.
    stage.removeScene(kName);
    game_.musicManager->stop();
    SceneOptions fade;
    fade.effect = SceneEffect::fade;
    fade.time = GAME_FADE_MS;
    // The mode and the wish to continue travel to the game scene as its params.
    fade.params = {{"mode", mode}, {"continue", true}};
    stage.gotoScene(App::GAME_SCENE, fade);
}

void StandInMenuScene::destroy() {
    // The group was only a local of create, so the buttons are the display objects this scene has
    // to let go itself.
    modeButtons.clear();
}

}  // namespace grimtrail
