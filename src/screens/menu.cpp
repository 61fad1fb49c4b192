/*
 * Builds the home screen as two nested groups, an outer one at the screen centre and one for the
 * art that holds the picture, buttons and ghosts. Button presses either open a modal dialog or
 * hand over to the game services. Play's dialog is given a callback that removes this scene and
 * fades the game in, and that callback works from the Game alone. Music and the rating prompt wait
 * until the scene has fully appeared. Destruction lets go of the parts first, then the groups,
 * then the sheet the pictures came from.
 */
#include "screens/menu.h"

#include "game/app.h"
#include "game/config.h"
#include "game/game.h"
#include "game/modal-request.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/sprite-sheet.h"
#include "platform/widgets.h"
#include "presentation/background-manager.h"
#include "presentation/color-manager.h"
#include "presentation/effect-generator.h"
#include "presentation/music-manager.h"
#include "services/analytics.h"
#include "services/app-rater.h"
#include "services/sgs.h"
#include "services/zeus-thunder.h"

namespace grimtrail {

namespace {
constexpr Point kPlayPos{0, 78};
constexpr Point kGravestoneBarPos{-90, 218};
}  // namespace

void MenuScene::create(const SceneParams&) {
    Engine& engine = game_.engine;
    group = engine.newGroup(&view());
    game_.kiv->setPos(group);

    game_.colorManager->init();
    game_.backgroundManager->init();
    game_.backgroundManager->loadColorBackground();
    game_.backgroundManager->loadBackgroundForMenu();

    menuSheet_ = loadSheet(engine, MENU_SHEET_IMAGE);

    const double H = engine.content().viewableContentHeight();
    artGroup = engine.newGroup(group.get());
    // Puts the art's lower edge on the screen's lower edge, measured from the centre. At a height
    // of 568 the offset is 28, and 28 + 256 = 284, half the height. At 480 it is -16, so the top
    // 32 units of the art run off the screen.
    artGroup->y = (H - ART_HEIGHT) / 2;

    playBtn = addButton(
        "play-button", "", kPlayPos.x, kPlayPos.y,
        [this] { showDialog(DialogId::gameModes, {}, true); }, "Clicked:play");
    // The art is drawn above the Play button, whose picture shows through it; the art takes no
    // touches, so the button still gets the ones that fall on it.
    menuArt = engine.newImageRect(artGroup.get(), MENU_ART_IMAGE, ART_WIDTH, ART_HEIGHT);
    // Inserted after the art, so the ghosts are drawn over it, at the same point as the Play
    // button.
    ghostEmitter = game_.effectGenerator->createMenuGhostEffect();
    ghostEmitter->x = kPlayPos.x;
    ghostEmitter->y = kPlayPos.y;
    artGroup->insert(ghostEmitter);
    ghostEmitter->start();

    optionsBtn = addButton(
        "options-button", "options-button-pressed", -68, -5,
        [this] { showDialog(DialogId::options, {}, false); }, "Clicked:options");
    creditsBtn = addButton(
        "about-button", "about-button-pressed", 75, 177,
        [this] { showDialog(DialogId::credits, {.title = "About Grimtrail"}, false); },
        "Clicked:credits");
    // The bar is decoration: without the sheet or its frame it is simply left out and the rest of
    // the menu is still built. It goes in before the two buttons that follow, so they are drawn
    // over it.
    if (menuSheet_) {
        if (auto bar = menuSheet_->getFrameIndex("gravestone-bar")) {
            gravestoneBar = engine.newImage(artGroup.get(), menuSheet_->sheet, *bar);
            gravestoneBar->x = kGravestoneBarPos.x;
            gravestoneBar->y = kGravestoneBarPos.y;
        }
    }
    leaderboardBtn = addButton(
        "leader-board-button", "leader-board-button-pressed", -102, 205,
        [this] { game_.sgs->showLeaderboard(); }, "Clicked:leaderBoard");
    achievementsBtn = addButton(
        "achievement-button", "achievement-button-pressed", -95, 237,
        [this] { game_.sgs->showAchievements(); }, "Clicked:achievements");
}

std::shared_ptr<ImageButton> MenuScene::addButton(const std::string& normalFrame,
                                                  const std::string& pressedFrame, double x,
                                                  double y, std::function<void()> action,
                                                  const char* eventId) {
    // No sheet means no button, so callers must be ready for null. A missing normal frame is
    // logged and also gives null, while a missing or empty pressed frame only passes 0 and the
    // button is still made.
    if (!menuSheet_) return nullptr;
    const auto normal = menuSheet_->getFrameIndex(normalFrame);
    if (!normal) {
        game_.log.line("ERROR: the menu sheet has no frame " + normalFrame);
        return nullptr;
    }
    const int pressed =
        pressedFrame.empty() ? 0 : menuSheet_->getFrameIndex(pressedFrame).value_or(0);
    // The callback keeps eventId as a bare pointer, so it must outlive the button; the callers
    // pass string literals.
    auto button = newImageButton(game_.engine, artGroup.get(), menuSheet_->sheet, *normal, pressed,
                                 game_.kiv->newButtonCallback([this, action = std::move(action),
                                                               eventId](const TouchEvent&) {
                                     action();
                                     game_.analytics->logDesignEvent({.eventId = eventId});
                                     return true;
                                 }));
    button->name = normalFrame;
    button->x = x;
    button->y = y;
    return button;
}

// Only Play passes true for choosesAMode; for the other dialogs gameModeSelected stays unset in
// the request.
void MenuScene::showDialog(DialogId dialog, DialogContent content, bool choosesAMode) {
    ModalRequest request;
    request.options.effect = SceneEffect::zoomOutInFade;
    request.options.time = DIALOG_ZOOM_MS;
    request.options.isModal = true;
    request.options.params.target = ModalTarget::dialog;
    request.options.params.dialog = dialog;
    request.options.params.content = std::move(content);
    if (choosesAMode) {
        // The dialog may outlive this scene object by a frame; the choice needs only the Game.
        request.gameModeSelected = [&game = game_](int mode, bool continueGame) {
            gameModeSelected(game, mode, continueGame);
        };
    }
    showModal(game_, std::move(request));
}

void MenuScene::gameModeSelected(Game& game, int mode, bool continueGame) {
    Stage& stage = game.engine.stage();
    // The scene's presence on the stage is the guard: the first choice removes it, so a second
    // finds nothing and cannot start another game.
    if (!stage.getScene(kName)) return;
    // The menu scene may be gone from here on, which is why the function is static and touches
    // only the Game and the stage.
    stage.removeScene(kName);
    game.musicManager->stop();
    SceneOptions fade;
    fade.effect = SceneEffect::fade;
    fade.time = GAME_FADE_MS;
    fade.params.mode = mode;
    fade.params.continueGame = continueGame;
    stage.gotoScene(App::GAME_SCENE, fade);
}

void MenuScene::show(ScenePhase phase, const SceneParams&) {
    // Called for more than one phase; acting only on the last keeps the music and the prompt from
    // starting twice for one appearance.
    if (phase != ScenePhase::did) return;
    game_.musicManager->start("menu");
    // Either branch reaches completeShow: through the prompt's callback when there is something to
    // show, directly otherwise.
    if (auto options = game_.AppRater->checkOptions()) {
        game_.AppRater->show(options, [this] { completeShow(); });
    } else {
        completeShow();
    }
}

void MenuScene::completeShow() {
    // The daily bonus belongs to the thunder power-up, which this game ships switched off.
    if (game_.ZEUS_THUNDER_ENABLE) game_.ZeusThunder->giveLoginItem();
}

// Each part is checked and then reset, so a button that was never made is skipped and a repeated
// call finds nothing to do.
void MenuScene::destroy() {
    if (ghostEmitter) {
        ghostEmitter->stop();
        ghostEmitter->removeSelf();
    }
    ghostEmitter.reset();
    // The loop goes over the addresses of the members, so reset clears the members themselves and
    // not copies.
    for (auto* button : {&playBtn, &optionsBtn, &creditsBtn, &leaderboardBtn, &achievementsBtn}) {
        if (*button) (*button)->removeSelf();
        button->reset();
    }
    // The art and the bar only drop their references here; they leave the display together with
    // the art's group.
    menuArt.reset();
    gravestoneBar.reset();
    if (artGroup) artGroup->removeSelf();
    if (group) group->removeSelf();
    artGroup.reset();
    group.reset();
    menuSheet_.reset();
}

}  // namespace grimtrail
