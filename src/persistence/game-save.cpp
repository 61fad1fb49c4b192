#include "persistence/game-save.h"

#include "game/game.h"
#include "persistence/legacy-reader.h"
#include "platform/log.h"
#include "platform/table-store.h"

namespace grimtrail {

namespace {

const char* const STATE_FILE = "state-data";
const char* const CONFIG_FILE = "config-data";
const char* const AUDIT_FILE = "audit-data";
const char* const INVENTORY_FILE = "inventory-data";
const char* const MIGRATION_FILE = "migrated-flag";

}  // namespace

std::string GameSave::gameFileName(int mode) {
    return std::to_string(mode) + "game-data";
}

void GameSave::save(const std::string& name, const nlohmann::json& table) {
    game_.tableStore->save(name, table);
}

std::optional<nlohmann::json> GameSave::load(const std::string& name) {
    auto table = game_.tableStore->load(name);
    if (!table || table->is_object()) return table;
    // A list where a record belongs: not ours to use, but the player's to keep.
    TableStore& store = *game_.tableStore;
    auto moved = store.moveAside(store.pathOf(name));
    game_.log.line("ERROR: save file " + store.pathOf(name) + " holds a list, not a record; " +
                   (moved ? "moved aside to " + *moved : std::string("left in place")));
    return std::nullopt;
}

void GameSave::saveGame(int mode, const nlohmann::json& pointData, const nlohmann::json& levelData,
                        const nlohmann::json& boardData) {
    nlohmann::json record = nlohmann::json::object();
    record["levelData"] = levelData;
    record["pointData"] = pointData;
    record["boardData"] = boardData;
    save(gameFileName(mode), record);
}

std::optional<nlohmann::json> GameSave::loadGame(int mode) {
    return load(gameFileName(mode));
}

void GameSave::saveState(const nlohmann::json& state) {
    save(STATE_FILE, state);
}
std::optional<nlohmann::json> GameSave::loadState() {
    return load(STATE_FILE);
}
void GameSave::saveConfig(const nlohmann::json& config) {
    save(CONFIG_FILE, config);
}
std::optional<nlohmann::json> GameSave::loadConfig() {
    return load(CONFIG_FILE);
}
void GameSave::saveAudit(const nlohmann::json& audit) {
    save(AUDIT_FILE, audit);
}
std::optional<nlohmann::json> GameSave::loadAudit() {
    return load(AUDIT_FILE);
}
void GameSave::saveInventory(const nlohmann::json& inventory) {
    save(INVENTORY_FILE, inventory);
}
std::optional<nlohmann::json> GameSave::loadInventory() {
    return load(INVENTORY_FILE);
}

void GameSave::saveMigrationFlag() {
    save(MIGRATION_FILE, {{"migrated", true}});
}
std::optional<nlohmann::json> GameSave::loadMigrationFlag() {
    return load(MIGRATION_FILE);
}

std::optional<std::string> GameSave::legacyDirectory(const std::string& documents) const {
    const DeviceConfig& device = game_.deviceConfig;
    if (device.isAndroid()) {
        const size_t at = documents.find("/app_data/");
        if (at == std::string::npos) return std::nullopt;
        return documents.substr(0, at) + "/files/";
    }
    if (device.isiOS()) return documents + "/";
    return std::nullopt;
}

std::optional<nlohmann::json> GameSave::readLegacy(const std::string& directory,
                                                   const std::string& name) {
    const std::string path = directory + name + TableStore::kExtension;
    std::string error;
    auto text = readTextFile(path, kLegacyMaxBytes, &error);
    if (!text) {
        if (!error.empty()) game_.log.line("ERROR: earlier save " + path + " skipped: " + error);
        return std::nullopt;
    }
    auto table = readLegacyTable(*text, &error);
    if (!table) game_.log.line("ERROR: earlier save " + path + " skipped: " + error);
    return table;
}

void GameSave::importLegacySaveFiles() {
    if (!game_.deviceConfig.isAndroid() && !game_.deviceConfig.isiOS()) return;
    if (loadMigrationFlag()) return;
    auto dir = legacyDirectory(game_.tableStore->directory());
    if (!dir) return;

    if (auto t = readLegacy(*dir, STATE_FILE)) saveState(*t);
    if (auto t = readLegacy(*dir, CONFIG_FILE)) saveConfig(*t);
    if (auto t = readLegacy(*dir, AUDIT_FILE)) saveAudit(*t);
    if (auto t = readLegacy(*dir, INVENTORY_FILE)) saveInventory(*t);
    for (int mode = 0; mode <= 3; ++mode) {
        auto record = readLegacy(*dir, gameFileName(mode));
        if (!record) continue;
        if (!record->is_object()) {
            game_.log.line("ERROR: earlier save " + *dir + gameFileName(mode) +
                           TableStore::kExtension + " skipped: not a saved game");
            continue;
        }
        auto field = [&](const char* key) { return record->value(key, nlohmann::json()); };
        saveGame(mode, field("pointData"), field("levelData"), field("boardData"));
    }
}

}  // namespace grimtrail
