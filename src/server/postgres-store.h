// The shared store: a PostgreSQL database named by a connection URL, for when one machine is not
// enough; every copy of the server on every machine uses the same one.
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "server/score-store.h"

namespace grimtrail::server {

class PostgresStore : public ScoreStore {
  public:
    // Connects and makes the table when missing; nothing, with why in `error` (never the URL,
    // which may hold a password), when it cannot.
    static std::unique_ptr<PostgresStore> open(const std::string& url, std::string& error);
    ~PostgresStore() override;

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
    struct Connection;
    explicit PostgresStore(std::unique_ptr<Connection> c);
    std::unique_ptr<Connection> conn_;
    std::mutex mutex_;
};

}  // namespace grimtrail::server
