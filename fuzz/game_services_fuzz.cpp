// The game-services files of arbitrary content, met by a launch that uses them: the first byte
// picks the file (% 3: the leaderboards, the achievements, the player) and the mode ((byte / 3)
// % 4); the rest is the file. A continued game's level is completed (a score submitted, levels
// counted for achievements) and the leaderboards and achievements screens are shown (see
// launch.h for what must hold).
#include "launch.h"
#include "services/local-game-services.h"

using namespace grimtrail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const kTables[] = {LocalGameServices::LEADERBOARDS_TABLE,
                                          LocalGameServices::ACHIEVEMENTS_TABLE,
                                          LocalGameServices::PLAYER_TABLE};
    fuzzing::Launch launch;
    launch.mode = (data[0] / 3) % 4;
    launch.showServices = true;
    fuzzing::run(
        {{kTables[data[0] % 3], std::string(reinterpret_cast<const char*>(data + 1), size - 1)}},
        launch);
    return 0;
}
