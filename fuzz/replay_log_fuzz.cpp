// Feeds arbitrary text to the replay-log reader, which the leaderboard server runs on every
// submission: whatever it accepts must write back to a log it accepts again, unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "persistence/replay-log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto log =
        grimtrail::parseReplayLog(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!log) return 0;
    const nlohmann::json written = grimtrail::replayLogToJson(*log);
    auto again = grimtrail::replayLogFromJson(written, error);
    if (!again || grimtrail::replayLogToJson(*again) != written) __builtin_trap();
    for (const auto& s : log->sessions) {
        if (s.frameCount() > grimtrail::kMaxReplayFrames) __builtin_trap();
    }
    return 0;
}
