// The JSON form of the saved game and its blocks, for GameData (and the tests and tools that
// state a saved game as JSON). Decoding a whole saved game checks its fields first
// (table-checks.h: type and range, one line per field dropped or changed, the file kept before
// the first), then takes every field it knows in the form the game uses into its member and
// keeps the rest as it was; encoding gives the same text back, so a saved game loaded and saved
// again is unchanged byte for byte. What a field's absence means is for each block's reader.
#pragma once
#include <nlohmann/json.hpp>

#include "persistence/checked-field.h"
#include "persistence/saved-game.h"

namespace grimtrail {

// A saved game as its file holds it; a table that is no record reads as an empty saved game.
SavedGame decodeSavedGame(nlohmann::json table, FieldReport& report);
nlohmann::json encodeSavedGame(const SavedGame& game);

// One block on its own, without the checks of the whole file (a board laid out by a demo or a
// test); a value that is no record reads as nothing.
std::optional<BoardBlock> decodeBoardBlock(nlohmann::json block);
nlohmann::json encodeBoardBlock(const BoardBlock& block);
nlohmann::json encodeLevelBlock(const LevelBlock& block);
nlohmann::json encodePointBlock(const PointBlock& block);

}  // namespace grimtrail
