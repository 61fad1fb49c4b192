#include "demos/game-bot.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "board/swipe-cell.h"
#include "board/swipe-constants.h"
#include "board/swipe-engine.h"
#include "board/swipe-utils.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"
#include "platform/widgets.h"
#include "presentation/game-scene.h"
#include "rules/collectible-item-manager.h"
#include "rules/game-session.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/modes/game-mode.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/tutorial.h"

namespace grimtrail {

namespace {
// A dialog zooms in for 300 ms: a finger presses once it stands still.
constexpr int kDialogSettleFrames = 24;
// After a press on a dialog's button, the time its closing takes.
constexpr int kAfterPressFrames = 40;
// Paths longer than this are worth more than most special pieces.
constexpr size_t kLongPath = 7;
constexpr size_t kMaxPath = 24;
// The tutorial script's entries: the first path, the second path, the power-up's cell.
constexpr size_t kPowerUpEntry = 2;
}  // namespace

GameBot::GameBot(Game& game, uint64_t seed) : game_(game), rng_(seed), finger_(game) {}

GameBot::~GameBot() {
    stop();
    game_.log.line("bot: " + std::to_string(swipes) + " swipes (" + std::to_string(pathsTaken) +
                   " taken), " + std::to_string(specials) + " special pieces, " +
                   std::to_string(1 + retries) + " games, level " + std::to_string(levelReached) +
                   " reached");
}

void GameBot::start() {
    if (!listener_) listener_ = game_.engine.addFrameListener([this] { step(); });
}

void GameBot::stop() {
    if (listener_) game_.engine.removeFrameListener(listener_);
    listener_ = 0;
}

double GameBot::waitingMs() const {
    if (waitingSince_ < 0) return 0;
    return static_cast<double>(game_.engine.frameCount() - waitingSince_) * 1000.0 / 60.0;
}

void GameBot::waitFrame() {
    if (waitingSince_ < 0) waitingSince_ = game_.engine.frameCount();
    const double waited = waitingMs();
    longestWaitMs = std::max(longestWaitMs, waited);
    if (waited >= kStuckMs && !reportedStuck_) {
        reportedStuck_ = true;
        const Scene* overlay = game_.engine.stage().overlay();
        game_.log.line("bot: nothing to press for " + std::to_string(static_cast<long>(waited)) +
                       " ms at " + std::to_string(static_cast<long>(game_.engine.nowMs())) +
                       " ms (scene " + game_.engine.stage().currentSceneName() + ", overlay " +
                       (overlay ? overlay->sceneName() : std::string("none")) + ")");
    }
}

void GameBot::step() {
    if (finger_.busy()) {
        if (!finger_.step()) checkTaken_ = true;
        return;
    }
    finger_.step();
    if (settleFrames_ > 0) {
        --settleFrames_;
        return;
    }
    Stage& stage = game_.engine.stage();
    if (game_.gameBoard)
        levelReached = std::max(levelReached, game_.levelManager->getCurrentLevelNo());
    if (Scene* overlay = stage.overlay()) {
        checkTaken_ = false;
        if (!handleOverlay(*overlay)) waitFrame();
        return;
    }
    overlayFrames_ = 0;
    overlayCounted_ = false;
    BoardEngine* board = game_.swipeEngine->boardEngine();
    const bool ready = game_.gameBoard && board && !stage.isChangingScene() &&
                       board->isBoardReady(true) && !game_.gameBoard->isStarting();
    if (checkTaken_) {
        // The frame after the release: a path the board took has left it busy.
        checkTaken_ = false;
        if (lastWasPath_) pathsTaken += !ready;
    }
    if (!ready) {
        waitFrame();
        return;
    }
    waitingSince_ = -1;
    reportedStuck_ = false;
    if (game_.swipeEngine->isShowingFirstTutorial) {
        playTutorial();
    } else {
        playLevel(*board);
    }
}

bool GameBot::handleOverlay(Scene& overlay) {
    if (++overlayFrames_ < kDialogSettleFrames) return true;
    // The context help and the pause close with their close button; the game-over dialog
    // offers Retry.
    const bool retry = findButton(overlay.viewPtr(), "retry-button") != nullptr;
    if (retry && !overlayCounted_) {
        overlayCounted_ = true;
        ++gameOvers;
    }
    if (!retry && pressButton(overlay, "close-button")) {
        ++helpsClosed;
        return true;
    }
    if (retry && pressButton(overlay, "retry-button")) {
        ++retries;
        game_.log.line("bot: game over at level " +
                       std::to_string(game_.levelManager->getCurrentLevelNo()) + ", " +
                       std::to_string(static_cast<long long>(game_.engine.nowMs())) + " ms: retry");
        return true;
    }
    return false;
}

bool GameBot::pressButton(Scene& overlay, const char* name) {
    const auto button = findButton(overlay.viewPtr(), name);
    if (!button) return false;
    const Rect r = button->contentBounds();
    finger_.tap(r.x + r.w / 2, r.y + r.h / 2);
    settleFrames_ = kAfterPressFrames;
    overlayFrames_ = 0;
    waitingSince_ = -1;
    lastWasPath_ = false;
    return true;
}

void GameBot::playTutorial() {
    const Tutorial& tutorial = *game_.tutorial;
    // Between steps the tutorial shows nothing: the next one comes with the refill.
    if (tutorial.waiting || tutorial.step < 1) {
        waitFrame();
        return;
    }
    const auto& entries = tutorial.tutInfo.indices;
    const auto cellsOf = [&](size_t entry) {
        std::vector<BotCell> cells;
        if (entry < entries.size()) {
            for (const TutorialCell& c : entries[entry]) cells.push_back({c.row, c.col});
        }
        return cells;
    };
    if (tutorial.step == 1 || tutorial.step == 2) {
        // Along the arrow: the step's path, from its first cell to its last.
        const auto path = cellsOf(static_cast<size_t>(tutorial.step - 1));
        if (path.empty()) return waitFrame();
        finger_.drag(path);
        ++swipes;
        lastWasPath_ = true;
    } else if (tutorial.step == 3) {
        // The hand points at the power-up: a double tap there.
        const auto cells = cellsOf(kPowerUpEntry);
        if (cells.empty()) return waitFrame();
        finger_.doubleTap(cells.front());
        ++specials;
    } else {
        // The last step's text goes with a touch anywhere.
        const Point* p = game_.swipeUtils->getPiecePos(BOARD_ROWS / 2, BOARD_COLS / 2);
        if (!p) return waitFrame();
        finger_.tap(game_.kiv->centerPosX(p->x), game_.kiv->centerPosY(p->y));
    }
    if (tutorial.step > 2) lastWasPath_ = false;
    ++tutorialSteps;
    settleFrames_ = kAfterPressFrames;
}

CellWorth GameBot::worthForMode() const {
    const GameMode& mode = game_.levelManager->mode();
    if (mode.greyTiles()) {
        // Grey tiles are the level's goal.
        return [](const SwipeCell& c) { return c.isContainTile() ? 4.0 : 1.0; };
    }
    if (mode.hud().collectTarget == ModeHudLayout::CollectTarget::boneSlot) {
        // Bones of a kind still wanted.
        const CollectibleItemManager& items = game_.session->collectibleItemManager;
        return
            [&items](const SwipeCell& c) { return items.getRemainedItem(c.value) > 0 ? 4.0 : 1.0; };
    }
    // Points and flasks grow with the length of a path; a lock costs a cell of its worth.
    return [](const SwipeCell& c) { return c.isContainLockedPiece() ? 0.5 : 1.0; };
}

void GameBot::playLevel(BoardEngine& board) {
    const auto path = findLongPath(board, rng_, kMaxPath, worthForMode());
    BotCell special;
    if (findSpecialPiece(board, special)) {
        const auto cell = board.cellAt(special.row, special.col);
        // The freeze is kept for when time runs short; the others fire unless a long path is
        // worth more just now.
        const bool freeze = cell->isFreezeTimePiece();
        const int left = game_.session->levelTimer.remainingTimePercentage;
        const bool worth = freeze ? left < 50 : path.size() < kLongPath;
        if (worth || path.empty()) {
            finger_.doubleTap(special);
            ++specials;
            lastWasPath_ = false;
            return;
        }
    }
    if (path.empty()) {
        // A board without moves: the controller shuffles it.
        waitFrame();
        return;
    }
    finger_.drag(path);
    ++swipes;
    lastWasPath_ = true;
}

nlohmann::json GameBot::report() const {
    return {{"gamesPlayed", 1 + retries}, {"retries", retries},
            {"gameOvers", gameOvers},     {"levelReached", levelReached},
            {"swipes", swipes},           {"pathsTaken", pathsTaken},
            {"specials", specials},       {"tutorialSteps", tutorialSteps},
            {"helpsClosed", helpsClosed}, {"longestWaitMs", static_cast<long long>(longestWaitMs)}};
}

}  // namespace grimtrail
