#include "services/analytics.h"

#include <nlohmann/json.hpp>

namespace grimtrail {

Analytics::Analytics(Game& game) : StandIn(game, "analytics") {}

void Analytics::init() {
    record("init");
}
void Analytics::logEvent(const std::string& category, const nlohmann::json& fields) {
    record("logEvent", category, fields);
}

}  // namespace grimtrail
