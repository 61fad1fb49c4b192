// How start-up takes over earlier files, writes the migration marker and loads the three
// persisted global tables, `state`, `gameConfig` and `audit` (their defaults are with their
// types).
#pragma once

namespace grimtrail {

class GameSave;
struct PlayerState;
struct SoundConfig;
struct AuditTable;

// Start-up steps 4 to 6: build the defaults, take over the earlier release's files, write the
// migration marker, then use each loaded table as it is (only the two sound volumes are filled
// in when missing) or its default when there is none.
void loadGlobalTables(GameSave& data, PlayerState& state, SoundConfig& gameConfig,
                      AuditTable& audit);

}  // namespace grimtrail
