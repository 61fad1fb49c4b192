/*
 * Converts the saved game and its blocks between JSON and their records by way of the record
 * codec; only the whole saved game is checked on the way in.
 */
#include "persistence/saved-game-codec.h"

#include "persistence/record-codec.h"
#include "persistence/table-checks.h"

namespace grimtrail {

using nlohmann::json;
using record_codec::decodeRecord;
using record_codec::encodeRecord;

SavedGame decodeSavedGame(json table, FieldReport& report) {
    SavedGame game;
    if (!table.is_object()) return game;
    // Must come before decodeRecord, which is handed the table by move; the checks work on the
    // table itself, so decoding sees their result.
    checkSavedGameTable(table, report);
    decodeRecord(std::move(table), game);
    return game;
}

json encodeSavedGame(const SavedGame& game) {
    return encodeRecord(game);
}

std::optional<BoardBlock> decodeBoardBlock(json block) {
    if (!block.is_object()) return std::nullopt;
    BoardBlock board;
    decodeRecord(std::move(block), board);
    return board;
}

json encodeBoardBlock(const BoardBlock& block) {
    return encodeRecord(block);
}
json encodeLevelBlock(const LevelBlock& block) {
    return encodeRecord(block);
}
json encodePointBlock(const PointBlock& block) {
    return encodeRecord(block);
}

}  // namespace grimtrail
