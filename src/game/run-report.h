// What a run says about itself: the board's standing rules checked after every step of play,
// the services' calls printed for `--log-events`, and the summary line a headless run ends with.
#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/registration.h"
#include "rules/game-events.h"
#include "services/event-printer.h"

namespace grimtrail {

class Game;

// Watches one run from start-up to its end. It checks the board engine's standing rules after
// every step the controller reports (a destruction, a refill, a shuffle) and reads the summary
// from the game's session, or from what the last one left when it ended.
class RunWatch : public GameEventListener {
  public:
    // Takes the controller's step report; a scene that wants the steps too hands them on.
    explicit RunWatch(Game& game);
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;

    // The broken rules seen so far, one per rule and step.
    long long invariantViolations() const { return violations_; }
    // {"mode" (null for a run that never opened a game), "level", "score", "levelsCompleted",
    // "gameOver", "remainingTime", "frames", "invariantViolations", "seed"}.
    nlohmann::json summary() const;
    // Runs the check now, as after a step called `after`.
    void check(const char* after);
    using GameEventListener::on;
    void on(const GameEnded&) override;

    // Only the first of them are logged: a board that stays broken would fill the log.
    static constexpr long long kLoggedViolations = 20;

  private:
    Game& game_;
    long long violations_ = 0;
    long long levelUpCountAtStart_ = 0;
    bool playedAGame_ = false;
    // The figures of the last game as it ended, for a summary taken after its session went.
    struct Ended {
        int level = 0;
        int score = 0;
        bool gameOver = false;
        int remainingTime = 0;
    };
    Ended ended_;
    Registration gameEvents_;
};

// The exit status of a run: 1 when a headless run could not write a screenshot or when the board
// broke a standing rule, else 0.
int runExitStatus(bool headless, bool screenshotFailed, long long invariantViolations);

// Prints one line on standard output at once, so that it keeps its place among the log lines.
void printLine(const std::string& line);

// Sends every analytics event and game-service request to `printer` from now on.
void printServiceCalls(Game& game, const EventPrinter& printer);

}  // namespace grimtrail
