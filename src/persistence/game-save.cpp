/*
 * Maps the game's records to named tables in a TableStore and back. Game tables are encoded and
 * written through save, which also calls the hook when a replay would start from that table; reads
 * go through load, which sets aside a table that is not a record, and the typed loaders then
 * decode the fields under a report that logs what was bad. Static functions work on a bare store,
 * for the player's identity and for copying the tables a replay needs. importLegacySaveFiles takes
 * over an earlier release's files through the same save.
 */
#include "persistence/game-save.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

#include "persistence/legacy-reader.h"
#include "persistence/saved-game-codec.h"
#include "persistence/table-checks.h"
#include "persistence/table-codec.h"
#include "platform/log.h"
#include "platform/table-store.h"

namespace grimtrail {

namespace {

const char* const STATE_FILE = "state-data";
const char* const CONFIG_FILE = "config-data";
const char* const AUDIT_FILE = "audit-data";
const char* const INVENTORY_FILE = "inventory-data";
const char* const MIGRATION_FILE = "migrated-flag";

// This release writes JSON and the earlier release's notation never is JSON, so a file that
// parses as JSON is ours, whatever texts inside it say.
bool isOwnFormat(const std::optional<std::string>& text) {
    return text && nlohmann::json::accept(*text);
}

}  // namespace

const char* const GameSave::REPLAY_LOG_FILE = "replay-log";
const char* const GameSave::FINISHED_GAME_FILE = "finished-game";

namespace {
// The player, score queue, replay log and migration marker are left out, so saving them does not
// call the hook and a replay's tables do not carry them.
const char* const kGlobalGameTables[] = {STATE_FILE, CONFIG_FILE, AUDIT_FILE, INVENTORY_FILE};

std::vector<std::string> gameTableNames(std::span<const int> modes) {
    std::vector<std::string> names;
    for (int mode : modes) names.push_back(GameSave::gameFileName(mode));
    for (const char* n : kGlobalGameTables) names.push_back(n);
    return names;
}

// One of the tables a replay starts from: a saved game of any mode (only a mode being played
// writes one) or a global table.
bool isGameTable(const std::string& name) {
    const std::string_view suffix = "game-data";
    // What comes before the suffix must be digits alone: "12game-data" leaves "12" and passes,
    // while "game-data" leaves nothing and falls through to the global names. A name shorter than
    // the suffix gives an empty view rather than a wrapped length.
    const std::string_view number = std::string_view(name).substr(
        0, name.size() >= suffix.size() ? name.size() - suffix.size() : 0);
    if (!number.empty() && std::string_view(name).ends_with(suffix) &&
        number.find_first_not_of("0123456789") == std::string_view::npos)
        return true;
    return std::any_of(std::begin(kGlobalGameTables), std::end(kGlobalGameTables),
                       [&](const char* n) { return name == n; });
}
}  // namespace

nlohmann::json GameSave::gameTables(TableStore& store, std::span<const int> modes) {
    nlohmann::json tables = nlohmann::json::object();
    for (const auto& name : gameTableNames(modes)) {
        // A table the store does not give is left out, not written as null; restoreGameTables then
        // leaves the store's own file of that name as it is.
        if (auto t = store.load(name)) tables[name] = std::move(*t);
    }
    return tables;
}

void GameSave::restoreGameTables(TableStore& store, const nlohmann::json& tables,
                                 std::span<const int> modes) {
    if (!tables.is_object()) return;
    // Goes by the names expected for `modes`, not by the keys of `tables`, so other keys in the
    // input do not reach the store. Writing to the store directly, it does not call the hook.
    for (const auto& name : gameTableNames(modes)) {
        auto it = tables.find(name);
        if (it != tables.end() && (it->is_object() || it->is_array())) store.save(name, *it);
    }
}

namespace {
const char* const PLAYER_FILE = "player-data";
}  // namespace

bool GameSave::validPlayerId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool GameSave::validPlayerName(const std::string& name) {
    if (name.empty() || name.size() > 24 * 4) return false;
    size_t characters = 0;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return false;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so only the others are counted:
        // "é" is two bytes and one character. The byte limit above allows 24 characters of four
        // bytes.
        if ((c & 0xC0) != 0x80) ++characters;
    }
    return characters <= 24 && nlohmann::json::accept(nlohmann::json(name).dump());
}

bool GameSave::savePlayer(TableStore& store, const PlayerIdentity& player) {
    return store.save(PLAYER_FILE, {{"id", player.id}, {"name", player.name}});
}

PlayerIdentity GameSave::loadOrCreatePlayer(TableStore& store, Log& log) {
    if (auto t = store.load(PLAYER_FILE)) {
        PlayerIdentity p;
        // A table that is a list leaves both fields empty, and an empty id fails the test below.
        if (t->is_object()) {
            p.id = t->value("id", "");
            p.name = t->value("name", "");
        }
        if (validPlayerId(p.id) && validPlayerName(p.name)) return p;
        auto moved = store.moveAside(store.pathOf(PLAYER_FILE));
        log.line("ERROR: " + store.pathOf(PLAYER_FILE) + " holds no valid player; " +
                 (moved ? "moved aside to " + *moved : std::string("left in place")) +
                 ", a new player is made");
    }
    std::random_device entropy;
    PlayerIdentity p;
    const char* hex = "0123456789abcdef";
    for (int i = 0; i < 32; i += 8) {
        uint32_t r = entropy();
        // Four draws of 32 bits give eight hex digits each, the lowest first: 0x1234abcd adds
        // "dcba4321". That makes the 32 lower-case digits validPlayerId asks for.
        for (int k = 0; k < 8; ++k, r >>= 4) p.id += hex[r & 15];
    }
    p.name = newPlayerName();
    savePlayer(store, p);
    return p;
}

std::string GameSave::newPlayerName() {
    std::random_device entropy;
    // The remainder is 0 to 8999, so the number has four digits, 1000 to 9999, and the name passes
    // validPlayerName.
    return "Ghost " + std::to_string(1000 + entropy() % 9000);
}

PlayerIdentity GameSave::loadOrCreatePlayer() {
    return loadOrCreatePlayer(store_, log_);
}

bool GameSave::savePlayer(const PlayerIdentity& player) {
    return savePlayer(store_, player);
}

const char* const GameSave::SCORE_QUEUE_FILE = "score-queue";

bool GameSave::saveScoreQueue(const nlohmann::json& queue) {
    // Written straight to the store because the caller gets the result, which save does not
    // return. The queue has to be an object: loadScoreQueue reads through load, which sets a list
    // aside.
    return store_.save(SCORE_QUEUE_FILE, queue);
}

std::optional<nlohmann::json> GameSave::loadScoreQueue() {
    return load(SCORE_QUEUE_FILE);
}

void GameSave::saveReplayLog(const nlohmann::json& log) {
    save(REPLAY_LOG_FILE, log);
}
std::optional<nlohmann::json> GameSave::loadReplayLog() {
    return load(REPLAY_LOG_FILE);
}

std::string GameSave::gameFileName(int mode) {
    return std::to_string(mode) + "game-data";
}

void GameSave::save(const std::string& name, const nlohmann::json& table) {
    store_.save(name, table);
    // Called after the store's write. The replay log is not a game table, so a hook that saves it
    // does not call itself again.
    if (onGameTableSaved && isGameTable(name)) onGameTableSaved();
}

FieldReport GameSave::reportFor(const std::string& name) {
    return FieldReport(log_, name, &store_);
}

std::optional<nlohmann::json> GameSave::load(const std::string& name,
                                             void (*check)(nlohmann::json&, FieldReport&)) {
    auto table = store_.load(name);
    if (!table) return table;
    if (table->is_object()) {
        if (check) {
            FieldReport report = reportFor(name);
            check(*table, report);
        }
        return table;
    }
    // A list where a record belongs: not ours to use, but the player's to keep.
    TableStore& store = store_;
    const std::string path = store.pathOf(name);
    auto moved = store.moveAside(path);
    // If the list could not be moved, a later save under this name would replace it, so the store
    // is told to refuse those saves.
    if (!moved) store.refuseSaves(name);
    log_.line("ERROR: save file " + path + " holds a list, not a record; " +
              (moved ? "moved aside to " + *moved
                     : std::string("left in place and not saved in this run")));
    return std::nullopt;
}

void GameSave::saveGame(int mode, const SavedGame& record) {
    save(gameFileName(mode), encodeSavedGame(record));
}

std::optional<SavedGame> GameSave::loadGame(int mode) {
    auto table = load(gameFileName(mode));
    if (!table) return std::nullopt;
    FieldReport report = reportFor(gameFileName(mode));
    return decodeSavedGame(std::move(*table), report);
}

void GameSave::saveState(const PlayerState& state) {
    save(STATE_FILE, encodePlayerState(state));
}
std::optional<PlayerState> GameSave::loadState() {
    auto table = load(STATE_FILE);
    if (!table) return std::nullopt;
    FieldReport report = reportFor(STATE_FILE);
    return decodePlayerState(std::move(*table), report);
}
void GameSave::saveConfig(const SoundConfig& config) {
    save(CONFIG_FILE, encodeSoundConfig(config));
}
std::optional<SoundConfig> GameSave::loadConfig() {
    auto table = load(CONFIG_FILE);
    if (!table) return std::nullopt;
    FieldReport report = reportFor(CONFIG_FILE);
    return decodeSoundConfig(std::move(*table), report);
}
void GameSave::saveAudit(const AuditTable& audit) {
    save(AUDIT_FILE, encodeAuditTable(audit));
}
std::optional<AuditTable> GameSave::loadAudit() {
    auto table = load(AUDIT_FILE);
    if (!table) return std::nullopt;
    FieldReport report = reportFor(AUDIT_FILE);
    return decodeAuditTable(std::move(*table), report);
}
void GameSave::saveInventory(const nlohmann::json& inventory) {
    save(INVENTORY_FILE, inventory);
}
std::optional<nlohmann::json> GameSave::loadInventory() {
    // The inventory stays plain JSON with no decoder behind it, so its fields are checked here,
    // inside load.
    return load(INVENTORY_FILE, checkInventoryTable);
}

void GameSave::saveMigrationFlag() {
    save(MIGRATION_FILE, {{"migrated", true}});
}
std::optional<nlohmann::json> GameSave::loadMigrationFlag() {
    return load(MIGRATION_FILE);
}

std::optional<std::string> GameSave::legacyDirectory(const std::string& documents) const {
    if (platform_ == LegacyPlatform::android) {
        // Finds the folder beside app_data: "/data/game/app_data/docs" gives "/data/game/files/".
        // The slash at the end matters, since readLegacy appends the file name directly.
        const size_t at = documents.find("/app_data/");
        if (at == std::string::npos) return std::nullopt;
        return documents.substr(0, at) + "/files/";
    }
    if (platform_ == LegacyPlatform::iOS) return documents + "/";
    return std::nullopt;
}

std::optional<nlohmann::json> GameSave::readLegacy(const std::string& directory,
                                                   const std::string& name) {
    const std::string path = directory + name + TableStore::kExtension;
    const std::string current = store_.pathOf(name);
    auto skip = [&](const std::string& why) {
        log_.line("ERROR: earlier save " + path + " skipped: " + why);
        return std::nullopt;
    };
    // Without the marker (lost, or moved aside as corrupt) the take-over runs again over files
    // this release already wrote; they are newer than anything it could take over. On iOS the
    // current file is the earlier one itself.
    if (isOwnFormat(readTextFile(current, TableStore::kMaxFileBytes))) {
        log_.line("earlier save " + path + " not taken over: " + current +
                  " is already this release's own");
        return std::nullopt;
    }
    std::string error;
    auto text = readTextFile(path, kLegacyMaxBytes, &error);
    if (!text) {
        // Without an error text the file is passed over without a line.
        if (!error.empty()) skip(error);
        return std::nullopt;
    }
    if (isOwnFormat(text)) return skip("it is in this release's own format");
    std::string trailing;
    auto table = readLegacyTable(*text, &error, &trailing);
    if (!table) return skip(error);
    if (!trailing.empty()) {
        log_.line("WARNING: earlier save " + path + " taken over without what follows its table (" +
                  trailing + ")");
    }
    return table;
}

bool GameSave::keepWhatTakeOverReplaces(const std::string& name) {
    TableStore& store = store_;
    const std::string path = store.pathOf(name);
    struct stat st {};
    // lstat looks at a link itself, so a link to a missing file counts as something to keep. Just
    // ENOENT means that nothing is there; another failure goes on to keepCopy and, if that fails
    // too, this table is not taken over.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
    if (store.keepCopy(path, "legacy")) return true;
    log_.line("ERROR: earlier save " + name + TableStore::kExtension +
              " not taken over: could not keep a copy of " + path + ": " + std::strerror(errno));
    return false;
}

void GameSave::importLegacySaveFiles() {
    if (platform_ == LegacyPlatform::none) return;
    // The marker counts by being there; its content is not looked at. This method does not write
    // it: until saveMigrationFlag is called, the next run tries again, and readLegacy then skips
    // tables already in this release's format.
    if (loadMigrationFlag()) return;
    auto dir = legacyDirectory(store_.directory());
    if (!dir) return;

    // Taken over as they were read: their fields are checked when they are loaded.
    auto takeOver = [&](const char* name) {
        auto t = readLegacy(*dir, name);
        // The copy comes first: on iOS the table is saved over the very file it was read from, so
        // without a copy that file has to stay as it is.
        if (t && keepWhatTakeOverReplaces(name)) save(name, *t);
    };
    for (const char* name : {STATE_FILE, CONFIG_FILE, AUDIT_FILE, INVENTORY_FILE}) takeOver(name);
    // The earlier release had the four modes numbered 0 to 3: a mode added since has no earlier
    // saved game to take over.
    constexpr int kEarlierReleaseModes = 4;
    for (int mode = 0; mode < kEarlierReleaseModes; ++mode) {
        auto record = readLegacy(*dir, gameFileName(mode));
        if (!record) continue;
        // The lookups by key below need an object; on a list, value would throw.
        if (!record->is_object()) {
            log_.line("ERROR: earlier save " + *dir + gameFileName(mode) + TableStore::kExtension +
                      " skipped: not a saved game");
            continue;
        }
        if (!keepWhatTakeOverReplaces(gameFileName(mode))) continue;
        // As it was read: its blocks are checked when the game is loaded.
        auto field = [&](const char* key) { return record->value(key, nlohmann::json()); };
        // Just these three blocks are carried over; one the record lacks is written as null.
        save(gameFileName(mode), {{"levelData", field("levelData")},
                                  {"pointData", field("pointData")},
                                  {"boardData", field("boardData")}});
    }
}

}  // namespace grimtrail
