// Usage events for the analytics service (`analytics`): one second after launch it starts the
// analytics client with the keys of the store the build is made for, and it hands the client
// every event the level manager, the menu and the dialogs log. The game reads nothing back.
//
// With `printEvent` set every event is also printed as {"analytics":{"category":..., ...its
// fields}}.
#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/settings.h"
#include "services/event-printer.h"

namespace grimtrail {

class Game;
struct DeviceConfig;
class LocalAnalyticsClient;

// The keys `init` starts the client with, and the client's options that go with them.
struct AnalyticsKeyChoice {
    std::optional<StoreKeys> keys;
    // Which pair, for the log: "Amazon", "Google Play", "App Store", or empty for none.
    std::string store;
    bool debugOutput = false;
    bool sendInSimulator = true;
};

// One of the game's own ("design") events: what the level flow, the menu and the dialogs log.
// Built as a record so that a misspelt field is a compile error; the analytics turn it into the
// client's fields (`event_id`, and `level` or `mode` when set).
struct AnalyticsEvent {
    std::string eventId;
    std::optional<long long> level = std::nullopt;
    std::optional<std::string> mode = std::nullopt;
};

AnalyticsKeyChoice chooseAnalyticsKeys(const DeviceConfig& device, const Settings& settings);

class Analytics {
  public:
    static constexpr const char* BUILD_NAME = "1.0";
    // Events kept for tests and the run's report; the client keeps its own queue.
    static constexpr size_t kKeptEvents = 1024;

    explicit Analytics(Game& game);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    EventPrinter printEvent;

    void init();
    // `fields` holds `event_id` and, for some events, `level` or `mode`.
    void logEvent(const std::string& category, const nlohmann::json& fields);
    // The same, for the category "design".
    void logDesignEvent(const AnalyticsEvent& event);

    LocalAnalyticsClient& client() { return *client_; }
    // The latest events handed over (at most kKeptEvents), oldest first, each as
    // {"category": ..., "fields": ...}.
    const std::deque<nlohmann::json>& loggedEvents() const;
    // Every event handed over since launch, kept or not.
    long long eventCount() const { return eventCount_; }

  private:
    Game& game_;
    std::unique_ptr<LocalAnalyticsClient> client_;
    // Held by pointer so that the header needs only the library's declarations.
    std::unique_ptr<std::deque<nlohmann::json>> logged_;
    long long eventCount_ = 0;
};

}  // namespace grimtrail
