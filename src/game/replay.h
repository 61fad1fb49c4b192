// Replays: every launch of the game records what determines it into the replay log beside the
// save files, and a log is played again on a virtual clock, frame by frame at the times the live
// run had, to the same board and score. The player needs no window: the server verifies a
// submitted game with it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/command-line.h"
#include "game/startup.h"
#include "persistence/replay-log.h"

namespace grimtrail {

class Game;
class Log;
class RenderBackend;
class TableStore;

// The build's version, as logs name it: a log of another version is not replayed.
const char* gameVersion();

// The seed of a game played by `player`, drawn from `nonce`: a log moved to another player's
// name needs another seed, and so another game. 63 bits, so that `--seed N` can replay it.
uint64_t playerSeed(const std::string& player, uint64_t nonce);

// The local time of the device now as "YYYY-MM-DDTHH:MM:SS", what a recorded run fixes its
// clock of the day to, so that its replay sees the same day and hour.
std::string formatLocalTime(int year, int month, int day, int hour, int min, int sec);

// Records one launch. Made before the first frame and told of every frame, suspend and quit;
// it hooks the input itself, so touches from the window, a script or the bot are all recorded.
// The log is written through the save path at every suspend, quit and game over, at the end,
// and after every frame in which the game saved a file the log starts from: a launch killed at
// any point leaves a log that ends where its save files are, so the game continued after it
// is still one log that replays to its score.
class ReplayRecorder {
  public:
    // `startTables` are the save files as they were before the game loaded them.
    ReplayRecorder(Game& game, const CommandLine& cl, uint64_t seed, nlohmann::json startTables,
                   std::string player = {}, uint64_t nonce = 0);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The summary the run would print now; read when the log is written.
    std::function<nlohmann::json()> summary;

    void afterFrame();
    void suspend();
    void resume();
    // The host saved the game between frames on its own (the browser page's background save).
    void hostSaved();
    // Before the game's own quit handling, which saves.
    void quit();
    // Writes the log as the run stands now.
    void flush();

    const ReplayLog& log() const { return log_; }
    bool chained() const { return chained_; }

  private:
    void add(ReplayEvent e);
    ReplaySession& session() { return log_.sessions.back(); }

    Game& game_;
    std::unique_ptr<TableStore> store_;
    ReplayLog log_;
    bool chained_ = false;
    bool recording_ = true;
    size_t bytes_ = 0;
    TimeUnits lastFrameTime_ = -UNITS_PER_FRAME;
    bool wasGameOver_ = false;
    bool tablesSaved_ = false;
};

struct ReplayOptions {
    std::string assets;
    Log* log = nullptr;
    // The drawing backend of the replay's engine: it measures text, so a replay of a window run
    // uses the window's kind, for the session's screen. Null: the engine's null backend.
    std::function<std::unique_ptr<RenderBackend>(const StartupPlan&)> backend;
};

struct ReplayResult {
    bool ok = false;
    // Why the replay does not reach what the log claims, when it does not.
    std::string problem;
    // The summary of the last session as the replay ends it.
    nlohmann::json summary = nlohmann::json::object();
    int64_t frames = 0;
    // The games the replay saw end.
    int64_t gamesOver = 0;
    // The score on the board when the log's first game came on screen: above 0 only for a game
    // continued from save files whose points no session of the log earned.
    int64_t startScore = 0;
};

// Plays every session of `log` in a temporary documents folder of its own, from the save files
// the log starts from, checking that each session starts where the previous one ended and ends
// with the summary and save files the live run had.
ReplayResult playReplay(const ReplayLog& log, const ReplayOptions& options);

}  // namespace grimtrail
