// Where `--log-events` sends the services' calls: one JSON line per analytics event and per
// game-service request, so that a run's reports can be read and checked from outside.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace grimtrail {

// Takes one line of JSON, without its line break.
using EventPrinter = std::function<void(const std::string& line)>;

// One printed line: `{"service": fields}` on one line. A text that is not valid UTF-8 is printed
// with replacement characters instead of stopping the game.
std::string eventLine(const char* service, nlohmann::json fields);

}  // namespace grimtrail
