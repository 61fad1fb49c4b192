// The typed tables as their files hold them, for tests that state a table as JSON: a table is
// written through its codec, and a JSON table is read through it (its fields checked).
#pragma once
#include <optional>

#include <nlohmann/json.hpp>

#include "persistence/saved-game-codec.h"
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
inline nlohmann::json asJson(const SavedGame& t) {
    return encodeSavedGame(t);
}
inline nlohmann::json asJson(const LevelBlock& t) {
    return encodeLevelBlock(t);
}
inline nlohmann::json asJson(const PointBlock& t) {
    return encodePointBlock(t);
}
inline nlohmann::json asJson(const BoardBlock& t) {
    return encodeBoardBlock(t);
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

// A saved game stated as JSON {levelData, pointData, boardData}, read as GameData reads its file.
inline SavedGame savedGameOf(const nlohmann::json& record) {
    Log log(false);
    FieldReport report(log, "saved game");
    return decodeSavedGame(record, report);
}
inline LevelBlock levelBlockOf(const nlohmann::json& block) {
    return savedGameOf({{"levelData", block}}).levelData.value_or(LevelBlock{});
}
inline PointBlock pointBlockOf(const nlohmann::json& block) {
    return savedGameOf({{"pointData", block}}).pointData.value_or(PointBlock{});
}

}  // namespace grimtrail::testing
