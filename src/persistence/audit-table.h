// `audit`: the progress counted for achievements, saved to "audit-data" on every achievement
// report and before every saved game. The per-mode maps are keyed by the mode's decimal text.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "persistence/extra-fields.h"

namespace grimtrail {

struct AuditTable {
    std::optional<std::map<std::string, bool>> playedMode;
    std::optional<std::map<std::string, int64_t>> maxLevelReached;
    std::optional<int64_t> levelsPlayed;
    // Stored with their defaults; nothing reads or changes them.
    std::optional<std::map<std::string, int64_t>> reportedReachedLevel;
    std::optional<int64_t> reportedPlayedLevel;
    // Keyed by achievement identifier.
    std::optional<std::map<std::string, bool>> achievementsUnlocked;
    std::optional<std::map<std::string, bool>> localAchievementsUnlocked;
    ExtraFields extra;

    static AuditTable defaults() {
        AuditTable a;
        a.playedMode.emplace();
        a.maxLevelReached.emplace();
        a.levelsPlayed = 0;
        a.reportedReachedLevel.emplace();
        a.reportedPlayedLevel = 0;
        a.achievementsUnlocked.emplace();
        return a;
    }
    bool operator==(const AuditTable&) const = default;

    // The fields as the file names them, walked by the codec both ways.
    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v("playedMode", self.playedMode);
        v("maxLevelReached", self.maxLevelReached);
        v("levelsPlayed", self.levelsPlayed);
        v("reportedReachedLevel", self.reportedReachedLevel);
        v("reportedPlayedLevel", self.reportedPlayedLevel);
        v("achievementsUnlocked", self.achievementsUnlocked);
        v("localAchievementsUnlocked", self.localAchievementsUnlocked);
    }
};

}  // namespace grimtrail
