// The replay log: what determines a game, so that it can be played again to the same board and
// score. A run of the program is one session: its build version, seed, device and mode, the
// local time it started at, the time of every frame and every input event at the frame it was
// queued in. A game continued over several launches is several sessions, each starting where
// the previous one ended (checked by the hash of the save files); the first session carries the
// save files it started from.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/events.h"

namespace grimtrail {

class TableStore;

struct ReplayEvent {
    // save: the browser page saved the game in the background (it does so whenever the game
    // has moved on), between two frames.
    enum class Kind { touch, key, suspend, resume, quit, save };
    // Queued after this many frames had run, so delivered in the next one.
    int64_t frame = 0;
    Kind kind = Kind::touch;
    TouchPhase phase = TouchPhase::began;
    double x = 0, y = 0;
    int id = 0;
    std::string keyName, keyPhase;
    bool operator==(const ReplayEvent&) const = default;
};

struct ReplaySession {
    std::string version;
    uint64_t seed = 0;
    // The player who played it, and the number their seed was drawn from (0: a seed given on
    // the command line): a leaderboard ranks a game only for the player its seed belongs to.
    std::string player;
    uint64_t nonce = 0;
    std::string device = "desktop";
    // The "browser" device's screen in pixels and its image set (0 and "" elsewhere).
    int screenWidth = 0, screenHeight = 0;
    std::string imageSet;
    int mode = -1;  // -1: the run started at the splash
    bool continueGame = false;
    bool thunder = false;
    std::string localTime;  // "YYYY-MM-DDTHH:MM:SS" at the first frame
    // A browser page's session: how long the page had shown the splash's picture when the game
    // started, in ms (0 to 3000), which the game's splash did not show again.
    int splashShownMs = 0;
    std::string startHash, endHash;
    // The frame times as runs of equal steps {step in time units, frames}; the first step is
    // taken from one frame before 0, so a virtual clock's run is one pair.
    std::vector<std::pair<TimeUnits, int64_t>> frameRuns;
    std::vector<ReplayEvent> events;
    // The run's summary line as the live game printed it.
    nlohmann::json summary = nlohmann::json::object();
    // False when the log grew too large and the rest of the run was not recorded.
    bool complete = true;

    int64_t frameCount() const;
    // The absolute frame times the runs describe.
    std::vector<TimeUnits> frameTimes() const;
    // Adds one frame at `time`, after the frame at `previous`.
    void addFrame(TimeUnits previous, TimeUnits time);
};

struct ReplayLog {
    // The save files the first session started from, by table name.
    nlohmann::json startTables = nlohmann::json::object();
    std::vector<ReplaySession> sessions;
    // How many games have ended in this log, the one it was last kept for included: a retry
    // plays the next game in the same launch, on the same seed, so this is what tells its log
    // from the one before. 0 in logs written before it was counted.
    int64_t games = 0;
};

// A log is a few hundred kilobytes at most; larger input is refused before it is parsed.
constexpr size_t kMaxReplayLogBytes = 4u << 20;
// The recorder stops adding to a log once it is about this large.
constexpr size_t kReplayLogBudgetBytes = 1u << 20;
// The real clock never steps more than a quarter second in one frame.
constexpr TimeUnits kMaxReplayFrameStep = 250 * UNITS_PER_MS;
// About thirteen days at 60 frames a second: no game is longer, and a replay always ends.
constexpr int64_t kMaxReplayFrames = int64_t(1) << 26;
constexpr size_t kMaxReplaySessions = 64;
constexpr int64_t kMaxReplayGames = 1000000;

nlohmann::json replayLogToJson(const ReplayLog& log);
// The text TableStore::serialize gives for replayLogToJson(log), written piece by piece: a full
// log's tree is several times its text, and saving it at each game over held two of them.
std::string replayLogText(const ReplayLog& log);
// Reads a log checked field by field: nothing, with the first problem in `error`, when any field
// is missing, of the wrong type or out of range.
std::optional<ReplayLog> replayLogFromJson(const nlohmann::json& j, std::string& error);
std::optional<ReplayLog> parseReplayLog(const std::string& text, std::string& error);
// Reads a log file: only a regular file of at most kMaxReplayLogBytes.
std::optional<ReplayLog> readReplayLog(const std::string& path, std::string& error);

// A short fingerprint of a set of save files (FNV-1a over their canonical text), in hex.
std::string tablesHash(const nlohmann::json& tables);

}  // namespace grimtrail
