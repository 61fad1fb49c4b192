// The fields each saved table may hold, checked when the table is loaded from its file, before
// the game uses it: a field of the wrong type is removed (the game then takes its default), a
// counter beyond its range is held at the range's end, and every such change is reported through
// the report, which keeps the file first. Fields the game does not know are left as they are.
#pragma once
#include <cstdint>

#include <nlohmann/json.hpp>

#include "persistence/checked-field.h"

namespace grimtrail {

// Counters the game keeps (levels completed, bolts held, ...) stay below this: far beyond any
// player's count, and far enough from the integer limits that adding to one never overflows.
constexpr int64_t kMaxSavedCount = 1000000000;
// Scores and points of a saved game; the score adds up within an int.
constexpr int64_t kMaxSavedScore = 2147483647;
// The highest level a saved game may name: every curve of the game stays within an int up to
// here.
constexpr int64_t kMaxSavedLevel = 1000000;

void checkStateTable(nlohmann::json& state, FieldReport& report);
void checkConfigTable(nlohmann::json& config, FieldReport& report);
void checkAuditTable(nlohmann::json& audit, FieldReport& report);
void checkInventoryTable(nlohmann::json& inventory, FieldReport& report);
// A saved game {levelData, pointData, boardData}; the board block is checked by the board when
// it is taken back.
void checkSavedGameTable(nlohmann::json& record, FieldReport& report);

}  // namespace grimtrail
