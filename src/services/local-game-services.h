// The game's own game-services client. No store's client exists on this desktop, so this one
// takes the requests each store's client would take, in that client's own terms: the platform
// client of Game Center and Google Play (start with a listener, login with or without user
// interaction, a high-score request with category and value, an unlock request, the screens of
// all leaderboards and of the achievements) and Amazon's client (start with three flags, score
// submission, an achievement updated to a percentage, the screen of one leaderboard). On the
// desktop it is the desktop's own game service, taking the platform client's requests.
//
// It writes one log line per request, keeps each leaderboard's ten best scores and the unlocked
// achievements in tables of the documents directory (saved safely through the table store on
// every change), and shows them on two overlays of the game. Like a store's client it answers
// nothing to the game: a request before its start, or while nobody is signed in, is logged and
// dropped.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace grimtrail {

class Game;
struct SceneParams;

class LocalGameServices {
  public:
    enum class Service { gameCenter, googlePlay, amazon, desktop };
    // Amazon's client is started with these three switches.
    struct AmazonFlags {
        bool leaderboards = false;
        bool achievements = false;
        bool whispersync = false;
    };
    // What the platform client's listener hears when it has started: data on success, an error
    // text otherwise.
    struct InitData {
        bool isConnected = false;
    };
    struct InitEvent {
        std::optional<InitData> data;
        std::string errorMessage;
    };
    using InitListener = std::function<void(const InitEvent&)>;

    static constexpr size_t kBestScores = 10;
    static constexpr const char* LEADERBOARDS_TABLE = "game-services-leaderboards";
    static constexpr const char* ACHIEVEMENTS_TABLE = "game-services-achievements";
    static constexpr const char* PLAYER_TABLE = "game-services-player";
    // The latest requests kept for reading back, oldest first.
    static constexpr size_t kKeptRequests = 256;

    explicit LocalGameServices(Game& game);

    // The platform client's start for Game Center, Google Play or the desktop; the listener
    // hears the start at once.
    void init(Service service, InitListener listener = {});
    // Amazon's client's start.
    void initAmazon(AmazonFlags flags);
    std::optional<Service> service() const { return service_; }
    // A player is signed in: on Game Center and the desktop from the start, on Google Play
    // once a login succeeded on this device (remembered across runs).
    bool isConnected() const;
    // Google Play's login: without user interaction it only picks up an earlier sign-in; with
    // it, it stands for the store's sign-in screen, which here signs the local player in.
    void login(bool userInitiated);

    // The platform client's requests.
    void requestSetHighScore(const std::string& category, long long value);
    void requestUnlockAchievement(const std::string& identifier);
    void showLeaderboards();
    // Amazon's requests.
    void submitScore(const std::string& leaderboardId, long long score);
    void updateAchievement(const std::string& achievementId, double percent);
    void showLeaderboard(const std::string& leaderboardId);
    // Both: the achievements screen.
    void showAchievements();

    // What the service holds: a leaderboard's best scores, best first; whether an achievement
    // is unlocked (100 percent).
    std::vector<long long> bestScores(const std::string& leaderboardId) const;
    bool isUnlocked(const std::string& achievementId) const;
    // The latest requests as "name(arguments)", oldest first.
    const std::deque<std::string>& requests() const { return requests_; }

  private:
    // Logs the request; false (logged as dropped) when it cannot be recorded: no start yet, not
    // the started client's kind of request, or nobody signed in.
    bool accept(const std::string& request, bool amazonRequest);
    // Keeps the request for requests().
    void note(const std::string& request);
    void load();
    void recordScore(const std::string& leaderboardId, long long score);
    void recordAchievement(const std::string& achievementId, double percent);
    // Opens the screen over whatever shows; `screen` names it in the log line of a failure.
    void openScreen(const SceneParams& params, const char* screen);

    Game& game_;
    std::optional<Service> service_;
    bool signedIn_ = false;
    std::map<std::string, std::vector<long long>> leaderboards_;
    std::map<std::string, double> achievements_;
    std::deque<std::string> requests_;
};

const char* serviceName(LocalGameServices::Service service);

}  // namespace grimtrail
