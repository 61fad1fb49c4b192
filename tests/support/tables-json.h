// The typed tables as their files hold them, for tests that state a table as JSON: a table is
// written through its codec, and a JSON table is read through it (its fields checked).
#pragma once
#include <optional>

#include <nlohmann/json.hpp>

#include "persistence/table-codec.h"
#include "platform/log.h"

namespace grimtrail::testing {

inline nlohmann::json asJson(const PlayerState& t) {
    return encodePlayerState(t);
}
inline nlohmann::json asJson(const SoundConfig& t) {
    return encodeSoundConfig(t);
}
inline nlohmann::json asJson(const AuditTable& t) {
    return encodeAuditTable(t);
}
// Nothing loaded reads as JSON null.
template <typename T>
nlohmann::json asJson(const std::optional<T>& t) {
    return t ? asJson(*t) : nlohmann::json();
}

inline PlayerState stateOf(const nlohmann::json& table) {
    Log log(false);
    FieldReport report(log, "state");
    return decodePlayerState(table, report);
}
inline SoundConfig configOf(const nlohmann::json& table) {
    Log log(false);
    FieldReport report(log, "gameConfig");
    return decodeSoundConfig(table, report);
}
inline AuditTable auditOf(const nlohmann::json& table) {
    Log log(false);
    FieldReport report(log, "audit");
    return decodeAuditTable(table, report);
}

}  // namespace grimtrail::testing
