/*
 * At start-up, fills the game's three tables with defaults and then swaps in the saved ones, so a
 * table whose file is absent or unreadable still has usable contents.
 */
#include "persistence/global-tables.h"

#include "game/game.h"
#include "persistence/game-save.h"

namespace grimtrail {

using nlohmann::json;

json defaultState() {
    return {
        {"firstRun", true},
        {"showedTutorial", false},
        {"showedGameContextHelp", json::object()},
        {"isShowGameplayTut", true},
        {"isShowZenModeTut", true},
    };
}

json defaultGameConfig() {
    return {{"music", true}, {"sfx", true}, {"musicVolume", 0.8}, {"sfxVolume", 0.8}};
}

json defaultAudit() {
    return {
        {"playedMode", json::object()},
        {"maxLevelReached", json::object()},
        {"levelsPlayed", 0},
        {"reportedReachedLevel", json::object()},
        {"reportedPlayedLevel", 0},
        {"achievementsUnlocked", json::object()},
    };
}

void loadGlobalTables(Game& game) {
    game.state = defaultState();
    game.gameConfig = defaultGameConfig();
    game.audit = defaultAudit();

    GameSave& data = *game.GameData;
    data.importLegacySaveFiles();
    // Has to follow the import, which does nothing once the marker exists; written first, it would
    // cancel the take-over.
    data.saveMigrationFlag();

    // A loaded table replaces the default whole, without merging: a field added to defaultState or
    // defaultAudit stays absent for players with an older save.
    if (auto state = data.loadState()) game.state = std::move(*state);
    if (auto config = data.loadConfig()) {
        game.gameConfig = std::move(*config);
        if (!game.gameConfig.contains("musicVolume")) game.gameConfig["musicVolume"] = 0.8;
        if (!game.gameConfig.contains("sfxVolume")) game.gameConfig["sfxVolume"] = 0.8;
    }
    if (auto audit = data.loadAudit()) game.audit = std::move(*audit);
}

}  // namespace grimtrail
