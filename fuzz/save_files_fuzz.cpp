// Save files of arbitrary content, met by launches that use them: the first byte picks the file
// (its low three bits: 0 to 3 the saved game of that mode, 4 "state-data", 5 "config-data", 6
// "audit-data", 7 "inventory-data"; a table's launch continues mode (byte / 8) % 4); the rest is
// the file. The player state and the inventory are first met by the menu's daily bonus, with the
// thunder power-up on; then a saved game is continued and its level played to completion (see
// launch.h for what must hold).
#include "launch.h"
#include "persistence/game-save.h"

using namespace grimtrail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const kTables[] = {"state-data", "config-data", "audit-data",
                                          "inventory-data"};
    const int file = data[0] % 8;
    fuzzing::Launch launch;
    launch.mode = file < 4 ? file : (data[0] / 8) % 4;
    launch.throughMenu = file == 4 || file == 7;
    const std::string name = file < 4 ? GameSave::gameFileName(launch.mode) : kTables[file - 4];
    fuzzing::run({{name, std::string(reinterpret_cast<const char*>(data + 1), size - 1)}}, launch);
    return 0;
}
