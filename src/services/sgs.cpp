#include "services/sgs.h"

#include <nlohmann/json.hpp>

#include "rules/level-manager.h"

namespace grimtrail {

namespace {
nlohmann::json orNull(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}
}  // namespace

Sgs::Sgs(Game& game) : StandIn(game, "sgs") {}

void Sgs::print(const char* call, nlohmann::json fields) const {
    if (!printEvent) return;
    fields["call"] = call;
    printEvent(eventLine("sgs", std::move(fields)));
}

void Sgs::init() {
    record("init");
    print("init", nlohmann::json::object());
}
std::optional<std::string> Sgs::getLeaderboardId(int mode) {
    record("getLeaderboardId", mode);
    std::optional<std::string> id;
    switch (mode) {
        case LevelManager::GAME_MODE_ARCADE:
            id = LEADERBOARD_ID_ARCADE;
            break;
        case LevelManager::GAME_MODE_GEM_COLLECTOR:
            id = LEADERBOARD_ID_GEM_COLLECTOR;
            break;
        case LevelManager::GAME_MODE_SCORE_PANIC:
            id = LEADERBOARD_ID_SCORE_PANIC;
            break;
        case LevelManager::GAME_MODE_TIME_ATTACK:
            id = LEADERBOARD_ID_TIME_ATTACK;
            break;
        default:
            break;
    }
    print("getLeaderboardId", {{"mode", mode}, {"leaderboard", orNull(id)}});
    return id;
}
void Sgs::submitScore(const std::optional<std::string>& leaderboardId, int score) {
    record("submitScore", leaderboardId, score);
    // The request names the board the score lands on.
    print("submitScore",
          {{"leaderboard", leaderboardId.value_or(LEADERBOARD_ID)}, {"score", score}});
}
void Sgs::unlockAchievement(const std::string& achievementId) {
    record("unlockAchievement", achievementId);
    print("unlockAchievement", {{"achievement", achievementId}});
}
void Sgs::reportAchievement(const std::string& achievementId) {
    record("reportAchievement", achievementId);
    print("reportAchievement", {{"achievement", achievementId}});
}
void Sgs::reportPlayedGameMode(int mode) {
    record("reportPlayedGameMode", mode);
    print("reportPlayedGameMode", {{"mode", mode}});
}
void Sgs::reportReachedLevel(int level, int mode) {
    record("reportReachedLevel", level, mode);
    print("reportReachedLevel", {{"level", level}, {"mode", mode}});
}
void Sgs::reportPlayedLevel(int count) {
    record("reportPlayedLevel", count);
    print("reportPlayedLevel", {{"count", count}});
}
void Sgs::showLeaderboard(const std::optional<std::string>& leaderboardId) {
    record("showLeaderboard", leaderboardId);
    print("showLeaderboard", {{"leaderboard", orNull(leaderboardId)}});
}
void Sgs::showAchievements() {
    record("showAchievements");
    print("showAchievements", nlohmann::json::object());
}

}  // namespace grimtrail
