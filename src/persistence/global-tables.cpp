#include "persistence/global-tables.h"

#include "game/game.h"
#include "persistence/game-save.h"

namespace grimtrail {

void loadGlobalTables(Game& game) {
    game.state = PlayerState::defaults();
    game.gameConfig = SoundConfig::defaults();
    game.audit = AuditTable::defaults();

    GameSave& data = *game.GameData;
    data.importLegacySaveFiles();
    data.saveMigrationFlag();

    if (auto state = data.loadState()) game.state = std::move(*state);
    if (auto config = data.loadConfig()) {
        game.gameConfig = std::move(*config);
        if (!game.gameConfig.musicVolume) game.gameConfig.musicVolume = SoundConfig::DEFAULT_VOLUME;
        if (!game.gameConfig.sfxVolume) game.gameConfig.sfxVolume = SoundConfig::DEFAULT_VOLUME;
    }
    if (auto audit = data.loadAudit()) game.audit = std::move(*audit);
}

}  // namespace grimtrail
