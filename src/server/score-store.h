// Where the leaderboard server keeps its games: one small interface, so that one machine uses
// an SQLite file and several share a PostgreSQL database. Every query takes its values as bound
// parameters; nothing from a request is ever part of SQL text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace grimtrail::server {

struct Submission {
    std::string player, name, address;
    int mode = 0;
    long long score = 0;
    std::string day;         // "YYYY-MM-DD", the server's UTC day of receipt
    int64_t receivedAt = 0;  // Unix seconds
    // The log's text, and a key that is the same for the same game submitted twice.
    std::string log, gameKey;
};

struct PendingGame {
    int64_t id = 0;
    int mode = 0;
    long long score = 0;
    std::string player, log;
};

struct SubmissionState {
    std::string status;  // "pending", "verifying", "ranked" or "refused"
    std::string reason;
    int mode = 0;
    long long score = 0;
};

struct ScoreEntry {
    long long rank = 0;
    std::string name;
    long long score = 0;
};

class ScoreStore {
  public:
    virtual ~ScoreStore() = default;

    // The new submission's id; nothing, with why in `error`, when the same game was submitted
    // before.
    virtual std::optional<int64_t> submit(const Submission& s, std::string& error) = 0;
    // Takes one pending game for a worker to verify (pending -> verifying), the oldest first;
    // games a worker took longer than `staleSeconds` ago are taken again (their worker died).
    virtual std::optional<PendingGame> takePending(int64_t now, int64_t staleSeconds) = 0;
    virtual void finish(int64_t id, bool ranked, const std::string& reason) = 0;
    virtual std::optional<SubmissionState> state(int64_t id) = 0;

    // The best ranked score of each player, highest first; `day` empty: of all days.
    virtual std::vector<ScoreEntry> top(int mode, const std::string& day, int limit) = 0;
    // The player's best and the entries up to `span` ranks above and below it.
    virtual std::vector<ScoreEntry> around(int mode, const std::string& player, int span) = 0;
    virtual std::optional<ScoreEntry> best(int mode, const std::string& player) = 0;

    // Submissions since `since` (Unix seconds) by this player, or from this address.
    virtual int recentByPlayer(const std::string& player, int64_t since) = 0;
    virtual int recentByAddress(const std::string& address, int64_t since) = 0;
};

}  // namespace grimtrail::server
