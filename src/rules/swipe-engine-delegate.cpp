#include "rules/swipe-engine-delegate.h"

#include <nlohmann/json.hpp>

#include "board/swipe-engine.h"
#include "board/swipe-utils.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "platform/display.h"
#include "platform/events.h"
#include "rules/level-manager.h"

namespace grimtrail {

std::string standInText(const TutorialCell& cell) {
    std::string text = "{";
    text += std::to_string(cell.row);
    text += ", ";
    text += std::to_string(cell.col);
    text += '}';
    return text;
}

std::string standInText(const TutorialInfo& info) {
    return standInText(info.indices);
}

SwipeEngineDelegate::SwipeEngineDelegate(Game& game) : StandIn(game, "swipeEngine") {}

SwipeEngineDelegate::~SwipeEngineDelegate() {
    destroy();
}

void SwipeEngineDelegate::init(const std::shared_ptr<GroupObject>& boardGroup,
                               const std::shared_ptr<GroupObject>& gameGroup,
                               const std::shared_ptr<GroupObject>& effectsGroup) {
    destroy();
    didInit = true;
    piecesGroup = 1;
    engine_ = std::make_unique<BoardEngine>(game_);
    engine_->init(MATCH_PIECES, this, boardGroup, gameGroup, effectsGroup);
}

void SwipeEngineDelegate::destroy() {
    cancelTimers();
    selectedIndex.reset();
    if (engine_) engine_->endGame();
    engine_.reset();
    didInit = false;
}

void SwipeEngineDelegate::cancelTimers() {
    for (auto* id : {&timerId, &levelUpTimerId, &shuffleTimerId_}) {
        game_.kivtimer->cancel(*id);
        id->reset();
    }
}

void SwipeEngineDelegate::boardStep(const char* after) {
    if (onBoardStep) onBoardStep(after);
}

// ---- touches ----

bool SwipeEngineDelegate::processTouch(const TouchEvent& event) {
    if (!isStateReady()) return false;
    const SwipeConstants& k = game_.constants;
    const double bx = game_.kiv->convertTouchPosX(event.x);
    const double by = game_.kiv->convertTouchPosY(event.y);
    const bool insideX =
        bx >= k.BOARD_TOUCH_AREA_LIMIT_MIN_X && bx <= k.BOARD_TOUCH_AREA_LIMIT_MAX_X;
    const bool insideY =
        by >= k.BOARD_TOUCH_AREA_LIMIT_MIN_Y && by <= k.BOARD_TOUCH_AREA_LIMIT_MAX_Y;
    switch (event.phase) {
        case TouchPhase::began: {
            if (!insideX || !insideY) return false;
            const SwipeIndex index = game_.swipeUtils->getPieceIndex(bx, by);
            if (!SwipeUtils::isValidPieceIndex(index)) return false;
            const auto cell = engine_->getCell(index);
            if (cell->isReady() && engine_->selectPieceAtIndex(index)) selectedIndex = index;
            return true;
        }
        case TouchPhase::moved: {
            // A move is held to the horizontal limits only.
            if (!insideX) return false;
            const SwipeIndex index = game_.swipeUtils->getPieceIndex(bx, by);
            if (SwipeUtils::isValidPieceIndex(index) && selectedIndex)
                engine_->selectPieceAtIndex(index);
            return true;
        }
        case TouchPhase::ended:
            engine_->deselectPiece(true);
            return true;
        default:
            // A cancelled touch leaves the path selected until the next release.
            return false;
    }
}

bool SwipeEngineDelegate::processTouch(const TapEvent& event) {
    if (!engine_ || event.numTaps != 2) return false;
    const SwipeConstants& k = game_.constants;
    const double bx = game_.kiv->convertTouchPosX(event.x);
    const double by = game_.kiv->convertTouchPosY(event.y);
    if (bx < k.BOARD_TOUCH_AREA_LIMIT_MIN_X || bx > k.BOARD_TOUCH_AREA_LIMIT_MAX_X) return false;
    const SwipeIndex index = game_.swipeUtils->getPieceIndex(bx, by);
    if (!SwipeUtils::isValidPieceIndex(index)) return false;
    engine_->activateSpecialPieceAtIndex(index);
    if (selectedIndex && selectedIndex->isEqual(index)) resetTouch(true);
    return true;
}

void SwipeEngineDelegate::resetTouch(bool deselect) {
    if (deselect && engine_) {
        engine_->deselectPiece(true);
        if (selectedIndex) {
            if (auto cell = engine_->getCell(*selectedIndex)) cell->deselect(true);
        }
    }
    selectedIndex.reset();
}

bool SwipeEngineDelegate::isStateReady() {
    return engine_ && engine_->isStateReady();
}

// ---- the board engine's reports ----

void SwipeEngineDelegate::boardPrepared() {
    game_.kivtimer->cancel(timerId);
    timerId = game_.kivtimer->performWithDelay(1000, [this] { newLevel(); });
}

void SwipeEngineDelegate::newLevel() {
    if (!engine_) return;
    engine_->fillBoard(true);
    resetTouch(true);
}

void SwipeEngineDelegate::noVailableMoves() {
    if (!engine_) return;
    engine_->prepareShuffleBoard();
    resetTouch(true);
    boardStep("no moves");
    game_.kivtimer->cancel(shuffleTimerId_);
    shuffleTimerId_ = game_.kivtimer->performWithDelay(1000, [this] {
        if (engine_) engine_->shuffleBoard();
    });
}

// Destructions that follow each other within 500 ms make one refill, 500 ms after the last.
void SwipeEngineDelegate::piecesDestroyed(bool, int count, std::optional<int>,
                                          std::optional<bool>) {
    if (!engine_) return;
    game_.kivtimer->cancel(timerId);
    timerId = game_.kivtimer->performWithDelay(500, [this] {
        if (!engine_) return;
        engine_->spawnNewPieces();
        boardStep("a refill started");
    });
    if (count > 0) resetTouch(false);
    boardStep("a destruction");
}

void SwipeEngineDelegate::piecesSpawned() {}
void SwipeEngineDelegate::specialPieceAppeared(int) {}
void SwipeEngineDelegate::boardCleared() {}

void SwipeEngineDelegate::prepareLevelUp() {
    resetTouch(false);
    if (engine_) engine_->prepareLevelUp();
}

void SwipeEngineDelegate::readyForLevelUp() {
    piecesGroup = 1;
    levelUpTimerId = game_.kivtimer->performWithDelay(50, [this] {
        if (engine_) engine_->clearBoard();
    });
}

void SwipeEngineDelegate::notifyLevelUp() {
    levelUpTimerId = game_.kivtimer->performWithDelay(50, [this] { newLevel(); });
}

// ---- the board engine's questions ----

int SwipeEngineDelegate::getPiecesGroup() {
    return piecesGroup > 0 ? piecesGroup : 1;
}
int SwipeEngineDelegate::getMaxBlockedTiles() {
    return game_.levelManager->getMaxBlockedTiles();
}
int SwipeEngineDelegate::getMaxLockCoverPieces() {
    return game_.levelManager->getMaxLockCoverPieces();
}
int SwipeEngineDelegate::getMaxFrozenPieces() {
    return game_.levelManager->getMaxFrozenPieces();
}

// ---- still to come ----

void SwipeEngineDelegate::newGame() {
    record("newGame");
}
void SwipeEngineDelegate::loadGame(const nlohmann::json& data) {
    record("loadGame", data);
}
void SwipeEngineDelegate::endGame(bool cancelAll, bool skipSave) {
    record("endGame", cancelAll, skipSave);
}
void SwipeEngineDelegate::saveGame() {
    record("saveGame");
}

void SwipeEngineDelegate::timerElapsed() {
    record("timerElapsed");
}
void SwipeEngineDelegate::startTutorial() {
    record("startTutorial");
}

bool SwipeEngineDelegate::destroyArcadeTile(int count) {
    record("destroyArcadeTile", count);
    return false;
}
bool SwipeEngineDelegate::destroyMostRemainedCollectingGems(int count) {
    record("destroyMostRemainedCollectingGems", count);
    return false;
}
bool SwipeEngineDelegate::destroyRandomPieces(int count) {
    record("destroyRandomPieces", count);
    return false;
}

void SwipeEngineDelegate::boardFilled() {
    record("boardFilled");
}
void SwipeEngineDelegate::doneNoMoves() {
    record("doneNoMoves");
}
void SwipeEngineDelegate::pieceColorDestroyed(int value, int count, Point position,
                                              std::optional<bool> fromPlayer) {
    record("pieceColorDestroyed", value, count, position, fromPlayer);
}
void SwipeEngineDelegate::readyForGameOver() {
    record("readyForGameOver");
}
void SwipeEngineDelegate::bombExploded() {
    record("bombExploded");
}
void SwipeEngineDelegate::freezeLevelTimer(int seconds) {
    record("freezeLevelTimer", seconds);
}
void SwipeEngineDelegate::unFreezeLevelTimer() {
    record("unFreezeLevelTimer");
}
bool SwipeEngineDelegate::checkTutRequireCount(int length) {
    record("checkTutRequireCount", length);
    return false;
}
void SwipeEngineDelegate::addInfoForTut(const std::vector<TutorialCell>& cells) {
    record("addInfoForTut", cells);
}
void SwipeEngineDelegate::continueTutorial() {
    record("continueTutorial");
}

}  // namespace grimtrail
