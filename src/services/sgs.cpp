#include "services/sgs.h"

namespace grimtrail {

Sgs::Sgs(Game& game) : StandIn(game, "sgs") {}

void Sgs::init() {
    record("init");
}
std::optional<std::string> Sgs::getLeaderboardId(int mode) {
    record("getLeaderboardId", mode);
    return std::nullopt;
}
void Sgs::submitScore(const std::optional<std::string>& leaderboardId, int score) {
    record("submitScore", leaderboardId, score);
}
void Sgs::unlockAchievement(const std::string& achievementId) {
    record("unlockAchievement", achievementId);
}
void Sgs::reportAchievement(const std::string& achievementId) {
    record("reportAchievement", achievementId);
}
void Sgs::reportPlayedGameMode(int mode) {
    record("reportPlayedGameMode", mode);
}
void Sgs::reportReachedLevel(int level, int mode) {
    record("reportReachedLevel", level, mode);
}
void Sgs::reportPlayedLevel(int count) {
    record("reportPlayedLevel", count);
}
void Sgs::showLeaderboard(const std::optional<std::string>& leaderboardId) {
    record("showLeaderboard", leaderboardId);
}
void Sgs::showAchievements() {
    record("showAchievements");
}

}  // namespace grimtrail
