// The embedded store: one SQLite file, written ahead (WAL) so that readers never wait for the
// writer, shared by every copy of the server on the machine.
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "server/score-store.h"

struct sqlite3;

namespace grimtrail::server {

class SqliteStore : public ScoreStore {
  public:
    // Opens (and makes, when missing) the database file; nothing, with why in `error`, when it
    // cannot.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& error);
    ~SqliteStore() override;

    std::optional<int64_t> submit(const Submission& s, std::string& error) override;
    std::optional<PendingGame> takePending(int64_t now, int64_t staleSeconds) override;
    void finish(int64_t id, bool ranked, const std::string& reason) override;
    std::optional<SubmissionState> state(int64_t id) override;
    std::vector<ScoreEntry> top(int mode, const std::string& day, int limit) override;
    std::vector<ScoreEntry> around(int mode, const std::string& player, int span) override;
    std::optional<ScoreEntry> best(int mode, const std::string& player) override;
    int recentByPlayer(const std::string& player, int64_t since) override;
    int recentByAddress(const std::string& address, int64_t since) override;

  private:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace grimtrail::server
