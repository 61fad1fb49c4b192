#include "rules/level-manager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "board/swipe-constants.h"
#include "board/swipe-utils.h"
#include "common/utils.h"
#include "game/app.h"
#include "game/game.h"
#include "game/modal-request.h"
#include "kiv/timer.h"
#include "persistence/checked-field.h"
#include "persistence/game-save.h"
#include "persistence/table-checks.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/stage.h"
#include "rules/collectible-item-manager.h"
#include "rules/game-events.h"
#include "rules/progress-meter.h"
#include "rules/score-manager.h"
#include "rules/score-panic-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "services/analytics.h"
#include "services/sgs.h"

namespace grimtrail {

namespace {

constexpr double LEVEL_START_SOUND_DELAY_MS = 1000;
constexpr double GAME_OVER_DIALOG_DELAY_MS = 500;
constexpr double DIALOG_EFFECT_MS = 300;
// Every curve of the game stays within an int up to here; a saved level beyond it is no level
// the game can reach.
constexpr int MAX_LEVEL = 1000000;

// A whole number read from a saved block; nothing when it is absent, not a number, not whole
// or beyond an int.
std::optional<int> wholeNumber(const nlohmann::json& block, const char* key) {
    if (!block.is_object()) return std::nullopt;
    const auto it = block.find(key);
    if (it == block.end() || !it->is_number()) return std::nullopt;
    const double value = it->get<double>();
    if (!std::isfinite(value) || value != std::floor(value) || value < -2147483648.0 ||
        value > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(value);
}

const nlohmann::json& record(const nlohmann::json& block, const char* key) {
    static const nlohmann::json none;
    if (!block.is_object()) return none;
    const auto it = block.find(key);
    return it == block.end() ? none : *it;
}

}  // namespace

LevelManager::LevelManager(Game& game) : game_(game) {}

LevelManager::~LevelManager() {
    // Both calls would reach modules that go before this one.
    game_.kivtimer->cancel(levelStartSoundTimer_);
    game_.kivtimer->cancel(gameOverDialogTimer_);
}

void LevelManager::init() {
    levelCompleted = false;
    remainingTime = 0;
    gameStarted = false;
    game_.gameEvents.send(GameSetUp{});
}

void LevelManager::setGameMode(int mode) {
    gameMode = mode;
    resetTimerEachLevel = true;
    bool showMeter = true;
    GameEvents& hud = game_.gameEvents;
    switch (mode) {
        case GAME_MODE_GEM_COLLECTOR:
            showMeter = false;
            hud.send(CollectibleItemSlotsNeeded{false});
            game_.collectibleItemManager->init(false);
            break;
        case GAME_MODE_SCORE_PANIC:
            game_.scorePanicManager->init(*this);
            hud.send(AttackScoreNeeded{mode});
            break;
        case GAME_MODE_TIME_ATTACK:
            resetTimerEachLevel = false;
            showMeter = false;
            game_.collectibleItemManager->init(true);
            hud.send(CollectibleItemSlotsNeeded{true});
            hud.send(AttackScoreNeeded{mode});
            break;
        case GAME_MODE_ARCADE:
            hud.send(AttackScoreNeeded{mode});
            break;
        default:
            game_.log.line("ERROR: no game mode " + std::to_string(mode));
            break;
    }
    hud.send(GameModeSet{mode, showMeter, mode != GAME_MODE_SCORE_PANIC});
    if (showMeter) game_.progressMeter->setProgressParameter();
    if (mode == GAME_MODE_ARCADE)
        game_.boardEvents.send(ArcadeTilesChanged{BOARD_ROWS * BOARD_COLS});
    game_.sgs->reportPlayedGameMode(mode);
}

int LevelManager::getGameMode() {
    return gameMode;
}
int LevelManager::getCurrentLevelNo() {
    return levelNo;
}
bool LevelManager::isInArcadeMode() {
    return gameMode == GAME_MODE_ARCADE;
}
bool LevelManager::isInGemCollectorMode() {
    return gameMode == GAME_MODE_GEM_COLLECTOR;
}
bool LevelManager::isInScorePanicMode() {
    return gameMode == GAME_MODE_SCORE_PANIC;
}
bool LevelManager::isInTimeAttackMode() {
    return gameMode == GAME_MODE_TIME_ATTACK;
}
bool LevelManager::isInZenMode() {
    return false;
}
std::string LevelManager::getArcadeGameModeName() {
    return "Zombie Strike";
}
std::string LevelManager::getGemCollectorGameModeName() {
    return "Bone Collector";
}
std::string LevelManager::getScorePanicGameModeName() {
    return "Score Panic";
}
std::string LevelManager::getTimeAttackGameModeName() {
    return "Time Attack";
}

int LevelManager::getTimerLimit() {
    switch (gameMode) {
        case GAME_MODE_ARCADE:
            return levelNo < 20 ? 180 + 5 * levelNo : 280;
        case GAME_MODE_GEM_COLLECTOR:
            return CollectibleItemManager::getTimeLimitForLevel(levelNo);
        case GAME_MODE_SCORE_PANIC:
            return ScorePanicManager::getTimeLimitForLevel(levelNo);
        default:
            return TIME_ATTACK_TIME_LIMIT;
    }
}

// Level 1 has no hazards; blocked cells come from level 5, locks from 9, ice from 14, and each
// kind stops at ten.
int LevelManager::getMaxBlockedTiles() {
    return std::min(levelNo / 5, 10);
}
int LevelManager::getMaxLockCoverPieces() {
    return levelNo < 9 ? 0 : std::min((levelNo - 4) / 5, 10);
}
int LevelManager::getMaxFrozenPieces() {
    return levelNo < 14 ? 0 : std::min((levelNo - 10) / 4, 10);
}

// ---- the level sequence ----

void LevelManager::initLevelTimer() {
    game_.levelTimer->init(getTimerLimit(), LEVEL_TIMER_ID, *this);
}

void LevelManager::logModeEvent(const char* suffix, bool withLevel) {
    const std::string mode = SwipeUtils::getGameModeText(gameMode).value_or("Unknown");
    nlohmann::json fields = {{"event_id", mode + suffix}};
    if (withLevel) fields["level"] = levelNo;
    game_.analytics->logEvent("design", fields);
}

void LevelManager::newGame() {
    initLevelTimer();
    game_.gameEvents.send(
        CountdownChanged{game_.levelTimer->getElapsedTime(), game_.levelTimer->time});
    if (isInScorePanicMode()) game_.scorePanicManager->reset();
    logModeEvent(":new", false);
    game_.scoreManager->init();
    game_.gameEvents.send(ScoreChanged{0});
    newLevel();
}

void LevelManager::newLevel() {
    gameOver = false;
    levelCompleted = false;
    ++levelNo;
    resetProgressMeter();
    isPrepareLevelUp = false;
    if (!gameStarted) {
        game_.gameEvents.send(GetReady{});
        game_.kivtimer->cancel(levelStartSoundTimer_);
        levelStartSoundTimer_ = game_.kivtimer->performWithDelay(
            LEVEL_START_SOUND_DELAY_MS, [this] { game_.gameEvents.send(LevelStartCue{}); });
    }
    const int score = game_.scoreManager->getScore();
    game_.gameEvents.send(LevelNumberChanged{levelNo});
    game_.gameEvents.send(ScoreChanged{score});
    gameStarted = true;
    game_.sgs->reportReachedLevel(levelNo, gameMode);

    CollectibleItemManager& items = *game_.collectibleItemManager;
    if (isInGemCollectorMode()) {
        items.reset();
        items.prepareForLevel(levelNo);
        for (int kind = 1; kind <= MAX_PIECES; ++kind) {
            items.setRequiredItemQty(kind, items.getRequiredItemQtyForLevel(kind, levelNo));
            game_.gameEvents.send(CollectibleItemsChanged{kind, items.getRemainedItem(kind)});
        }
    } else if (isInTimeAttackMode()) {
        items.reset();
        items.prepareForLevel(levelNo);
        const int any = items.getItemAnyValue();
        items.setRequiredItemQty(any, items.getRequiredItemQtyForLevel(any, levelNo));
        game_.gameEvents.send(CollectibleItemAnyChanged{items.getRemainedItem(any)});
    } else if (isInScorePanicMode()) {
        ScorePanicManager& panic = *game_.scorePanicManager;
        panic.setAttackScoreForLevel(levelNo);
        game_.gameEvents.send(AttackScoreChanged{panic.getAttackScore()});
        progressUpdate(panic.getProgress());
        game_.gameEvents.send(ProgressMeterShown{true});
    }
    if (resetTimerEachLevel) initLevelTimer();
}

void LevelManager::startLevel() {
    game_.gameEvents.send(LevelStarting{});
    if (resetTimerEachLevel) initLevelTimer();
    if (remainingTime > 0) game_.levelTimer->setRemainingTime(remainingTime);
    game_.levelTimer->start();
    if (game_.swipeEngine->isShowingFirstTutorial) game_.swipeEngine->startTutorial();
    game_.gameEvents.send(LevelStarted{});
}

void LevelManager::continueLevel() {
    game_.gameEvents.send(LevelNumberChanged{levelNo});
    game_.gameEvents.send(ScoreChanged{game_.scoreManager->getScore()});
    initLevelTimer();
    game_.gameEvents.send(
        CountdownChanged{game_.levelTimer->getElapsedTime(), game_.levelTimer->time});
    logModeEvent(":continue", true);
    startLevel();
}

void LevelManager::completeLevel() {
    if (levelCompleted) return;
    game_.gameEvents.send(LevelCompleting{});
    logModeEvent(":complete", true);
    game_.gameEvents.send(LevelCleared{levelNo});
    game_.levelTimer->stop();
    remainingTime = 0;
    forceunFreezeLevelTimer();
    if (isInScorePanicMode()) game_.scorePanicManager->reset();
    if (isInTimeAttackMode()) game_.collectibleItemManager->reset();
    progressUpdate(100);
    levelCompleted = true;
    game_.swipeEngine->saveGame();
    nlohmann::json& state = game_.state;
    if (!state.is_object()) state = nlohmann::json::object();
    FieldReport report(game_.log, "state");
    const auto counted = [&](const char* key) {
        return saturatingAdd(readInt(state, key, 0, 0, kMaxSavedCount, report, OutOfRange::clamp),
                             1, 0, kMaxSavedCount);
    };
    state["levelUpCount"] = counted("levelUpCount");
    // The rating prompt's counter: the menu offers the prompt when it shows after every 10th
    // completed level.
    state["rewardCheckCount"] = counted("rewardCheckCount");
    game_.GameData->saveState(state);
    submitScore();
    game_.sgs->reportPlayedLevel(1);
}

void LevelManager::endGame() {
    reset();
    // Leaving for the menu cancels every delayed call behind the countdown's back: drop its
    // handle too, so that nothing of the ended game is left to fire or to be cancelled later.
    game_.levelTimer->stop();
    forceunFreezeLevelTimer();
    game_.gameEvents.send(GameEnded{});
}

void LevelManager::reset() {
    levelNo = 0;
    remainingTime = 0;
    isPrepareLevelUp = false;
}

void LevelManager::pauseLevel() {
    game_.levelTimer->pause();
}

void LevelManager::resumeLevel() {
    game_.levelTimer->start();
}

// ---- the countdown ----

void LevelManager::timerTick(const std::string& id, int remainingTimePercentage) {
    game_.gameEvents.send(CountdownChanged{game_.levelTimer->getElapsedTime(), getTimerLimit()});
    if (id != LEVEL_TIMER_ID) return;
    game_.gameEvents.send(CountdownTick{remainingTimePercentage <= LEVEL_COUNTDOWN_SOUND_TRIGGER});
}

void LevelManager::timerElapsed(const std::string&) {
    game_.gameEvents.send(CountdownSilenced{});
    gameOver = true;
    pauseLevel();
    game_.swipeEngine->timerElapsed();
}

void LevelManager::unFreezeLevelTimer(std::optional<std::string>) {
    game_.gameEvents.send(TimerUnfrozen{});
}

void LevelManager::freezeLevelTimer(int seconds) {
    game_.gameEvents.send(TimerFrozen{seconds});
    game_.levelTimer->freeze(seconds);
    game_.gameEvents.send(CountdownSilenced{});
}

void LevelManager::forceunFreezeLevelTimer() {
    unFreezeLevelTimer();
    game_.levelTimer->unFreeze();
}

// ---- game over ----

std::string LevelManager::gameOverText(int score) const {
    return "Sorry, you ran out of time!<br/><br/>Points scored: " +
           game_.utils->commaVvalue(score) + "<br/><br/>Would you like to play again?";
}

void LevelManager::processGameOver() {
    game_.gameEvents.send(GameOver{game_.scoreManager->getScore()});
    submitScore();
    logModeEvent(":gameover", true);
    game_.kivtimer->cancel(gameOverDialogTimer_);
    gameOverDialogTimer_ = game_.kivtimer->performWithDelay(GAME_OVER_DIALOG_DELAY_MS,
                                                            [this] { showGameOverDialog(); });
}

void LevelManager::showGameOverDialog() {
    gameOverDialogTimer_.reset();
    ModalRequest dialog;
    SceneOptions& options = dialog.options;
    options.effect = SceneEffect::zoomOutInFade;
    options.time = DIALOG_EFFECT_MS;
    options.isModal = true;
    options.params = {
        {"target", "dialog"},  {"id", "gameOver"},
        {"title", "Time Up!"}, {"canContinue", false},
        {"canRetry", true},    {"text", gameOverText(game_.scoreManager->getScore())}};
    if (!showModal(game_, std::move(dialog)))
        game_.log.line("game over: no dialog host to show the game-over dialog in");
}

// ---- board events ----

void LevelManager::noMoves() {
    game_.gameEvents.send(Announcement{"NO MOVES!"});
    pauseLevel();
}

void LevelManager::doneNoMoves() {
    resumeLevel();
}

void LevelManager::boardFilled() {
    game_.gameEvents.send(BoardFilled{});
}

void LevelManager::updateAfterBombExploded() {
    game_.gameEvents.send(BombExploded{});
}

// ---- points and objectives ----

void LevelManager::pointsAwarded(int points, int, std::optional<int>, std::optional<bool> perfect) {
    if (gameOver) return;
    if (perfect.value_or(false)) game_.gameEvents.send(PerfectPath{});
    game_.scoreManager->updateScore(points);
    if (isInArcadeMode()) game_.gameEvents.send(ScoreChanged{game_.scoreManager->getScore()});
    if (isInScorePanicMode()) {
        ScorePanicManager& panic = *game_.scorePanicManager;
        panic.addScore(points);
        if (panic.getProgress() >= 100) game_.swipeEngine->prepareLevelUp();
    }
}

void LevelManager::pieceColorDestroyed(int value, int count, Point position, std::optional<bool>) {
    if (isInArcadeMode()) return;
    if (isInGemCollectorMode()) {
        game_.gameEvents.send(CollectionStarted{position, value, count, false});
    } else {
        game_.gameEvents.send(CollectionStarted{position, value, count, true});
    }
    startPendingCollection(value, count);
}

void LevelManager::startPendingCollection(int value, int count) {
    std::erase_if(pendingCollections_,
                  [](const PendingCollection& c) { return !c.flight || c.flight->isFinished(); });
    PendingCollection pending{game_.engine.newGroup(), nullptr};
    TransitionParams flight;
    flight.time = COLLECTION_FLIGHT_MS;
    flight.onComplete = [this, value, count] { collectionLanded(value, count); };
    pending.flight = game_.engine.transitions().to(pending.carrier, std::move(flight));
    pendingCollections_.push_back(std::move(pending));
}

size_t LevelManager::pendingCollectionCount() const {
    return static_cast<size_t>(std::count_if(
        pendingCollections_.begin(), pendingCollections_.end(),
        [](const PendingCollection& c) { return c.flight && !c.flight->isFinished(); }));
}

void LevelManager::collectionLanded(int value, int count) {
    if (isInGemCollectorMode() || isInTimeAttackMode()) {
        itemCollected(value, count);
    } else if (isInScorePanicMode()) {
        ScorePanicManager& sp = *game_.scorePanicManager;
        game_.gameEvents.send(AttackScoreChanged{sp.getAttackScore() - sp.getScore()});
    }
    game_.gameEvents.send(CollectionLanded{value, count});
    game_.gameEvents.send(ScoreChanged{game_.scoreManager->getScore()});
}

void LevelManager::itemCollected(int value, int count) {
    if (!game_.swipeEngine->isStateReady()) return;
    CollectibleItemManager& items = *game_.collectibleItemManager;
    const int item = isInTimeAttackMode() ? items.getItemAnyValue() : value;
    items.collectedItem(item, count);
    const int remaining = items.getRemainedItem(item);
    if (isInGemCollectorMode()) {
        game_.gameEvents.send(CollectibleItemsChanged{item, remaining});
    } else if (isInTimeAttackMode()) {
        game_.gameEvents.send(CollectibleItemAnyChanged{remaining});
    }
    if (!items.hasRemainedItems() && !isPrepareLevelUp) {
        isPrepareLevelUp = true;
        game_.swipeEngine->prepareLevelUp();
    }
}

void LevelManager::progressUpdate(double progress) {
    if (isInGemCollectorMode() || isInTimeAttackMode() || gameOver) return;
    if (!levelCompleted) game_.gameEvents.send(ProgressChanged{progress});
}

void LevelManager::resetProgressMeter() {
    if (isInGemCollectorMode() || isInTimeAttackMode()) return;
    game_.gameEvents.send(ProgressChanged{0});
}

// ---- the level block ----

nlohmann::json LevelManager::getSaveLevelData() {
    nlohmann::json block = {{"gameOver", gameOver},
                            {"level", levelNo},
                            {"score", game_.scoreManager->getScore()},
                            {"remainingTime", game_.levelTimer->remainingTime},
                            {"mode", gameMode},
                            {"isActiveZenMode", false}};
    const CollectibleItemManager& items = *game_.collectibleItemManager;
    if (isInGemCollectorMode()) {
        nlohmann::json bones = {{"steps", items.getSteps()}};
        for (int kind = 1; kind <= MAX_PIECES; ++kind)
            bones["item" + std::to_string(kind) + "Qty"] = items.getItemQty(kind);
        block["collectibleItems"] = bones;
    } else if (isInTimeAttackMode()) {
        block["collectibleAnyItems"] = {{"itemAnyQty", items.getItemQty(items.getItemAnyValue())}};
    } else if (isInScorePanicMode()) {
        block["scorePanicMode"] = {{"score", game_.scorePanicManager->getScore()}};
    }
    return block;
}

void LevelManager::loadLevelData(const nlohmann::json& block) {
    if (!block.is_object()) {
        game_.log.line("ERROR: data object is null");
        return;
    }
    gameOver = false;
    const auto level = wholeNumber(block, "level");
    if (level && *level >= 1 && *level <= MAX_LEVEL) {
        levelNo = *level;
    } else {
        game_.log.line("ERROR: the saved level block holds no level from 1 to " +
                       std::to_string(MAX_LEVEL) + "; level 1 is played");
        levelNo = 1;
    }
    if (const auto over = block.find("gameOver");
        over != block.end() && over->is_boolean() && over->get<bool>()) {
        game_.gameEvents.send(LevelNumberChanged{levelNo});
        return;
    }

    const auto score = wholeNumber(block, "score");
    if (!score) game_.log.line("ERROR: the saved level block holds no score; the score is 0");
    game_.scoreManager->setScore(score.value_or(0));
    const auto savedTime = wholeNumber(block, "remainingTime");
    remainingTime = savedTime.value_or(0);

    if (isInGemCollectorMode()) {
        loadCollectibleItems(record(block, "collectibleItems"));
    } else if (isInTimeAttackMode()) {
        loadCollectibleAnyItems(record(block, "collectibleAnyItems"));
    } else if (isInScorePanicMode()) {
        loadScorePanic(record(block, "scorePanicMode"));
    }

    initLevelTimer();
    if (savedTime) game_.levelTimer->setRemainingTime(*savedTime);
    gameStarted = true;
}

void LevelManager::loadCollectibleItems(const nlohmann::json& bones) {
    CollectibleItemManager& items = *game_.collectibleItemManager;
    items.reset();
    for (int kind = 1; kind <= MAX_PIECES; ++kind)
        items.setItemQty(
            kind, wholeNumber(bones, ("item" + std::to_string(kind) + "Qty").c_str()).value_or(0));
    items.prepareForLevel(levelNo);
    items.setSteps(wholeNumber(bones, "steps"));
    for (int kind = 1; kind <= MAX_PIECES; ++kind) {
        items.setRequiredItemQty(kind, items.getRequiredItemQtyForLevel(kind, levelNo));
        game_.gameEvents.send(CollectibleItemsChanged{kind, items.getRemainedItem(kind)});
    }
}

void LevelManager::loadCollectibleAnyItems(const nlohmann::json& flasks) {
    CollectibleItemManager& items = *game_.collectibleItemManager;
    items.reset();
    const int any = items.getItemAnyValue();
    items.setItemQty(any, wholeNumber(flasks, "itemAnyQty").value_or(0));
    items.setRequiredItemQty(any, items.getRequiredItemQtyForLevel(any, levelNo));
    game_.gameEvents.send(CollectibleItemAnyChanged{items.getRemainedItem(any)});
}

void LevelManager::loadScorePanic(const nlohmann::json& panicBlock) {
    ScorePanicManager& panic = *game_.scorePanicManager;
    panic.init(*this);
    panic.reset();
    panic.setAttackScoreForLevel(levelNo);
    panic.setScore(wholeNumber(panicBlock, "score").value_or(0));
    game_.gameEvents.send(AttackScoreChanged{panic.getAttackScore() - panic.getScore()});
    if (!levelCompleted)
        game_.gameEvents.send(ProgressChanged{static_cast<double>(panic.getProgress())});
}

// ---- the game service ----

std::optional<std::string> LevelManager::getLeaderboardId() {
    return game_.sgs->getLeaderboardId(gameMode);
}

void LevelManager::submitScore() {
    game_.sgs->submitScore(getLeaderboardId(), game_.scoreManager->getScore());
}

}  // namespace grimtrail
