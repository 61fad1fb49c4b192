// Feeds arbitrary text to the input-script reader and plays what it accepts, so that no script
// can crash the game or convert a number out of range.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/input-script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto script =
        grimtrail::parseInputScript(std::string(reinterpret_cast<const char*>(data), size));
    grimtrail::ScriptPlayer player(std::move(script));
    player.due(grimtrail::kMaxGameTimeMs);
    // Every accepted event lies within the latest allowed time.
    if (!player.finished()) __builtin_trap();
    return 0;
}
