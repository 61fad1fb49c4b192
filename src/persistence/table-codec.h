// The JSON form of the typed tables `state`, `gameConfig` and `audit`, for GameData alone.
// Decoding checks every field of the loaded file first (table-checks.h: type and range, one line
// per field dropped or changed, the file kept before the first), then takes the known fields
// into their members and keeps the rest as they were; encoding gives the same text back, so a
// table loaded and saved again is unchanged byte for byte.
#pragma once
#include <nlohmann/json.hpp>

#include "persistence/audit-table.h"
#include "persistence/checked-field.h"
#include "persistence/player-state.h"
#include "persistence/sound-config.h"

namespace grimtrail {

PlayerState decodePlayerState(nlohmann::json table, FieldReport& report);
nlohmann::json encodePlayerState(const PlayerState& state);

SoundConfig decodeSoundConfig(nlohmann::json table, FieldReport& report);
nlohmann::json encodeSoundConfig(const SoundConfig& config);

AuditTable decodeAuditTable(nlohmann::json table, FieldReport& report);
nlohmann::json encodeAuditTable(const AuditTable& audit);

}  // namespace grimtrail
