/*
 * Runs the sequence of levels in a game and turns what the board and the countdown report into
 * score, objectives and events. Rules that differ between modes are asked of a GameMode, which
 * gets the managers in a ModeContext and reports its figures through HudEvents. The state of the
 * game in play sits in the current GameSession. setGameMode comes first; then newGame and
 * newLevel, or loadLevelData and continueLevel, prepare a level, and startLevel sets its countdown
 * running. A met objective leads to prepareLevelUp on the board, while completeLevel does the
 * closing work here.
 */
#include "rules/level-manager.h"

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
#include "rules/game-session.h"
#include "rules/modes/game-mode.h"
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

}  // namespace

// Handed to the modes as their ObjectiveHud: each call becomes an event, and the two collect calls
// also start the delayed count in the manager, so a mode need not time the flight itself.
class LevelManager::HudEvents final : public ObjectiveHud {
  public:
    HudEvents(LevelManager& levels, GameEvents& events) : levels_(levels), events_(events) {}
    void showScore(int score) override { events_.send(ScoreChanged{score}); }
    void updateAttackScore(int number) override { events_.send(AttackScoreChanged{number}); }
    void updateCollectibleItemsCount(int slot, int remaining) override {
        events_.send(CollectibleItemsChanged{slot, remaining});
    }
    void updateCollectibleItemAnyQty(int remaining) override {
        events_.send(CollectibleItemAnyChanged{remaining});
    }
    void collectItems(Point source, int value, int count) override {
        events_.send(CollectionStarted{source, value, count, false});
        levels_.startPendingCollection(value, count);
    }
    void collectItemAny(Point source, int value, int count) override {
        events_.send(CollectionStarted{source, value, count, true});
        levels_.startPendingCollection(value, count);
    }
    // Sends straight on, without the mode, game-over and completed checks that
    // LevelManager::progressUpdate makes.
    void progressUpdate(double percent) override { events_.send(ProgressChanged{percent}); }
    void showProgressMeter(bool show) override { events_.send(ProgressMeterShown{show}); }

  private:
    LevelManager& levels_;
    GameEvents& events_;
};

LevelManager::LevelManager(Game& game)
    : game_(game), hudEvents_(std::make_unique<HudEvents>(*this, game.gameEvents)) {}

LevelManager::~LevelManager() = default;

// Dereferences without a check, so a session must exist. Queries that may come between games, such
// as getCurrentLevelNo, test game_.session first.
GameSession& LevelManager::session() const {
    return *game_.session;
}

void LevelManager::setGameMode(int mode) {
    gameMode = mode;
    const GameMode& played = this->mode();
    if (played.number() != mode) game_.log.line("ERROR: no game mode " + std::to_string(mode));
    resetTimerEachLevel = played.resetTimerEachLevel();
    game_.swipeUtils->setPieceSet(played.pieceSet(), played.greyTiles());
    played.setUp(modeContext());
    const ModeHudLayout& layout = played.hud();
    GameEvents& hud = game_.gameEvents;
    if (layout.collectibles != ModeHudLayout::Collectibles::none)
        hud.send(
            CollectibleItemSlotsNeeded{layout.collectibles == ModeHudLayout::Collectibles::bottle});
    if (layout.attackScore != ModeHudLayout::AttackScore::none) hud.send(AttackScoreNeeded{mode});
    hud.send(GameModeSet{mode, layout.progressMeter, layout.progressSliderWhenReachedTarget});
    if (layout.progressMeter) game_.progressMeter->setProgressParameter();
    if (layout.tileCounter) game_.boardEvents.send(ArcadeTilesChanged{BOARD_ROWS * BOARD_COLS});
    game_.sgs->reportPlayedGameMode(mode);
}

int LevelManager::getGameMode() {
    return gameMode;
}
int LevelManager::getCurrentLevelNo() {
    return game_.session ? session().levelNo : 0;
}
bool LevelManager::isLevelCompleted() const {
    return game_.session && session().levelCompleted;
}
const GameMode& LevelManager::mode() const {
    return gameModeFor(gameMode);
}

ModeContext LevelManager::modeContext() {
    return {*this, session().collectibleItemManager, session().scorePanicManager, hudEvents_.get()};
}

int LevelManager::getTimerLimit() {
    return mode().getTimerLimit(getCurrentLevelNo());
}

int LevelManager::getMaxBlockedTiles() {
    return mode().getMaxBlockedTiles(getCurrentLevelNo());
}
int LevelManager::getMaxLockCoverPieces() {
    return mode().getMaxLockCoverPieces(getCurrentLevelNo());
}
int LevelManager::getMaxFrozenPieces() {
    return mode().getMaxFrozenPieces(getCurrentLevelNo());
}

// ---- the level sequence ----

void LevelManager::initLevelTimer() {
    session().levelTimer.init(getTimerLimit(), LEVEL_TIMER_ID, *this);
}

void LevelManager::logModeEvent(const char* suffix, bool withLevel) {
    const std::string text = mode().getGameModeText().value_or("Unknown");
    AnalyticsEvent event{.eventId = text + suffix};
    if (withLevel) event.level = session().levelNo;
    game_.analytics->logDesignEvent(event);
}

void LevelManager::newGame() {
    initLevelTimer();
    game_.gameEvents.send(
        CountdownChanged{session().levelTimer.getElapsedTime(), session().levelTimer.time});
    mode().newGame(modeContext());
    logModeEvent(":new", false);
    session().scoreManager.init();
    game_.gameEvents.send(ScoreChanged{0});
    newLevel();
}

void LevelManager::newLevel() {
    session().gameOver = false;
    session().levelCompleted = false;
    // Raised before the rest of the method reads it: from 0, as in a fresh session or after reset,
    // the first level becomes 1, and the events, the mode and the timer limit below use the new
    // value.
    ++session().levelNo;
    resetProgressMeter();
    if (!session().gameStarted) {
        game_.gameEvents.send(GetReady{});
        game_.kivtimer->cancel(session().levelStartSoundTimer);
        session().levelStartSoundTimer = game_.kivtimer->performWithDelay(
            LEVEL_START_SOUND_DELAY_MS, [this] { game_.gameEvents.send(LevelStartCue{}); });
    }
    const int score = session().scoreManager.getScore();
    game_.gameEvents.send(LevelNumberChanged{session().levelNo});
    game_.gameEvents.send(ScoreChanged{score});
    session().gameStarted = true;
    game_.sgs->reportReachedLevel(session().levelNo, gameMode);

    mode().newLevel(modeContext(), session().levelNo);
    // Comes after the number was raised, so the limit is the new level's. Modes that do not reset
    // the timer skip this and carry the remaining time over.
    if (resetTimerEachLevel) initLevelTimer();
}

void LevelManager::startLevel() {
    game_.gameEvents.send(LevelStarting{});
    if (resetTimerEachLevel) initLevelTimer();
    // Applied between init and start, so that the level runs from the saved remainder instead of
    // the full limit. With 35 saved it starts at 35; 0 means nothing to restore. completeLevel
    // zeroes the value, so the next level does not inherit it.
    if (session().remainingTime > 0) session().levelTimer.setRemainingTime(session().remainingTime);
    session().levelTimer.start();
    if (game_.swipeEngine->isShowingFirstTutorial) game_.swipeEngine->startTutorial();
    game_.gameEvents.send(LevelStarted{});
}

// Counterpart of newLevel for a loaded game: the level number stays as loadLevelData set it,
// neither GetReady nor the mode's newLevel runs, and startLevel puts the saved remainder into the
// freshly initialised timer.
void LevelManager::continueLevel() {
    game_.gameEvents.send(LevelNumberChanged{session().levelNo});
    game_.gameEvents.send(ScoreChanged{session().scoreManager.getScore()});
    initLevelTimer();
    game_.gameEvents.send(
        CountdownChanged{session().levelTimer.getElapsedTime(), session().levelTimer.time});
    logModeEvent(":continue", true);
    startLevel();
}

void LevelManager::completeLevel() {
    // The flag is set further down, so a repeated call neither counts the level twice nor submits
    // the score again.
    if (session().levelCompleted) return;
    game_.gameEvents.send(LevelCompleting{});
    logModeEvent(":complete", true);
    game_.gameEvents.send(LevelCleared{session().levelNo});
    session().levelTimer.stop();
    session().remainingTime = 0;
    forceunFreezeLevelTimer();
    mode().completeLevel(modeContext());
    // Has to precede the flag below: progressUpdate drops reports once levelCompleted is set, and
    // the meter would stay short of full.
    progressUpdate(100);
    session().levelCompleted = true;
    game_.swipeEngine->saveGame();
    PlayerState& state = game_.state;
    // An absent count is taken as 0 and becomes 1; a count at kMaxSavedCount stays there instead
    // of growing further.
    const auto counted = [](const std::optional<int64_t>& count) {
        return saturatingAdd(count.value_or(0), 1, 0, kMaxSavedCount);
    };
    state.levelUpCount = counted(state.levelUpCount);
    // The rating prompt's counter: the menu offers the prompt when it shows after every 10th
    // completed level.
    state.rewardCheckCount = counted(state.rewardCheckCount);
    game_.GameData->saveState(state);
    submitScore();
    game_.sgs->reportPlayedLevel(1);
}

void LevelManager::endGame() {
    reset();
    // Leaving for the menu cancels every delayed call behind the countdown's back: drop its
    // handle too, so that nothing of the ended game is left to fire or to be cancelled later.
    session().levelTimer.stop();
    forceunFreezeLevelTimer();
    game_.gameEvents.send(GameEnded{});
}

// Back to level 0, so that the next newLevel gives level 1. The score is left as it is; newGame
// sets it up again.
void LevelManager::reset() {
    session().levelNo = 0;
    session().remainingTime = 0;
    session().levelCompleted = false;
}

void LevelManager::pauseLevel() {
    session().levelTimer.pause();
}

void LevelManager::resumeLevel() {
    session().levelTimer.start();
}

// ---- the countdown ----

void LevelManager::timerTick(const std::string& id, int remainingTimePercentage) {
    game_.gameEvents.send(CountdownChanged{session().levelTimer.getElapsedTime(), getTimerLimit()});
    if (id != LEVEL_TIMER_ID) return;
    // Compares a share in percent, not seconds, so the warning covers more seconds in a longer
    // level; the trigger value itself already counts as urgent.
    game_.gameEvents.send(CountdownTick{remainingTimePercentage <= LEVEL_COUNTDOWN_SOUND_TRIGGER});
}

void LevelManager::timerElapsed(const std::string&) {
    game_.gameEvents.send(CountdownSilenced{});
    // Set before the board is told, so that pointsAwarded and progressUpdate drop what arrives
    // from here on. The final score event, the submission and the dialog belong to
    // processGameOver.
    session().gameOver = true;
    pauseLevel();
    game_.swipeEngine->timerElapsed();
}

void LevelManager::unFreezeLevelTimer(std::optional<std::string>) {
    game_.gameEvents.send(TimerUnfrozen{});
}

void LevelManager::freezeLevelTimer(int seconds) {
    game_.gameEvents.send(TimerFrozen{seconds});
    session().levelTimer.freeze(seconds);
    game_.gameEvents.send(CountdownSilenced{});
}

// Does not ask whether the timer is frozen: completeLevel and endGame call it regardless, so
// listeners can get TimerUnfrozen without a TimerFrozen before it.
void LevelManager::forceunFreezeLevelTimer() {
    unFreezeLevelTimer();
    session().levelTimer.unFreeze();
}

// ---- game over ----

std::string LevelManager::gameOverText(int score) const {
    return "Sorry, you ran out of time!<br/><br/>Points scored: " +
           game_.utils->commaVvalue(score) + "<br/><br/>Would you like to play again?";
}

void LevelManager::processGameOver() {
    game_.gameEvents.send(GameOver{session().scoreManager.getScore()});
    submitScore();
    logModeEvent(":gameover", true);
    game_.kivtimer->cancel(session().gameOverDialogTimer);
    // The session keeps the handle and cancels it in its destructor, so the dialog does not open
    // for a game that has gone. Cancelling the earlier handle first leaves one dialog pending if
    // this runs twice.
    session().gameOverDialogTimer = game_.kivtimer->performWithDelay(
        GAME_OVER_DIALOG_DELAY_MS, [this] { showGameOverDialog(); });
}

void LevelManager::showGameOverDialog() {
    session().gameOverDialogTimer.reset();
    ModalRequest dialog;
    SceneOptions& options = dialog.options;
    options.effect = SceneEffect::zoomOutInFade;
    options.time = DIALOG_EFFECT_MS;
    options.isModal = true;
    options.params.target = ModalTarget::dialog;
    options.params.dialog = DialogId::gameOver;
    options.params.content = {.title = "Time Up!",
                              .text = gameOverText(session().scoreManager.getScore()),
                              .canRetry = true};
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
    if (session().gameOver) return;
    if (perfect.value_or(false)) game_.gameEvents.send(PerfectPath{});
    session().scoreManager.updateScore(points);
    // Modes without scoreOnAward show the new total later, when collectionLanded sends it.
    if (mode().hud().scoreOnAward)
        game_.gameEvents.send(ScoreChanged{session().scoreManager.getScore()});
    if (mode().pointsAwarded(modeContext(), points)) game_.swipeEngine->prepareLevelUp();
}

void LevelManager::pieceColorDestroyed(int value, int count, Point position, std::optional<bool>) {
    mode().pieceColorDestroyed(modeContext(), position, value, count);
}

void LevelManager::startPendingCollection(int value, int count) {
    // Finished flights are cleared out here, not in collectionLanded, which runs inside a flight's
    // own completion callback. With two of three finished, one is kept and the new one makes two.
    std::erase_if(session().pendingCollections, [](const GameSession::PendingCollection& c) {
        return !c.flight || c.flight->isFinished();
    });
    GameSession::PendingCollection pending{game_.engine.newGroup(), nullptr};
    TransitionParams flight;
    flight.time = COLLECTION_FLIGHT_MS;
    flight.onComplete = [this, value, count] { collectionLanded(value, count); };
    pending.flight = game_.engine.transitions().to(pending.carrier, std::move(flight));
    session().pendingCollections.push_back(std::move(pending));
}

// Tests the entries rather than taking the size, because finished flights stay in the vector until
// the next startPendingCollection.
size_t LevelManager::pendingCollectionCount() const {
    if (!game_.session) return 0;
    return static_cast<size_t>(std::count_if(session().pendingCollections.begin(),
                                             session().pendingCollections.end(),
                                             [](const GameSession::PendingCollection& c) {
                                                 return c.flight && !c.flight->isFinished();
                                             }));
}

void LevelManager::collectionLanded(int value, int count) {
    using CollectTarget = ModeHudLayout::CollectTarget;
    const CollectTarget to = mode().hud().collectTarget;
    if (to == CollectTarget::boneSlot || to == CollectTarget::bottle) {
        itemCollected(value, count);
    } else if (to == CollectTarget::progressMeter) {
        ScorePanicManager& sp = session().scorePanicManager;
        // Shows what is left of the target: 500 asked and 320 scored gives 180. This branch
        // changes no count, it reports the figures as they stand on landing.
        game_.gameEvents.send(AttackScoreChanged{sp.getAttackScore() - sp.getScore()});
    }
    game_.gameEvents.send(CollectionLanded{value, count});
    game_.gameEvents.send(ScoreChanged{session().scoreManager.getScore()});
}

void LevelManager::itemCollected(int value, int count) {
    // Items that land while the board is not ready are not passed to the mode, so they cannot set
    // off a level-up in that state.
    if (!game_.swipeEngine->isStateReady()) return;
    // completeLevel marks the level completed; the items that land after it change nothing.
    if (mode().itemCollected(modeContext(), value, count) && !session().levelCompleted)
        game_.swipeEngine->prepareLevelUp();
}

void LevelManager::progressUpdate(double progress) {
    if (!mode().hud().progressMeter || session().gameOver) return;
    // After completion, reports are dropped here until newLevel clears the flag;
    // resetProgressMeter sends its 0 without this check.
    if (!session().levelCompleted) game_.gameEvents.send(ProgressChanged{progress});
}

void LevelManager::resetProgressMeter() {
    if (!mode().hud().progressMeter) return;
    game_.gameEvents.send(ProgressChanged{0});
}

// ---- the level block ----

LevelBlock LevelManager::getSaveLevelData() {
    LevelBlock block;
    block.gameOver = session().gameOver;
    block.level = session().levelNo;
    block.score = session().scoreManager.getScore();
    // Taken from the running timer, not from session().remainingTime, which holds a loaded
    // remainder and does not count down.
    block.remainingTime = session().levelTimer.remainingTime;
    block.mode = gameMode;
    block.isActiveZenMode = false;
    mode().saveLevelData(modeContext(), block);
    return block;
}

// The block's mode is not read, so setGameMode must have chosen it already. An unusable level,
// score or time falls back to a default instead of failing the load.
void LevelManager::loadLevelData(const LevelBlock& block) {
    session().gameOver = false;
    const auto level = savedWholeNumber(block.level);
    // Both ends are allowed: 1 and 1000000 pass, while 0, 1000001 or an absent value is played as
    // level 1.
    if (level && *level >= 1 && *level <= MAX_LEVEL) {
        session().levelNo = *level;
    } else {
        game_.log.line("ERROR: the saved level block holds no level from 1 to " +
                       std::to_string(MAX_LEVEL) + "; level 1 is played");
        session().levelNo = 1;
    }
    // A finished game restores its level number alone: score, mode data, timer and gameStarted
    // stay untouched.
    if (block.gameOver.value_or(false)) {
        game_.gameEvents.send(LevelNumberChanged{session().levelNo});
        return;
    }

    const auto score = savedWholeNumber(block.score);
    if (!score) game_.log.line("ERROR: the saved level block holds no score; the score is 0");
    session().scoreManager.setScore(score.value_or(0));
    const auto savedTime = savedWholeNumber(block.remainingTime);
    // A missing time becomes 0 here, which startLevel reads as nothing to restore, and the timer
    // set up below keeps its full limit.
    session().remainingTime = savedTime.value_or(0);

    mode().loadLevelData(modeContext(), block, session().levelNo);

    initLevelTimer();
    if (savedTime) session().levelTimer.setRemainingTime(*savedTime);
    session().gameStarted = true;
}

// ---- the game service ----

std::optional<std::string> LevelManager::getLeaderboardId() {
    return game_.sgs->getLeaderboardId(gameMode);
}

// Submits the running total, at each completed level and again at game over; the leaderboard id is
// passed on even when the service has none for the mode.
void LevelManager::submitScore() {
    game_.sgs->submitScore(getLeaderboardId(), session().scoreManager.getScore());
}

}  // namespace grimtrail
