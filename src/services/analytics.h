// Usage events for the analytics service (`analytics`).
//
// Until the module is built this is a stand-in that records its calls and sends nothing; with
// `printEvent` set it prints every event as {"analytics":{"category":..., ...its fields}}.
#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/stand-in.h"
#include "services/event-printer.h"

namespace grimtrail {

class Game;

class Analytics : public StandIn {
  public:
    explicit Analytics(Game& game);

    EventPrinter printEvent;

    void init();
    // `fields` holds `event_id` and, for some events, `level` or `mode`.
    void logEvent(const std::string& category, const nlohmann::json& fields);
};

}  // namespace grimtrail
