// Every save file of the game (`GameData`): the only module that knows file names. Each file
// holds one table, written whole through the table store and read afresh on every load; nothing
// is kept in memory. It also takes over, once, the save files of the earlier release.
#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "persistence/audit-table.h"
#include "persistence/checked-field.h"
#include "persistence/player-state.h"
#include "persistence/saved-game.h"
#include "persistence/sound-config.h"

namespace grimtrail {

class Log;
class TableStore;

// Where the earlier release of the game kept its save files: only the phones had one.
enum class LegacyPlatform { none, android, iOS };

// Who plays on this device, for a shared leaderboard: a random id and a display name.
struct PlayerIdentity {
    std::string id;    // 32 lowercase hex digits
    std::string name;  // "Ghost 4821" until the player chooses another
};

class GameSave {
  public:
    GameSave(TableStore& store, Log& log, LegacyPlatform platform)
        : store_(store), log_(log), platform_(platform) {}

    // Told after each save of a file a replay starts from (gameTables): the recorder keeps its
    // log as current as these files.
    std::function<void()> onGameTableSaved;

    // The file name of a game mode's saved game: "0game-data" .. "3game-data".
    static std::string gameFileName(int mode);

    // Saves the saved game of a mode: the record {levelData, pointData, boardData}.
    void saveGame(int mode, const SavedGame& record);
    // The saved game, its fields checked (see saved-game-codec.h).
    std::optional<SavedGame> loadGame(int mode);

    // The three global tables, their fields checked when loaded (table-codec.h).
    void saveState(const PlayerState& state);
    std::optional<PlayerState> loadState();
    void saveConfig(const SoundConfig& config);
    std::optional<SoundConfig> loadConfig();
    void saveAudit(const AuditTable& audit);
    std::optional<AuditTable> loadAudit();
    void saveInventory(const nlohmann::json& inventory);
    std::optional<nlohmann::json> loadInventory();

    // A report for a reader that drops or defaults part of a file it loaded later on (the board
    // of a saved game): it keeps the file as it is, once, before the first line.
    FieldReport reportFor(const std::string& name);

    // The replay log of the game being played, beside the save files.
    void saveReplayLog(const nlohmann::json& log);
    std::optional<nlohmann::json> loadReplayLog();
    static const char* const REPLAY_LOG_FILE;
    // The log of the latest game played to its end, as it stood at the game over: what a
    // leaderboard is sent.
    static const char* const FINISHED_GAME_FILE;

    // The save files that decide how a game goes on (the saved games of the modes numbered
    // `modes`, state, config, audit and inventory), by table name, as `store` holds them now:
    // what a replay starts from. The rules know the modes (gameModeNumbers).
    static nlohmann::json gameTables(TableStore& store, std::span<const int> modes);
    // Writes those tables into `store`; names that are not among them are ignored, so a log
    // names no other file.
    static void restoreGameTables(TableStore& store, const nlohmann::json& tables,
                                  std::span<const int> modes);

    // The player of this device from "player-data", made (random) and saved on first use. A file
    // that holds no valid identity is moved aside and a new one made.
    static PlayerIdentity loadOrCreatePlayer(TableStore& store, Log& log);
    static bool savePlayer(TableStore& store, const PlayerIdentity& player);
    static bool validPlayerId(const std::string& id);
    // 1 to 24 characters, none of them a control character.
    static bool validPlayerName(const std::string& name);
    // A name drawn afresh from the system's entropy (never the game's generator, which decides
    // the board): "Ghost 1000" to "Ghost 9999".
    static std::string newPlayerName();
    PlayerIdentity loadOrCreatePlayer();
    bool savePlayer(const PlayerIdentity& player);

    // The finished games waiting for the leaderboard server, and those it took but has not
    // judged yet.
    static const char* const SCORE_QUEUE_FILE;
    bool saveScoreQueue(const nlohmann::json& queue);
    std::optional<nlohmann::json> loadScoreQueue();

    // The marker {migrated = true} in "migrated-flag".
    void saveMigrationFlag();
    std::optional<nlohmann::json> loadMigrationFlag();

    // Takes over the earlier release's files on Android and iOS, unless the marker exists.
    // Never stops the start: an unreadable file is logged and skipped. A file of this release
    // (JSON) is never taken over or replaced, and whatever a take-over replaces is kept first
    // as "<file>.legacy-N".
    void importLegacySaveFiles();

    // Where the earlier release's files are, for the documents directory `documents` of this
    // device; nothing when there are none to look for (other platforms, or an Android path
    // without "/app_data/"). Ends with "/".
    std::optional<std::string> legacyDirectory(const std::string& documents) const;

  private:
    void save(const std::string& name, const nlohmann::json& table);
    // Every file of ours holds a table of fields; anything else is reported and moved aside.
    // `check` then checks the fields it knows, keeping the file before it changes any.
    std::optional<nlohmann::json> load(const std::string& name,
                                       void (*check)(nlohmann::json&, FieldReport&) = nullptr);
    // The table of an earlier file to take over under `name`; nothing (with a line) when there
    // is none, or when this release's file of that name is already there.
    std::optional<nlohmann::json> readLegacy(const std::string& directory, const std::string& name);
    // Keeps the current file of `name`, if any, as "<file>.legacy-N"; false (with a line) when
    // no copy could be made, and the take-over of that file is then given up.
    bool keepWhatTakeOverReplaces(const std::string& name);

    TableStore& store_;
    Log& log_;
    const LegacyPlatform platform_;
};

}  // namespace grimtrail
