/*
 * Sets up the shared board controller for free play and puts it back afterwards. create() opens a
 * session, picks the mode, hands the controller its layers and hooks its step reports, then
 * layDemoBoard() builds the board as JSON and loads it through the saved-game decoder. From there
 * touches, taps or the bot drive the controller, and each reported step comes back through
 * onBoardStep for checking. The controller belongs to the game and outlives the scene, so
 * destroy() has to undo the hook, the listeners and levelFlow.
 */
#include "demos/board-demo.h"

#include "demos/board-bot.h"

#include <string>
#include <string_view>

#include "board/swipe-engine.h"
#include "board/swipe-utils.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "persistence/saved-game-codec.h"
#include "platform/engine.h"
#include "presentation/datablock.h"
#include "rules/game-session.h"
#include "rules/level-manager.h"
#include "rules/modes/game-mode.h"
#include "rules/swipe-engine-delegate.h"

namespace grimtrail {

// ---- the first board ----

void BoardDemoScene::layDemoBoard() {
    SwipeEngineDelegate& controller = *game_.swipeEngine;
    BoardEngine& engine = *controller.boardEngine();
    // The "r" key can come in the middle of a move, so pending timers, the current touch and the
    // old board are cleared before new cells are loaded.
    controller.cancelTimers();
    controller.resetTouch(false);
    engine.resetBoard(false);
    const bool arcade = game_.swipeUtils->hasGreyTiles();
    nlohmann::json board = nlohmann::json::object();
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            nlohmann::json cell = {{"value", 0}, {"colorValue", 0}};
            if (arcade) cell["isContainTile"] = true;
            board[std::to_string(r)][std::to_string(c)] = cell;
        }
    }
    // Returns a reference into the JSON, keyed by decimal strings: at(6, 1) is board["6"]["1"].
    // Setting ["value"] changes one field and keeps the others, while assigning a braced object
    // replaces the whole cell. A key that is not there is created, so the coordinates below must
    // stay inside BOARD_ROWS and BOARD_COLS.
    auto at = [&](int r, int c) -> nlohmann::json& {
        return board[std::to_string(r)][std::to_string(c)];
    };
    at(0, 1)["value"] = BOMB_PIECE_VALUE;
    at(0, 5)["value"] = MULTI_COLOR_PIECE_VALUE;
    at(6, 1) = {{"value", MULTI_DESTROY_PIECE_VALUE}, {"colorValue", 3}};
    at(6, 5)["value"] = CROSS_DESTROY_PIECE_VALUE;
    at(3, 3)["value"] = FREEZE_TIME_PIECE_VALUE;
    for (auto [r, c] : {std::pair{2, 1}, std::pair{4, 5}}) {
        at(r, c) = {{"value", BLOCKED_VALUE}};
    }
    at(5, 3)["isContainLockedPiece"] = true;
    at(1, 3)["isContainFrozenPiece"] = true;
    if (arcade)
        for (auto [r, c] : {std::pair{2, 1}, std::pair{4, 5}}) at(r, c).erase("isContainTile");
    engine.loadGame(decodeBoardBlock({{"piecesGroup", 1}, {"board", board}}), false);
    // The layout in the log, for whoever scripts touches on it.
    for (int r = 0; r < BOARD_ROWS; ++r) {
        // Read back from the engine after loading, so the log shows the values on the board and
        // not those in the JSON.
        std::string line = "board demo: row " + std::to_string(r) + ":";
        for (int c = 0; c < BOARD_COLS; ++c) {
            line += ' ';
            line += std::to_string(engine.board[r][c]->value);
        }
        game_.log.line(line);
    }
    if (!engine.checkAvailableMoves()) controller.noVailableMoves();
    checkBoard("the demo board");
}

void BoardDemoScene::checkBoard(const char* after) {
    // Writes one line per broken rule and nothing when the list is empty.
    for (const auto& problem : game_.swipeEngine->boardEngine()->checkInvariants())
        game_.log.line(std::string("board demo: after ") + after + ": " + problem);
}

// ---- scene ----

void BoardDemoScene::create(const SceneParams& params) {
    Engine& e = game_.engine;
    const auto& content = e.content();
    int mode = LevelManager::GAME_MODE_SCORE_PANIC;
    // A mode that findGameMode does not know, like a missing one, leaves the default in place.
    if (const std::optional<int> m = params.mode; m && findGameMode(*m)) mode = *m;
    // The board's refills follow a level's hazards; its session holds that level.
    game_.beginSession().levelNo = kLevel;
    // Must come before layDemoBoard(), which asks hasGreyTiles(), a look that the chosen mode
    // sets.
    game_.levelManager->setGameMode(mode);

    auto bg = e.newRect(&view(), content.contentWidth / 2.0, content.contentHeight / 2.0,
                        content.contentWidth, content.contentHeight);
    bg->fill = {0.10, 0.07, 0.16, 1};
    bg->gradientBottom = Color{0.02, 0.02, 0.05, 1};
    auto title = e.newText(&view(), "board demo: " + gameModeFor(mode).getGameModeName(),
                           content.contentWidth / 2.0,
                           (content.contentHeight - content.viewableContentHeight()) / 2 + 40,
                           "Ghostwriter", 18, 0, TextAlign::Center);
    title->setFillColor(0.9, 0.85, 1.0);

    auto root = e.newGroup(&view());
    game_.kiv->setPos(root.get(), 0, 0);
    auto boardLayer = e.newGroup(root.get());
    auto gameLayer = e.newGroup(root.get());
    auto effectsLayer = e.newGroup(root.get());

    game_.datablock->loadGameAssets();
    SwipeEngineDelegate& controller = *game_.swipeEngine;
    controller.init(boardLayer, gameLayer, effectsLayer);
    // Saved before the hook is replaced, so that every step can be passed on and destroy() can
    // give it back.
    watchedStep_ = controller.onBoardStep;
    // The demo lays and refills a board; no game is played on it, so none is saved.
    controller.levelFlow = false;
    controller.onBoardStep = [this](const char* after) {
        // Compared as a string_view because == on two const char pointers would compare addresses,
        // not text.
        const bool noMoves = std::string_view(after) == "no moves";
        if (noMoves) game_.log.line("board demo: no moves, shuffling");
        // A run's watch checks the rules itself; checked twice, each break would be logged twice.
        if (watchedStep_) {
            watchedStep_(after);
        } else if (!noMoves) {
            checkBoard(after);
        }
    };
    BoardEngine& engine = *controller.boardEngine();
    engine.enableTiles(gameModeFor(mode).greyTiles());
    engine.enableBlockedTiles(true);
    engine.enableFreezeTimerPiece(true);
    layDemoBoard();

    Input& input = e.input();
    touchListener_ = input.addTouchListener(
        [this](const TouchEvent& ev) { return game_.swipeEngine->processTouch(ev); });
    tapListener_ = input.addTapListener(
        [this](const TapEvent& ev) { return game_.swipeEngine->processTouch(ev); });
    keyListener_ = input.addKeyListener([this](const KeyEvent& ev) {
        // Acts on release, so holding the key down does not lay the board repeatedly; other keys
        // return false, as not handled here.
        if (ev.keyName != "r" || ev.phase != "up") return false;
        layDemoBoard();
        return true;
    });
    if (params.autoplay) {
        // The bot keeps a reference to this engine, so it must go before the controller is
        // destroyed.
        bot_ = std::make_unique<BoardBot>(game_, engine, params.seed);
        bot_->start();
    }
}

BoardDemoScene::BoardDemoScene(Game& game) : game_(game) {}
// Defined here, where BoardBot is a complete type: the header only declares it, and unique_ptr
// needs the full class to delete it.
BoardDemoScene::~BoardDemoScene() = default;

BoardEngine* BoardDemoScene::boardEngine() {
    return game_.swipeEngine->boardEngine();
}

void BoardDemoScene::destroy() {
    if (bot_) {
        game_.log.line("bot: " + std::to_string(bot_->swipes) + " swipes (" +
                       std::to_string(bot_->destroyed) + " taken), " +
                       std::to_string(bot_->specials) + " special pieces, " +
                       std::to_string(bot_->problems.size()) + " broken rules");
        // Deleting the bot also removes its frame listener, so no step runs during the rest of the
        // teardown.
        bot_.reset();
    }
    Input& input = game_.engine.input();
    for (int* id : {&touchListener_, &tapListener_, &keyListener_}) {
        // An id of 0 means no listener was added.
        if (*id) input.removeListener(*id);
        *id = 0;
    }
    // Given back before the controller is destroyed, so a step reported from here on no longer
    // reaches the lambda that holds this scene.
    game_.swipeEngine->onBoardStep = std::move(watchedStep_);
    watchedStep_ = nullptr;
    game_.swipeEngine->destroy();
    game_.swipeEngine->levelFlow = true;
    game_.endSession();
}

}  // namespace grimtrail
