/*
 * Counts broken board rules and sums a run up as JSON. RunWatch hooks the swipe engine's step
 * report and checks the board at each step, and listens for a game's end to keep its figures. The
 * summary reads the live session, or those kept figures once the session is gone.
 */
#include "game/run-report.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "board/swipe-engine.h"
#include "game/game.h"
#include "platform/engine.h"
#include "rules/game-session.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/swipe-engine-delegate.h"
#include "services/analytics.h"
#include "services/sgs.h"

namespace grimtrail {

namespace {
// Levels completed over all games, kept in `state` by the level sequence.
long long levelUpCount(const Game& game) {
    // A counter that was never set counts as 0.
    return game.state.levelUpCount.value_or(0);
}
}  // namespace

// Needs game.swipeEngine to exist already. The step hook holds this watch, so the watch has to
// live as long as steps can be reported.
RunWatch::RunWatch(Game& game) : game_(game), levelUpCountAtStart_(levelUpCount(game)) {
    game_.swipeEngine->onBoardStep = [this](const char* after) { check(after); };
    gameEvents_ = game_.gameEvents.listen(*this);
}

void RunWatch::on(const GameEnded&) {
    if (const GameSession* session = game_.session.get())
        ended_ = {session->levelNo, session->scoreManager.score, session->gameOver,
                  session->timerManager.getRemainingTime()};
}

void RunWatch::check(const char* after) {
    // Remembered here because the board may be gone when the summary is taken.
    if (game_.gameBoard) playedAGame_ = true;
    const BoardEngine* board = game_.swipeEngine->boardEngine();
    if (!board) return;
    for (const auto& problem : board->checkInvariants()) {
        // Every problem is counted, but only the first 20 are logged; the 21st just raises the
        // count.
        if (++violations_ <= kLoggedViolations) {
            game_.log.line("ERROR: the board broke a rule after " + std::string(after) + " at " +
                           std::to_string(static_cast<long long>(game_.engine.nowMs())) +
                           " ms: " + problem);
        }
    }
}

nlohmann::json RunWatch::summary() const {
    const LevelManager& levels = *game_.levelManager;
    const GameSession* session = game_.session.get();
    const Ended now = session ? Ended{session->levelNo, session->scoreManager.score,
                                      session->gameOver, session->timerManager.getRemainingTime()}
                              : ended_;
    // The level sequence has a mode from its start (Score Panic): a run that never left the
    // menu played none, and says so.
    const bool played = playedAGame_ || game_.gameBoard || now.level > 0;
    // The mode is null when no game was played. levelsCompleted is the growth of an all-time
    // counter: 40 at the start and 43 now gives 3.
    return {{"mode", played ? nlohmann::json(levels.gameMode) : nlohmann::json()},
            {"level", now.level},
            {"score", now.score},
            {"levelsCompleted", levelUpCount(game_) - levelUpCountAtStart_},
            {"gameOver", now.gameOver},
            {"remainingTime", now.remainingTime},
            {"frames", game_.engine.frameCount()},
            {"invariantViolations", violations_},
            {"seed", game_.random.seed()}};
}

int runExitStatus(bool headless, bool screenshotFailed, long long invariantViolations) {
    // A failed screenshot matters only to a headless run, while a broken rule fails a run with a
    // window too.
    return (headless && screenshotFailed) || invariantViolations > 0 ? 1 : 0;
}

void printLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printServiceCalls(Game& game, const EventPrinter& printer) {
    game.sgs->printEvent = printer;
    game.analytics->printEvent = printer;
}

}  // namespace grimtrail
