#include "services/analytics.h"

#include <nlohmann/json.hpp>

namespace grimtrail {

Analytics::Analytics(Game& game) : StandIn(game, "analytics") {}

void Analytics::init() {
    record("init");
}
void Analytics::logEvent(const std::string& category, const nlohmann::json& fields) {
    record("logEvent", category, fields);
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
