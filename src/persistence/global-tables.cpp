/*
 * Fills the three global tables at start-up, defaults first and the saved files over them.
 */
#include "persistence/global-tables.h"

#include "persistence/audit-table.h"
#include "persistence/game-save.h"
#include "persistence/player-state.h"
#include "persistence/sound-config.h"

namespace grimtrail {

void loadGlobalTables(GameSave& data, PlayerState& state, SoundConfig& gameConfig,
                      AuditTable& audit) {
    state = PlayerState::defaults();
    gameConfig = SoundConfig::defaults();
    audit = AuditTable::defaults();

    // Runs before the loads so that they read what was taken over, and before the marker, which
    // would stop it.
    data.importLegacySaveFiles();
    data.saveMigrationFlag();

    // Replaces the defaults whole, so a field missing from the file stays absent.
    if (auto loaded = data.loadState()) state = std::move(*loaded);
    if (auto config = data.loadConfig()) {
        gameConfig = std::move(*config);
        if (!gameConfig.musicVolume) gameConfig.musicVolume = SoundConfig::DEFAULT_VOLUME;
        if (!gameConfig.sfxVolume) gameConfig.sfxVolume = SoundConfig::DEFAULT_VOLUME;
    }
    if (auto loaded = data.loadAudit()) audit = std::move(*loaded);
}

}  // namespace grimtrail
