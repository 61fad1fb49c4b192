/*
 * Wraps a service's fields in a one-key JSON object and prints it as compact text.
 */
#include "services/event-printer.h"

#include <nlohmann/json.hpp>

namespace grimtrail {

std::string eventLine(const char* service, nlohmann::json fields) {
    return nlohmann::json{{service, std::move(fields)}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace grimtrail
