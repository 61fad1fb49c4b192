/*
 * Builds one of four pages over a paused game and carries out what its buttons ask. create reads
 * the params, loads the dialog assets, lays the dark blocker and then picks the page: help by
 * target, pause and game over by id, and a plain message for the rest. The buttons lead to the
 * public actions, each of which calls close, whose `closed_` flag stops further presses while the
 * overlay zooms out. What the game does next depends on the action: it resumes, ends for the menu
 * or starts again. destroy drops the page and unloads the assets.
 */
#include "screens/stand-in-modal.h"

#include "board/swipe-constants.h"
#include "game/game.h"
#include "game/modal-request.h"
#include "kiv/kiv-utils.h"
#include "persistence/game-save.h"
#include "platform/engine.h"
#include "platform/sprite-sheet.h"
#include "platform/widgets.h"
#include "presentation/datablock.h"
#include "presentation/font.h"
#include "presentation/game-scene.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/swipe-engine-delegate.h"

namespace grimtrail {

namespace {

// The dialog sheet's boards are drawn a fifth larger than their frames.
constexpr double kBoardScale = 1.2;
constexpr double kButtonRowY = 78;
constexpr double kLargeButtonRowY = 135;
constexpr Color kButtonColor{1, 0.85, 0.45, 1};
constexpr Color kButtonPressedColor{1, 1, 1, 1};

// A missing key and a value of another type both give the fallback, so a malformed param cannot
// throw here.
std::string stringParam(const nlohmann::json& params, const char* key, std::string fallback = {}) {
    auto it = params.find(key);
    return it != params.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

namespace {

// Each mode's display name and its goal in a paragraph, by mode number.
struct ModePage {
    const char* name;
    const char* help;
};
constexpr ModePage kModePages[] = {
    {"Zombie Strike",
     "The zombies have sucked the colour out of the tiles. Drag across three or more matching "
     "pieces lying on grey tiles to paint them back, and clear every grey tile before the clock "
     "runs down."},
    {"Bone Collector",
     "A poor old collector has lost his bones all over the graveyard. Drag across three or more "
     "matching bones to gather them, and fill every collection at the top before the clock runs "
     "down."},
    {"Score Panic",
     "The lab's monsters are loose! Drag across three or more matching pieces to knock points "
     "off the target score, and bring it down to zero before the clock runs down."},
    {"Time Attack",
     "The doctor needs his potion before his other self wakes. Every match pours into the big "
     "bottle: fill it to reach the next level, but the clock keeps running from level to level, "
     "so make every swipe count."},
};

// The number is checked before it becomes an index: -1 or 99 gives the Score Panic page instead of
// reading outside the table. The entries must stay in the order of the level manager's mode
// numbers, with one for each number between the two bounds.
const ModePage& modePage(int mode) {
    const bool known =
        mode >= LevelManager::GAME_MODE_ARCADE && mode <= LevelManager::GAME_MODE_TIME_ATTACK;
    return kModePages[known ? mode : LevelManager::GAME_MODE_SCORE_PANIC];
}

}  // namespace

// The level manager will name the modes; until it does, the stand-ins name them alike.
std::string standInModeName(int mode) {
    return modePage(mode).name;
}

std::string standInHelpText(int mode) {
    return modePage(mode).help;
}

void StandInModalHost::create(const nlohmann::json& params) {
    // The callbacks come with the request, not with the params, and are kept for resume and
    // dismissHelp to use after create has returned.
    request_ = takeModalRequest(game_);
    target_ = stringParam(params, "target", "dialog");
    id_ = stringParam(params, "id");
    // With no whole number under "mode", mode_ keeps its initial 0.
    if (auto it = params.find("mode"); it != params.end() && it->is_number_integer())
        mode_ = it->get<int>();
    // Must come before buildFrame, which takes the board from this sheet; destroy holds the
    // matching unload.
    game_.datablock->loadDialogAssets();

    // The game beneath is paused while any of these is up, the help included, so nothing may
    // reach the board: the dark blocker takes every touch the buttons leave.
    Engine& engine = game_.engine;
    const ContentArea& area = engine.content();
    darkBg = engine.newRect(&view(), game_.kiv->centerX, game_.kiv->centerY,
                            area.viewableContentWidth(), area.viewableContentHeight());
    darkBg->name = "darkBg";
    darkBg->fill = {0, 0, 0, 0.7};
    darkBg->touchListener = [](const TouchEvent&) { return true; };
    darkBg->tapListener = [](const TapEvent&) { return true; };

    // Every text and button goes into this group, so the positions below are offsets from its
    // origin: buttons at -65 and 65 stand evenly on either side of it.
    board = engine.newGroup(&view());
    game_.kiv->setPos(board);

    // The target is tested before the id, so a help request shows the help whatever id comes with
    // it.
    if (target_ == "help") {
        buildFrame(true, standInModeName(mode_));
        addText(standInHelpText(mode_), -130, -110, 260, DIALOG_TEXT_FONT_SIZE);
        addButton("OK", "close-button", 0, kLargeButtonRowY, [this] { dismissHelp(); });
    } else if (id_ == "pause") {
        buildFrame(false, stringParam(params, "title", "Game Paused"));
        addButton("Menu", "menu-button", -65, kButtonRowY, [this] { leaveForMenu(true); });
        addButton("Resume", "close-button", 65, kButtonRowY, [this] { resume(); });
    } else if (id_ == "gameOver") {
        buildFrame(false, stringParam(params, "title"));
        // The text block is 0.8 * 260 = 208 wide and runs from -130 to 78.
        addText(stringParam(params, "text"), -130, -50, 0.8 * 260, DIALOG_TEXT_FONT_SIZE);
        const auto retryIt = params.find("canRetry");
        // Only a JSON true allows a retry; a missing key, a number or the string "true" counts as
        // no. Menu then stands alone at 0, and otherwise at -60 with Retry at 60.
        const bool canRetry =
            retryIt != params.end() && retryIt->is_boolean() && retryIt->get<bool>();
        addButton("Menu", "menu-button", canRetry ? -60 : 0, kButtonRowY,
                  [this] { leaveForMenu(false); });
        if (canRetry) addButton("Retry", "retry-button", 60, kButtonRowY, [this] { retry(); });
    } else {
        // Any other id, or none, ends up here as a message.
        buildFrame(false, stringParam(params, "title"));
        addText(stringParam(params, "text"), -156, -50, 0.96 * 260, DIALOG_TEXT_FONT_SIZE);
        addButton("OK", "close-button", 0, kButtonRowY, [this] { closeMessage(); });
    }
}

void StandInModalHost::buildFrame(bool large, const std::string& titleText) {
    const Datablock& db = *game_.datablock;
    const char* frame = large ? "dialog-board-1" : "dialog-board";
    // The index is empty without sheet info or without the frame. The page then goes on without
    // its board image, and the buttons still work.
    const auto index = db.dialogSheetInfo ? db.dialogSheetInfo->getFrameIndex(frame) : std::nullopt;
    if (db.dialogSheet && index) {
        auto image = game_.engine.newImage(board.get(), db.dialogSheet, *index);
        image->name = frame;
        image->setScale(kBoardScale, kBoardScale);
    } else {
        game_.log.line(std::string("ERROR: the dialog sheet has no frame \"") + frame + "\"");
    }
    // The title is kept even when it is empty, but then no text object is made for it.
    title = titleText;
    if (title.empty()) return;
    const std::string font = game_.gameFont->getFontName(DIALOG_TITLE_FONT).value_or("");
    // The large board reaches higher than the small one, so its title stands at -140 instead of
    // -80.
    auto t = game_.engine.newText(board.get(), title, 0, large ? -140 : -80, font,
                                  DIALOG_TITLE_FONT_SIZE, 0, TextAlign::Center);
    t->name = "title";
    t->tint = DIALOG_TITLE_COLOR;
}

void StandInModalHost::addText(const std::string& body, double left, double top, double width,
                               double size) {
    RichTextParams p;
    p.text = body;
    p.font = game_.gameFont->getFontName(DIALOG_TEXT_FONT).value_or("");
    p.size = size;
    p.width = width;
    p.align = TextAlign::Left;
    p.color = {1, 1, 1, 1};
    auto block = newRichText(game_.engine, p);
    block->name = "text";
    block->x = left;
    block->y = top;
    board->insert(block);
    // The block on screen gets the rich text, while the member keeps the plain form for whoever
    // reads the page.
    text = richTextToPlain(body);
}

void StandInModalHost::addButton(const std::string& label, const std::string& name, double x,
                                 double y, std::function<void()> action) {
    const std::string font = game_.gameFont->getFontName(DIALOG_TITLE_FONT).value_or("");
    auto button = std::make_shared<TextButton>(game_.engine, label, font, DIALOG_TITLE_FONT_SIZE,
                                               kButtonColor, kButtonPressedColor);
    button->name = name;
    button->x = x;
    button->y = y;
    // The action is captured by value, because the parameter ends with this call and the button
    // may be released much later.
    button->onRelease = game_.kiv->newButtonCallback([this, action](const TouchEvent&) {
        // One press closes the overlay; a second finger on another button finds it closing.
        if (!closed_) action();
        return true;
    });
    board->insert(button);
    buttons.push_back(button);
}

void StandInModalHost::close() {
    // Set before the overlay starts to go: the buttons and the back key stay reachable during the
    // zoom, and this flag is what makes them do nothing.
    closed_ = true;
    game_.engine.stage().hideOverlay(SceneEffect::zoomInOutFade, ZOOM_MS);
}

void StandInModalHost::resume() {
    close();
    // Whoever opened the dialog may have its own way to resume. Its callback then replaces the
    // direct call to the board, so that only one of the two runs.
    if (request_.onSceneClose) {
        request_.onSceneClose();
    } else if (game_.gameBoard) {
        game_.gameBoard->resumeGame();
    }
}

void StandInModalHost::leaveForMenu(bool cancelAll) {
    // The pause dialog's Menu cancels everything the paused game still had pending; the game-over
    // dialog's only stops the board's next step. Both save the game first; the game does not
    // resume.
    request_.onSceneClose = nullptr;
    // The order matters: endGame saves through the engine and so must run before destroy. The game
    // scene is removed only after both, and the menu fades in last.
    game_.swipeEngine->endGame(cancelAll);
    game_.swipeEngine->destroy();
    close();
    Stage& stage = game_.engine.stage();
    // Removed at once instead of being left to the fade, so the menu does not fade in over a game
    // that has already ended.
    stage.removeScene(App::GAME_SCENE);
    SceneOptions fade;
    fade.effect = SceneEffect::fade;
    fade.time = MENU_FADE_MS;
    stage.gotoScene(MENU_SCENE, fade);
}

void StandInModalHost::retry() {
    close();
    SwipeEngineDelegate& controller = *game_.swipeEngine;
    // The running game ends before another is loaded, and without a save, so the load below finds
    // the mode's earlier save and not the game just lost.
    controller.endGame(false, true);
    // Looks up the save of the mode being played; when there is none, the same controller starts a
    // new game instead.
    if (auto saved = game_.GameData->loadGame(game_.levelManager->getGameMode())) {
        controller.loadGame(*saved);
    } else {
        controller.newGame();
    }
}

void StandInModalHost::dismissHelp() {
    close();
    // A given onClose takes over completely: neither the board nor the timer is touched here.
    // Without one the board resumes if it exists, and the countdown starts either way.
    if (request_.onClose) {
        request_.onClose();
        return;
    }
    if (game_.gameBoard) game_.gameBoard->resumeGame();
    game_.timerManager->start();
}

// A plain message has paused nothing of its own, so closing it resumes nothing.
void StandInModalHost::closeMessage() {
    close();
}

void StandInModalHost::handleBackButton() {
    // The `closed_` test keeps a second press during the zoom from resuming twice. The target is
    // checked as well as the id, because a help request could carry the id "pause".
    if (!closed_ && target_ != "help" && id_ == "pause") resume();
}

void StandInModalHost::destroy() {
    // The buttons and the board are let go before the sheet they were built with is unloaded.
    buttons.clear();
    board.reset();
    darkBg.reset();
    game_.datablock->unloadDialogAssets();
}

}  // namespace grimtrail
