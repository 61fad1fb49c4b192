#include "rules/swipe-engine-delegate.h"

#include "board/swipe-engine.h"
#include "board/swipe-utils.h"
#include "game/app.h"
#include "game/game.h"
#include "game/modal-request.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "persistence/checked-field.h"
#include "persistence/game-save.h"
#include "persistence/saved-game.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/stage.h"
#include "rules/collectible-item-manager.h"
#include "rules/game-events.h"
#include "rules/game-session.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/modes/game-mode.h"
#include "rules/points-manager.h"
#include "rules/score-manager.h"
#include "rules/score-panic-manager.h"

namespace grimtrail {

SwipeEngineDelegate::SwipeEngineDelegate(Game& game) : game_(game) {}

SwipeEngineDelegate::~SwipeEngineDelegate() {
    destroy();
}

void SwipeEngineDelegate::init(const std::shared_ptr<GroupObject>& boardGroup,
                               const std::shared_ptr<GroupObject>& gameGroup,
                               const std::shared_ptr<GroupObject>& effectsGroup, GameView* view) {
    destroy();
    view_ = view;
    piecesGroup = 1;
    engine_ = std::make_unique<BoardEngine>(game_.boardContext);
    engine_->init(MATCH_PIECES, this, boardGroup, gameGroup, effectsGroup);
}

void SwipeEngineDelegate::destroy() {
    cancelTimers();
    selectedIndex.reset();
    if (engine_) engine_->endGame();
    engine_.reset();
    view_ = nullptr;
}

void SwipeEngineDelegate::cancelTimers() {
    for (auto* id : {&timerId, &levelUpTimerId, &shuffleTimerId_, &startTimerId_}) {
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
    TutorialGuide& guide = *tutorial;
    // The tutorial takes only the touches its step points at, and hides its arrow for them.
    const auto tutorialRefuses = [&] {
        if (!isShowingFirstTutorial) return false;
        if (!guide.isValidTouch(bx, by)) return true;
        guide.hideArrow();
        return false;
    };
    switch (event.phase) {
        case TouchPhase::began: {
            if (isShowingFirstTutorial && guide.step > 3) {
                // The last step's picture goes at the first press; its release ends it.
                pauseTutorial();
                return true;
            }
            if (!insideX || !insideY) return false;
            if (tutorialRefuses()) return true;
            const SwipeIndex index = game_.swipeUtils->getPieceIndex(bx, by);
            if (!SwipeUtils::isValidPieceIndex(index)) return false;
            const auto cell = engine_->getCell(index);
            if (cell->isReady() && engine_->selectPieceAtIndex(index)) selectedIndex = index;
            return true;
        }
        case TouchPhase::moved: {
            // A move is held to the horizontal limits only.
            if (!insideX) return false;
            if (tutorialRefuses()) return true;
            const SwipeIndex index = game_.swipeUtils->getPieceIndex(bx, by);
            if (SwipeUtils::isValidPieceIndex(index) && selectedIndex)
                engine_->selectPieceAtIndex(index);
            return true;
        }
        case TouchPhase::ended:
            if (isShowingFirstTutorial) {
                if (guide.step == guide.maxStep) {
                    doneTutorial();
                    return true;
                }
                if (guide.step > 3) {
                    continueTutorial();
                    return true;
                }
                guide.displayArrow();
            }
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
    if (isShowingFirstTutorial && tutorial->step != 3 && !tutorial->isValidTouch(bx, by))
        return true;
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

// ---- the level sequence ----

void SwipeEngineDelegate::enableBoardFeatures() {
    engine_->enableTiles(game_.levelManager->mode().greyTiles());
    engine_->enableBlockedTiles(true);
    engine_->enableFreezeTimerPiece(true);
}

void SwipeEngineDelegate::calcPiecesGroup() {
    piecesGroup = 1;
}

void SwipeEngineDelegate::newGame() {
    if (!engine_) return;
    game_.session->isLoadingGame = false;
    game_.session->noMovesPause = false;
    enableBoardFeatures();
    engine_->resetBoard(false);
    calcPiecesGroup();
    game_.levelManager->newGame();
    game_.kivtimer->cancel(timerId);
    timerId = game_.kivtimer->performWithDelay(2000, [this] {
        if (engine_) engine_->prepareBoard();
    });
}

void SwipeEngineDelegate::boardPrepared() {
    game_.kivtimer->cancel(timerId);
    timerId = game_.kivtimer->performWithDelay(1000, [this] { newLevel(); });
}

void SwipeEngineDelegate::newLevel() {
    if (!engine_) return;
    if (levelFlow && game_.state.isShowGameplayTut.value_or(false)) {
        const TutorialInfo script = engine_->fillBoardForTutorial(true);
        if (tutGroup) tutGroup->removeSelf();
        tutGroup = game_.engine.newGroup(view_ ? &view_->tutorialLayer() : nullptr);
        game_.kiv->setPos(tutGroup);
        tutorial->init(tutGroup, script);
        tutorial->maxStep = 4;
        isShowingFirstTutorial = true;
    } else {
        engine_->fillBoard(true);
    }
    resetTouch(true);
    if (levelFlow) game_.session->pointsManager.init(game_.levelManager->getCurrentLevelNo());
}

void SwipeEngineDelegate::boardFilled() {
    if (!levelFlow) return;
    // A fresh board without a move is finished by its shuffle, which reports the fill and not
    // the end of the no-moves pause: that pause is lifted here, or the level would stay held.
    if (game_.session->noMovesPause) {
        game_.session->noMovesPause = false;
        game_.levelManager->doneNoMoves();
    }
    // A fill lays a fresh set of grey tiles, but the counter still reads what the last level
    // ended on (0): without this, every level after the first would start by showing none left.
    if (game_.levelManager->mode().hud().tileCounter)
        game_.boardEvents.send(ArcadeTilesChanged{engine_->tilesCount});
    game_.levelManager->boardFilled();
    if (showGameContextHelp()) return;
    scheduleLevelStart();
    saveGame();
    if (isShowingFirstTutorial) startTutorial();
}

bool SwipeEngineDelegate::showGameContextHelp() {
    // Made empty when absent, and so saved with the next save of `state`.
    std::map<std::string, bool>& shown = game_.state.helpShownByMode();
    const int mode = game_.levelManager->getGameMode();
    const std::string key = std::to_string(mode);
    // The help pauses and resumes the game scene: without one there is nothing to show it over.
    if (shown.contains(key) || isShowingFirstTutorial || !view_) return false;
    view_->pauseGame();
    game_.session->timerManager.pause();
    ModalRequest help;
    help.options.effect = SceneEffect::fade;
    help.options.time = 1000;
    help.options.isModal = false;
    help.options.params = {
        .mode = mode, .target = ModalTarget::help, .helpPage = HelpPage::gameModeContext};
    help.onClose = [this] { onContextHelpDismissed(); };
    if (!showModal(game_, std::move(help))) {
        // The level starts as if the help had been seen; it is offered again next time.
        game_.log.line("context help: no overlay host to show it in; the level starts");
        view_->resumeGame();
        return false;
    }
    if (game_.session->isLoadingGame) {
        // A restored level under the help shows its number and score now. The game still counts
        // as loading: the first level start after the help (the next level's) is a continue.
        game_.gameEvents.send(LevelNumberChanged{game_.levelManager->getCurrentLevelNo()});
        game_.gameEvents.send(ScoreChanged{game_.session->scoreManager.getScore()});
    }
    shown[key] = true;
    game_.GameData->saveState(game_.state);
    return true;
}

// The start has a slot of its own: a path taken in the first 500 ms re-arms the refill in
// timerId, and must not cancel the start of the level with it.
void SwipeEngineDelegate::scheduleLevelStart() {
    game_.kivtimer->cancel(startTimerId_);
    startTimerId_ = game_.kivtimer->performWithDelay(500, [this] { onContextHelpClosed(); });
}

void SwipeEngineDelegate::onContextHelpDismissed() {
    if (view_) view_->resumeGame();
    game_.session->timerManager.start();
}

void SwipeEngineDelegate::onContextHelpClosed() {
    if (game_.session->isLoadingGame) {
        game_.session->isLoadingGame = false;
        game_.levelManager->continueLevel();
    } else {
        game_.levelManager->startLevel();
    }
    // A loaded board reports its fill first and its lack of moves after: the level begins
    // while the "NO MOVES!" shuffle still runs, and its countdown waits for the shuffle's answer
    // (doneNoMoves starts it), or the restored time would run down on a board nobody can touch.
    if (game_.session->noMovesPause) game_.levelManager->pauseLevel();
}

// ---- play ----

// Destructions that follow each other within 500 ms make one refill, 500 ms after the last.
void SwipeEngineDelegate::piecesDestroyed(bool fromPlayer, int count, std::optional<int> lastValue,
                                          std::optional<bool> perfect) {
    if (!engine_) return;
    game_.gameEvents.send(PiecesDestroyed{fromPlayer, count});
    game_.kivtimer->cancel(timerId);
    timerId = game_.kivtimer->performWithDelay(500, [this] {
        if (!engine_) return;
        engine_->spawnNewPieces();
        boardStep("a refill started");
    });
    if (count > 0) {
        if (levelFlow) awardPlayer(fromPlayer, count, lastValue, perfect);
        resetTouch(false);
        pauseTutorial();
    }
    boardStep("a destruction");
}

void SwipeEngineDelegate::awardPlayer(bool fromPlayer, int count, std::optional<int> lastValue,
                                      std::optional<bool> perfect) {
    const int points = game_.session->pointsManager.trackPoints(count, perfect);
    game_.levelManager->pointsAwarded(points, fromPlayer ? count : 0, lastValue, perfect);
    // The points rise from where the finger left the path.
    if (fromPlayer && points > 0 && feel && feel->pointsPopup && engine_->lastPathEnd) {
        if (const auto* at =
                game_.swipeUtils->getPiecePos(engine_->lastPathEnd->row, engine_->lastPathEnd->col))
            game_.gameEvents.send(PointsAwarded{points, {at->x, at->y}});
    }
    notifyProgress(true);
}

void SwipeEngineDelegate::notifyProgress(bool fromAward) {
    const int progress = game_.session->pointsManager.getProgress();
    if (!game_.levelManager->mode().levelPointsOnMeter()) return;
    game_.levelManager->progressUpdate(progress);
    if (fromAward && progress >= 100) prepareLevelUp();
}

void SwipeEngineDelegate::pieceColorDestroyed(int value, int count, Point position,
                                              std::optional<bool> fromPlayer) {
    if (levelFlow) game_.levelManager->pieceColorDestroyed(value, count, position, fromPlayer);
}

void SwipeEngineDelegate::piecesSpawned() {}
void SwipeEngineDelegate::specialPieceAppeared(int) {}
void SwipeEngineDelegate::boardCleared() {}

void SwipeEngineDelegate::bombExploded() {
    if (levelFlow) game_.levelManager->updateAfterBombExploded();
}
void SwipeEngineDelegate::freezeLevelTimer(int seconds) {
    if (levelFlow) game_.levelManager->freezeLevelTimer(seconds);
}
void SwipeEngineDelegate::unFreezeLevelTimer() {
    if (levelFlow) game_.levelManager->unFreezeLevelTimer();
}

// ---- level-up ----

void SwipeEngineDelegate::prepareLevelUp() {
    resetTouch(false);
    if (!engine_ || (levelFlow && game_.session->gameOver)) return;
    engine_->prepareLevelUp();
    if (levelFlow) game_.levelManager->completeLevel();
}

void SwipeEngineDelegate::readyForLevelUp() {
    doLevelUp();
}

void SwipeEngineDelegate::doLevelUp() {
    calcPiecesGroup();
    game_.kivtimer->cancel(levelUpTimerId);
    levelUpTimerId = game_.kivtimer->performWithDelay(50, [this] {
        if (engine_) engine_->clearBoard();
    });
    if (levelFlow) game_.levelManager->newLevel();
}

void SwipeEngineDelegate::notifyLevelUp() {
    game_.kivtimer->cancel(levelUpTimerId);
    levelUpTimerId = game_.kivtimer->performWithDelay(50, [this] { newLevel(); });
}

// ---- game over ----

void SwipeEngineDelegate::timerElapsed() {
    if (!engine_) return;
    game_.session->gameOverReported = false;
    // A path still held goes as a finger release would; the game being over, it earns nothing.
    resetTouch(true);
    if (engine_->isBoardReady(false)) readyForGameOver();
    engine_->prepareGameOver();
}

void SwipeEngineDelegate::readyForGameOver() {
    // One game-over step per time-up. A board counts as settled while the pieces of a refill
    // are still appearing in their cells, and that refill's end reports it settled once more.
    if (!levelFlow || game_.session->gameOverReported) return;
    game_.session->gameOverReported = true;
    game_.levelManager->processGameOver();
}

// ---- no moves ----

void SwipeEngineDelegate::noVailableMoves() {
    if (!engine_) return;
    engine_->prepareShuffleBoard();
    resetTouch(true);
    if (levelFlow) {
        game_.session->noMovesPause = true;
        game_.levelManager->noMoves();
    }
    boardStep("no moves");
    game_.kivtimer->cancel(shuffleTimerId_);
    shuffleTimerId_ = game_.kivtimer->performWithDelay(1000, [this] {
        if (engine_) engine_->shuffleBoard();
    });
}

void SwipeEngineDelegate::doneNoMoves() {
    game_.session->noMovesPause = false;
    if (levelFlow) game_.levelManager->doneNoMoves();
}

// ---- saving, loading, ending ----

SavedGame SwipeEngineDelegate::getSaveGameData() {
    SavedGame record;
    record.levelData = game_.levelManager->getSaveLevelData();
    record.pointData = game_.session->pointsManager.getSavePointData();
    record.boardData = engine_ ? engine_->getSaveBoardData() : BoardBlock{};
    return record;
}

void SwipeEngineDelegate::saveGame() {
    if (!game_.session || !engine_ || !levelFlow) return;
    // A game without a level yet (a continued one takes its level back with its board) never
    // replaces a saved game that has one: that would be the game it came from, lost.
    if (game_.levelManager->getCurrentLevelNo() < 1) {
        const auto saved = game_.GameData->loadGame(game_.levelManager->getGameMode());
        if (saved && saved->levelData && saved->levelData->level.value_or(0) >= 1) return;
    }
    game_.GameData->saveAudit(game_.audit);
    game_.GameData->saveGame(game_.levelManager->getGameMode(), getSaveGameData());
}

void SwipeEngineDelegate::loadGame(const SavedGame& record) {
    if (!engine_) return;
    const LevelBlock levelData = record.levelData.value_or(LevelBlock{});
    calcPiecesGroup();
    if (record.boardData) {
        const auto group = record.boardData->piecesGroup;
        if (group && *group > 0 && *group < 1000) piecesGroup = static_cast<int>(*group);
    }

    if (levelData.gameOver.value_or(false)) {
        newGame();
        game_.levelManager->loadLevelData(levelData);
        return;
    }
    game_.session->isLoadingGame = true;
    game_.session->noMovesPause = false;
    resetTouch(true);
    enableBoardFeatures();
    const bool boardTaken = engine_->loadGame(record.boardData, true);
    if (!boardTaken) {
        game_.log.line("ERROR: invalid game data!");
        // The saved board is replaced by the next save; the player's file is kept first.
        FieldReport report =
            game_.GameData->reportFor(GameSave::gameFileName(game_.levelManager->getGameMode()));
        report.reject("boardData", "a board that cannot be laid out", "a fresh board");
    }
    game_.levelManager->loadLevelData(levelData);
    game_.session->pointsManager.init(game_.levelManager->getCurrentLevelNo());
    game_.session->pointsManager.loadData(record.pointData.value_or(PointBlock{}));
    notifyProgress(false);
    showRestoredFigures();
    // Without a board the level could never go on: a fresh board of the restored level takes
    // its place, and the level continues on it with the score and time that were saved.
    if (!boardTaken) engine_->fillBoard(true);
}

// The level goes on only once its board is laid (continueLevel); until then the HUD would show
// the fresh scene's 0 after Continue, or the score, meter and clock of the game before after
// Retry. The restored figures show from the first frame instead.
void SwipeEngineDelegate::showRestoredFigures() {
    LevelManager& levels = *game_.levelManager;
    GameEvents& hud = game_.gameEvents;
    hud.send(LevelNumberChanged{levels.getCurrentLevelNo()});
    hud.send(ScoreChanged{game_.session->scoreManager.getScore()});
    hud.send(CountdownChanged{game_.session->levelTimer.getElapsedTime(),
                              game_.session->levelTimer.time});
    // The meter of a level completed before would otherwise stay full: the level sequence takes
    // no progress while it counts its level as completed.
    if (levels.mode().levelPointsOnMeter())
        hud.send(
            ProgressChanged{static_cast<double>(game_.session->scorePanicManager.getProgress())});
}

void SwipeEngineDelegate::endGame(bool cancelAll, bool skipSave) {
    if (!skipSave) saveGame();
    if (cancelAll) {
        game_.engine.transitions().cancelAll();
        game_.kivtimer->cancelAll();
    } else {
        game_.kivtimer->cancel(timerId);
    }
    resetTouch(true);
    // A path the release destroyed must not bring a refill to the emptied board.
    game_.kivtimer->cancel(timerId);
    timerId.reset();
    // Nor may a level start in a game that has ended.
    game_.kivtimer->cancel(startTimerId_);
    game_.session->noMovesPause = false;
    if (engine_) engine_->endGame();
    game_.levelManager->endGame();
    unFreezeLevelTimer();
}

// ---- tutorial ----

void SwipeEngineDelegate::startTutorial() {
    if (!isShowingFirstTutorial) return;
    // The countdown stops while the tutorial is on.
    game_.kivtimer->performWithDelay(2000, [this] { game_.levelManager->pauseLevel(); });
    tutorial->start();
}

void SwipeEngineDelegate::pauseTutorial() {
    if (isShowingFirstTutorial) tutorial->wait();
}

void SwipeEngineDelegate::continueTutorial() {
    if (isShowingFirstTutorial && !tutorial->start()) doneTutorial();
}

void SwipeEngineDelegate::doneTutorial() {
    if (!isShowingFirstTutorial) return;
    isShowingFirstTutorial = false;
    tutorial->done();
    tutorial->destroy();
    if (tutGroup) tutGroup->removeSelf();
    tutGroup.reset();
    game_.levelManager->resumeLevel();
    game_.state.showedTutorial = true;
    game_.state.isShowGameplayTut = false;
    game_.GameData->saveState(game_.state);
    if (!showGameContextHelp()) {
        scheduleLevelStart();
    }
}

bool SwipeEngineDelegate::checkTutRequireCount(int length) {
    return tutorial->checkRequireCount(length);
}
void SwipeEngineDelegate::addInfoForTut(const std::vector<TutorialCell>& cells) {
    tutorial->addInfo(cells);
}

// ---- the board engine's questions ----

Point SwipeEngineDelegate::getFireballOrigin(Point target) {
    return view_ ? view_->getClosestPumpkinPos(target.x, target.y) : Point{};
}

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

// ---- thunder ----

// A strike is taken only on a settled board: one asked for while cells are being destroyed or
// refilled, or while the level ends, would land on pieces on their way and spend a bolt for
// nothing. The first-run tutorial's board is scripted cell by cell, so it takes none either.
bool SwipeEngineDelegate::canStrike() const {
    return engine_ && engine_->isBoardReady(true) && !isShowingFirstTutorial;
}

bool SwipeEngineDelegate::destroyArcadeTile(int count) {
    if (!canStrike() || game_.levelManager->mode().thunderTarget() != ThunderTarget::greyTiles)
        return false;
    return engine_->destroyArcadeTile(count);
}

bool SwipeEngineDelegate::destroyMostRemainedCollectingGems(int count) {
    if (!canStrike() ||
        game_.levelManager->mode().thunderTarget() != ThunderTarget::mostWantedBones)
        return false;
    int kind = 0, most = 0;
    // Ties go to the lower kind.
    for (int value = 1; value <= MAX_PIECES; ++value) {
        const int remained = game_.session->collectibleItemManager.getRemainedItem(value);
        if (remained > most) kind = value, most = remained;
    }
    if (kind == 0) return false;
    return engine_->destroyRandomPieces(kind, count);
}

bool SwipeEngineDelegate::destroyRandomPieces(int count) {
    // Only where the mode aims the bolts at random pieces: Time Attack's objective is its
    // clock, which no bolt can serve.
    if (!canStrike() || game_.levelManager->mode().thunderTarget() != ThunderTarget::randomPieces)
        return false;
    return engine_->destroyRandomPieces(std::nullopt, count);
}

}  // namespace grimtrail
