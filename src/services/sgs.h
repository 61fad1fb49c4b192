// Leaderboards and achievements on the store's game service (`sgs`), with the achievement
// progress kept in `audit` and saved on every report.
//
// One set of operations over the three store clients: Game Center on iOS and Google Play game
// services on Android (both as a platform client taking requests), Amazon's client on builds for
// the Amazon store. Every one of them is played here by the game's own local client
// (local-game-services.h), which also serves the desktop as its own game service. With
// `printEvent` set, every operation prints one line {"sgs":{"call":NAME, ...its arguments}}.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/event-printer.h"

namespace grimtrail {

class Game;
class LocalGameServices;

class Sgs {
    // The identifiers of one mode that has names at the game services (ModeServiceIds), kept
    // first so that the named fields below can stand for the four modes' entries.
    struct ModeIds {
        std::string leaderboard;
        std::string playedMode;
        std::string reachedLevel[5];  // one per REACHED_LEVEL_THRESHOLDS
    };
    // Keyed by the mode's number; made for the modes of the game when this is.
    std::map<int, ModeIds> modeIds_ = modesWithIds();
    static std::map<int, ModeIds> modesWithIds();
    // The entry of the mode named `field` at the game services ("ARCADE").
    ModeIds& idsNamed(const char* field);

  public:
    // Which client `init` started: none before it, and none on a platform without a service.
    enum class Store { none, gameCenter, googlePlay, amazon, desktop };

    // One achievement of the game: the mode's played achievement, a mode's reached level, or
    // a number of levels completed in all modes.
    struct Achievement {
        enum class Kind { playedMode, reachedLevel, playedLevels };
        std::string id;
        Kind kind;
        int mode = -1;  // for playedMode and reachedLevel
        int count = 0;  // the level (10..50) or the number of levels (50..300)
    };

    static constexpr int REACHED_LEVEL_THRESHOLDS[] = {10, 20, 30, 40, 50};
    static constexpr int PLAYED_LEVELS_THRESHOLDS[] = {50, 100, 200, 300};

    explicit Sgs(Game& game);
    ~Sgs();
    Sgs(const Sgs&) = delete;
    Sgs& operator=(const Sgs&) = delete;

    // The identifiers, set by init for the store. They hold the default set from the start, so
    // that nothing reported before init names an empty identifier. Each mode's are kept by its
    // number (a mode added to the game has its own); these name the four modes' entries.
    std::string& LEADERBOARD_ID_ARCADE = idsNamed("ARCADE").leaderboard;
    std::string& LEADERBOARD_ID_GEM_COLLECTOR = idsNamed("GEM_COLLECTOR").leaderboard;
    std::string& LEADERBOARD_ID_SCORE_PANIC = idsNamed("SCORE_PANIC").leaderboard;
    std::string& LEADERBOARD_ID_TIME_ATTACK = idsNamed("TIME_ATTACK").leaderboard;
    std::string LEADERBOARD_ID;
    std::string& ACHIEVEMENT_ID_ARCADE_MODE = idsNamed("ARCADE").playedMode;
    std::string& ACHIEVEMENT_ID_GEM_COLLECTOR_MODE = idsNamed("GEM_COLLECTOR").playedMode;
    std::string& ACHIEVEMENT_ID_SCORE_PANIC_MODE = idsNamed("SCORE_PANIC").playedMode;
    std::string& ACHIEVEMENT_ID_TIME_ATTACK_MODE = idsNamed("TIME_ATTACK").playedMode;
    std::string& ACHIEVEMENT_ID_ARCADE_REACHED_LEVEL_10 = idsNamed("ARCADE").reachedLevel[0];
    std::string& ACHIEVEMENT_ID_ARCADE_REACHED_LEVEL_20 = idsNamed("ARCADE").reachedLevel[1];
    std::string& ACHIEVEMENT_ID_ARCADE_REACHED_LEVEL_30 = idsNamed("ARCADE").reachedLevel[2];
    std::string& ACHIEVEMENT_ID_ARCADE_REACHED_LEVEL_40 = idsNamed("ARCADE").reachedLevel[3];
    std::string& ACHIEVEMENT_ID_ARCADE_REACHED_LEVEL_50 = idsNamed("ARCADE").reachedLevel[4];
    std::string& ACHIEVEMENT_ID_GEM_COLLECTOR_REACHED_LEVEL_10 =
        idsNamed("GEM_COLLECTOR").reachedLevel[0];
    std::string& ACHIEVEMENT_ID_GEM_COLLECTOR_REACHED_LEVEL_20 =
        idsNamed("GEM_COLLECTOR").reachedLevel[1];
    std::string& ACHIEVEMENT_ID_GEM_COLLECTOR_REACHED_LEVEL_30 =
        idsNamed("GEM_COLLECTOR").reachedLevel[2];
    std::string& ACHIEVEMENT_ID_GEM_COLLECTOR_REACHED_LEVEL_40 =
        idsNamed("GEM_COLLECTOR").reachedLevel[3];
    std::string& ACHIEVEMENT_ID_GEM_COLLECTOR_REACHED_LEVEL_50 =
        idsNamed("GEM_COLLECTOR").reachedLevel[4];
    std::string& ACHIEVEMENT_ID_SCORE_PANIC_REACHED_LEVEL_10 =
        idsNamed("SCORE_PANIC").reachedLevel[0];
    std::string& ACHIEVEMENT_ID_SCORE_PANIC_REACHED_LEVEL_20 =
        idsNamed("SCORE_PANIC").reachedLevel[1];
    std::string& ACHIEVEMENT_ID_SCORE_PANIC_REACHED_LEVEL_30 =
        idsNamed("SCORE_PANIC").reachedLevel[2];
    std::string& ACHIEVEMENT_ID_SCORE_PANIC_REACHED_LEVEL_40 =
        idsNamed("SCORE_PANIC").reachedLevel[3];
    std::string& ACHIEVEMENT_ID_SCORE_PANIC_REACHED_LEVEL_50 =
        idsNamed("SCORE_PANIC").reachedLevel[4];
    std::string& ACHIEVEMENT_ID_TIME_ATTACK_REACHED_LEVEL_10 =
        idsNamed("TIME_ATTACK").reachedLevel[0];
    std::string& ACHIEVEMENT_ID_TIME_ATTACK_REACHED_LEVEL_20 =
        idsNamed("TIME_ATTACK").reachedLevel[1];
    std::string& ACHIEVEMENT_ID_TIME_ATTACK_REACHED_LEVEL_30 =
        idsNamed("TIME_ATTACK").reachedLevel[2];
    std::string& ACHIEVEMENT_ID_TIME_ATTACK_REACHED_LEVEL_40 =
        idsNamed("TIME_ATTACK").reachedLevel[3];
    std::string& ACHIEVEMENT_ID_TIME_ATTACK_REACHED_LEVEL_50 =
        idsNamed("TIME_ATTACK").reachedLevel[4];
    std::string ACHIEVEMENT_ID_PLAYED_50_LEVELS;
    std::string ACHIEVEMENT_ID_PLAYED_100_LEVELS;
    std::string ACHIEVEMENT_ID_PLAYED_200_LEVELS;
    std::string ACHIEVEMENT_ID_PLAYED_300_LEVELS;

    EventPrinter printEvent;

    // Sets the identifiers for the store and starts its client.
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

    Store store() const { return store_; }
    // The mode's leaderboard, as getLeaderboardId answers it, without counting as a call.
    std::optional<std::string> leaderboardOf(int mode) const;
    // The achievements in the game's order (28 with the four modes): each mode's played and
    // reached-level ones, then the level counts.
    std::vector<Achievement> achievements() const;
    // The client every store's requests go to.
    LocalGameServices& gameServices() { return *client_; }

  private:
    // The field of each identifier under its name ("LEADERBOARD_ID_ARCADE", ...), the general
    // LEADERBOARD_ID aside.
    std::vector<std::pair<std::string, std::string*>> namedFields();
    void setDefaultIds();
    void setAmazonIds();
    void setGooglePlayIds();
    // The mode's reached-level identifier for a threshold; null for any other mode.
    const std::string* reachedLevelId(int mode, int threshold) const;
    const std::string* playedModeId(int mode) const;
    std::string* reachedLevelField(int mode, int threshold);
    std::string* playedModeField(int mode);
    void print(const char* call, nlohmann::json fields) const;

    Game& game_;
    Store store_ = Store::none;
    std::unique_ptr<LocalGameServices> client_;
};

}  // namespace grimtrail
