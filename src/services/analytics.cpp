#include "services/analytics.h"

#include <nlohmann/json.hpp>

#include "game/config.h"
#include "game/game.h"
#include "services/local-analytics.h"

namespace grimtrail {

AnalyticsKeyChoice chooseAnalyticsKeys(const DeviceConfig& device, const Settings& settings) {
    AnalyticsKeyChoice choice;
    if (device.isAndroid()) {
        if (device.isAmazonStore()) {
            choice.keys = settings.amazonKeys;
            choice.store = "Amazon";
        } else {
            choice.keys = settings.googlePlayKeys;
            choice.store = "Google Play";
        }
    } else if (device.isiOS() || device.isSimulator()) {
        choice.keys = settings.appStoreKeys;
        choice.store = "App Store";
    }
    // Every simulated phone reports its phone's platform, so the platform tests above come
    // first for it too; its events must still stay on the developer's machine and be seen there.
    if (device.isSimulator()) {
        choice.debugOutput = true;
        choice.sendInSimulator = false;
    }
    return choice;
}

Analytics::Analytics(Game& game)
    : game_(game),
      client_(std::make_unique<LocalAnalyticsClient>(game)),
      logged_(std::make_unique<std::deque<nlohmann::json>>()) {}

const std::deque<nlohmann::json>& Analytics::loggedEvents() const {
    return *logged_;
}

Analytics::~Analytics() = default;

void Analytics::init() {
    const AnalyticsKeyChoice choice = chooseAnalyticsKeys(game_.deviceConfig, *game_.settings);
    AnalyticsClientOptions& o = client_->options;
    o.debugOutput = choice.debugOutput;
    o.sendInSimulator = choice.sendInSimulator;
    o.submitWhileRoaming = false;
    o.archiveUnsent = true;
    o.reportErrors = true;
    client_->start(choice.keys, choice.store, BUILD_NAME);
}

void Analytics::logDesignEvent(const AnalyticsEvent& event) {
    nlohmann::json fields = {{"event_id", event.eventId}};
    if (event.level) fields["level"] = *event.level;
    if (event.mode) fields["mode"] = *event.mode;
    logEvent("design", fields);
}

void Analytics::logEvent(const std::string& category, const nlohmann::json& fields) {
    ++eventCount_;
    logged_->push_back({{"category", category}, {"fields", fields}});
    if (logged_->size() > kKeptEvents) logged_->pop_front();
    client_->newEvent(category, fields);
    if (!printEvent) return;
    // The category goes beside the event's own fields; fields that are no record are kept whole
    // under a name of their own rather than dropped, and none of them replaces the category.
    nlohmann::json event = nlohmann::json::object();
    if (fields.is_object()) {
        event = fields;
    } else if (!fields.is_null()) {
        event["fields"] = fields;
    }
    event["category"] = category;
    printEvent(eventLine("analytics", std::move(event)));
}

}  // namespace grimtrail
