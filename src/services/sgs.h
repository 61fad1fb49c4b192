// Leaderboards and achievements on the store's game service (`sgs`), with the achievement
// progress kept in `audit`.
//
// Until the module is built this is a stand-in that records its calls and sends nothing.
#pragma once
#include <optional>
#include <string>

#include "game/stand-in.h"

namespace grimtrail {

class Game;

class Sgs : public StandIn {
  public:
    explicit Sgs(Game& game);

    void init();
    // Nothing for a number that is no game mode.
    std::optional<std::string> getLeaderboardId(int mode);
    // Without a leaderboard the score goes to the general one.
    void submitScore(const std::optional<std::string>& leaderboardId, int score);
    void unlockAchievement(const std::string& achievementId);
    void reportAchievement(const std::string& achievementId);
    void reportPlayedGameMode(int mode);
    void reportReachedLevel(int level, int mode);
    void reportPlayedLevel(int count);
    void showLeaderboard(const std::optional<std::string>& leaderboardId = std::nullopt);
    void showAchievements();
};

}  // namespace grimtrail
