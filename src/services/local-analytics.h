// The analytics client the game talks to (`analytics` starts it and hands it every event). No
// analytics service can be reached from this build, so the client keeps what a store's client
// would send: every event is appended to a queue table in the documents directory, saved
// through the table store so that a crash mid-write leaves the queue of before or after the
// event, never a torn one. The queue is capped, the oldest events going first. With debug
// output on, each event is also written to the log.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/settings.h"

namespace grimtrail {

class Game;

struct AnalyticsClientOptions {
    bool debugOutput = false;
    // A simulator is a developer's machine: what it sends would count as players' events.
    bool sendInSimulator = true;
    bool submitWhileRoaming = true;
    // Events not sent yet are kept for later, across runs.
    bool archiveUnsent = false;
    // The game's errors (its "ERROR:" log lines) become events of the category "error".
    bool reportErrors = false;
};

class LocalAnalyticsClient {
  public:
    static constexpr const char* QUEUE_TABLE = "analytics-queue";
    // A few events are logged per level: this holds hundreds of games, and the file stays far
    // below the table store's limit.
    static constexpr size_t kMaxQueuedEvents = 1000;

    explicit LocalAnalyticsClient(Game& game);
    ~LocalAnalyticsClient();
    LocalAnalyticsClient(const LocalAnalyticsClient&) = delete;
    LocalAnalyticsClient& operator=(const LocalAnalyticsClient&) = delete;

    AnalyticsClientOptions options;

    // Starts the client with the store's keys (none on a platform without a store) and the
    // build name. The secret key is held in memory only: never logged, shown or saved.
    // `storeName` names the keys in the log. Starting twice changes nothing.
    void start(const std::optional<StoreKeys>& keys, const std::string& storeName,
               const std::string& build);
    // Queues one event. Events that come before the start are kept and queued by it.
    void newEvent(const std::string& category, const nlohmann::json& fields);

    bool started() const { return started_; }
    const std::string& build() const { return build_; }
    bool hasKeys() const { return keys_.has_value(); }
    // The events kept, oldest first: {"n", "category", "fields", "time"}; `n` counts on across
    // runs.
    const nlohmann::json& queue() const;

  private:
    void append(nlohmann::json event);
    void save();
    void watchErrors();

    Game& game_;
    bool started_ = false;
    std::string build_;
    std::optional<StoreKeys> keys_;
    // Held by pointer so that the header needs only the library's declarations.
    std::unique_ptr<nlohmann::json> queue_;
    std::unique_ptr<nlohmann::json> pending_;
    long long nextNumber_ = 1;
    bool inEvent_ = false;
    bool toldDropping_ = false;
    bool watching_ = false;
};

}  // namespace grimtrail
