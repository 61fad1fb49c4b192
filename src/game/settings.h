// The build's settings: the links the credits and the rating prompt open, the store pages, the
// identifiers Google Play assigned to the leaderboards and achievements, and the analytics keys
// of each store. They ship with the assets as settings.json; the same file is compiled in as the
// built-in settings, so a missing or broken file changes nothing the player sees.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rules/feel-settings.h"

namespace grimtrail {

class App;
class Game;

struct StoreKeys {
    std::string gameKey;    // 32 hexadecimal digits
    std::string secretKey;  // 40 hexadecimal digits
    bool operator==(const StoreKeys&) const = default;
};

struct Settings {
    static constexpr const char* kFile = "settings.json";

    // The links of `app`.
    std::string tovaloUrl, fbUrl, twitterUrl, fbAppUrl, fbAppUrlText;
    std::string rateAppUrl, rateAppUrlAndroid, rateAppUrlAmazon;
    // Keyed by the name of the `sgs` field each fills ("LEADERBOARD_ID_ARCADE", ...).
    std::map<std::string, std::string> googlePlayIds;
    StoreKeys appStoreKeys, googlePlayKeys, amazonKeys;
    // Touches of feel beyond the game's rules, each switchable off ("feel" in the file).
    FeelSettings feel;
    // The shared leaderboard's address ("http://host:port"); empty: none, and nothing is sent.
    std::string leaderboardServer;

    bool operator==(const Settings&) const = default;
};

// The names of the leaderboards and achievements that Google Play identifies: each mode's
// (four leaderboards and 28 achievements with the four modes), then the level counts.
std::vector<std::string> googlePlayIdNames();

// True for a link the game may hand to the platform: http, https or a store application's
// scheme, with no blanks or control characters.
bool isOpenableLink(std::string_view url);

// True for an address the game may send its finished games to: "http://", a host name of
// letters, digits, dots and dashes, and an optional port. Only plain HTTP: the native client
// is built without TLS.
bool isLeaderboardServerUrl(std::string_view url);

// The settings compiled in from the shipped file.
const Settings& builtInSettings();

// The settings a file's text holds. Each entry that is absent or not of its form keeps its
// built-in value and adds a line to `problems` naming it; a key's value is never named. A text
// that is not a JSON object of settings gives the built-in settings and one line.
Settings parseSettings(std::string_view text, std::vector<std::string>& problems);

// Hands the links to the app.
void applyLinks(const Settings& settings, App& app);

// Reads the settings file of the assets into game.settings and the app's links, logging what was
// wrong with it.
void loadSettings(Game& game);

}  // namespace grimtrail
