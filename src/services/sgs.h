// Leaderboards and achievements on the store's game service (`sgs`), with the achievement
// progress kept in `audit`.
//
// Until the module is built this is a stand-in that records its calls and sends nothing; it
// answers the leaderboard of a mode from the default identifiers, and with `printEvent` set it
// prints every request as {"sgs":{"call":NAME, ...its arguments}}.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/stand-in.h"
#include "services/event-printer.h"

namespace grimtrail {

class Game;

class Sgs : public StandIn {
  public:
    explicit Sgs(Game& game);

    // The default set, which stays on every platform without a store client.
    std::string LEADERBOARD_ID_ARCADE = "gt_leaderboard_arcade";
    std::string LEADERBOARD_ID_GEM_COLLECTOR = "gt_leaderboard_gemcollector";
    std::string LEADERBOARD_ID_SCORE_PANIC = "gt_leaderboard_scorepanic";
    std::string LEADERBOARD_ID_TIME_ATTACK = "gt_leaderboard_timeattack";
    std::string LEADERBOARD_ID = "gt_leaderboard_highscores";

    EventPrinter printEvent;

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

  private:
    void print(const char* call, nlohmann::json fields) const;
};

}  // namespace grimtrail
