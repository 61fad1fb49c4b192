/*
 * Checks how the settings text is read and what the game falls back on when it is wrong.
 * parseSettings gets whole, damaged and partly wrong texts, and its result is compared with
 * builtInSettings(), the source of the replacement values. Several tests parse the shipped file,
 * change a few entries and dump it again, so that only those entries can cause a difference.
 * Complaints are collected in a list that the tests count and search. loadSettings is tried
 * through a whole game instead, where the complaints appear in the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/app.h"
#include "game/game.h"
#include "game/settings.h"
#include "platform/engine.h"
#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::TempDir;
using grimtrail::testing::TestGame;

namespace {
// Reads the file byte for byte, as stream buffer iterators skip no blanks. A file that cannot be
// opened gives an empty string, which the parser then reports as a problem.
std::string shippedText() {
    std::ifstream in(std::string(GRIMTRAIL_TEST_ASSETS) + "/" + Settings::kFile);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool mentions(const std::vector<std::string>& lines, const std::string& what) {
    for (const auto& l : lines) {
        if (l.find(what) != std::string::npos) return true;
    }
    return false;
}

// A game whose asset folder is `dir`, holding a settings file of `text` unless it is null.
struct GameWithAssets {
    // The order matters: the engine is built on the log and the game on the engine, and members
    // are destroyed in reverse, so the game goes first and the folder last.
    TempDir dir;
    Log log{false};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Game> game;
    explicit GameWithAssets(const char* text) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the settings are loaded. With a null text no file is made at all.
        if (text) std::ofstream(dir.path + "/" + Settings::kFile) << text;
        EngineConfig config;
        config.assetRoot = dir.path;
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(),
                                          std::make_unique<NullBackend>(), config, log);
        GameOptions o;
        o.documentsDir = dir.path + "/documents";
        game = std::make_unique<Game>(*engine, o);
        // Drops what was logged while the engine and game were made, so that the lines counted
        // come from the load below alone.
        log.clear();
        loadSettings(*game);
    }
    std::vector<std::string> settingsLines() const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a test for the prefix.
        for (const auto& l : log.lines())
            if (l.rfind("settings:", 0) == 0) out.push_back(l);
        return out;
    }
};
}  // namespace

TEST(Settings, TheShippedFileReadsWholeAndIsTheBuiltInOne) {
    std::vector<std::string> problems;
    const Settings shipped = parseSettings(shippedText(), problems);
    // The message after << is evaluated only on a failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    const Settings& builtIn = builtInSettings();
    // The built-in values are a second copy of the shipped file: a change to one has to be made in
    // the other, or this fails.
    EXPECT_EQ(shipped, builtIn);
    for (const std::string* link :
         {&builtIn.tovaloUrl, &builtIn.fbUrl, &builtIn.twitterUrl, &builtIn.fbAppUrl,
          &builtIn.rateAppUrl, &builtIn.rateAppUrlAndroid, &builtIn.rateAppUrlAmazon})
        EXPECT_TRUE(isOpenableLink(*link)) << *link;
    EXPECT_FALSE(builtIn.fbAppUrlText.empty());
    EXPECT_EQ(builtIn.googlePlayIds.size(), 32u);
    EXPECT_EQ(builtIn.googlePlayKeys.secretKey.size(), 40u);

    // Loaded at start-up from the assets, silently, into the app's links.
    TestGame t;
    t.log.clear();
    loadSettings(*t.game);
    EXPECT_FALSE(t.log.contains("settings:"));
    EXPECT_EQ(*t.game->settings, builtIn);
    EXPECT_EQ(t.game->app->fbAppUrl, builtIn.fbAppUrl);
    EXPECT_EQ(t.game->app->fbAppUrlText, builtIn.fbAppUrlText);
}

TEST(Settings, AFileThatIsNoTableOfSettingsGivesTheBuiltInOnesWithOneLine) {
    // In turn: nothing at all, an object cut short, an array, a bare string, an object cut after a
    // good link, and a whole object followed by a stray brace. The good link in the fifth must not
    // be taken, as the text is refused as a whole.
    const char* texts[] = {"",
                           "{",
                           "[1, 2]",
                           "\"links\"",
                           "{\"links\": {\"fbUrl\": \"https://a.b/\"",
                           "{\"about\": 1}}"};
    for (const char* text : texts) {
        std::vector<std::string> problems;
        EXPECT_EQ(parseSettings(text, problems), builtInSettings()) << text;
        EXPECT_EQ(problems.size(), 1u) << text;
    }
    std::vector<std::string> problems;
    // Well-formed but nested 10000 deep: it must end in the same single line, without the depth
    // bringing the parser down.
    parseSettings(std::string(10000, '[') + std::string(10000, ']'), problems);
    EXPECT_EQ(problems.size(), 1u);
}

TEST(Settings, AnEntryOfTheWrongFormKeepsItsBuiltInValueAndAKeyIsNeverLogged) {
    auto file = nlohmann::json::parse(shippedText());
    file["links"]["fbAppUrl"] = "https://facebook.example/grimtrail-game";  // good: taken
    file["links"]["tovaloUrl"] = "file:///etc/passwd";
    file["links"]["fbUrl"] = "javascript:alert(1)";
    // Begins like a good link, so a check of the beginning alone would let it through; the blank
    // and what follows must make it fail.
    file["links"]["twitterUrl"] = "https://twitter.example/tovalo; rm -rf ~";
    file["links"]["rateAppUrl"] = 5;
    file["links"].erase("rateAppUrlAmazon");
    // Differs from fbUrl only in case. Names are matched exactly, so this is reported as unknown
    // and its value is not used for fbUrl.
    file["links"]["fbURL"] = "https://typo.example/";
    const std::string leakedGameKey = "SECRETSECRETSECRETSECRETSECRET12";  // 32, not hexadecimal
    // One character more than the 40 a secret key has, so only its length is wrong.
    const std::string leakedSecret(41, 'a');
    file["analyticsKeys"]["amazon"]["gameKey"] = leakedGameKey;
    file["analyticsKeys"]["amazon"]["secretKey"] = leakedSecret;
    file["analyticsKeys"]["googlePlay"]["gameKey"] = std::string(32, 'f');  // good: taken
    file["googlePlayIds"]["LEADERBOARD_ID_ARCADE"] = "too-short";
    file["googlePlayIds"]["ACHIEVEMENT_ID_PLAYED_300_LEVELS"] = "CgkI0123456789AB";

    std::vector<std::string> problems;
    const Settings s = parseSettings(file.dump(), problems);
    const Settings& builtIn = builtInSettings();
    EXPECT_EQ(s.fbAppUrl, "https://facebook.example/grimtrail-game");
    EXPECT_EQ(s.googlePlayKeys.gameKey, std::string(32, 'f'));
    EXPECT_EQ(s.googlePlayIds.at("ACHIEVEMENT_ID_PLAYED_300_LEVELS"), "CgkI0123456789AB");
    EXPECT_EQ(s.tovaloUrl, builtIn.tovaloUrl);
    EXPECT_EQ(s.fbUrl, builtIn.fbUrl);
    EXPECT_EQ(s.twitterUrl, builtIn.twitterUrl);
    EXPECT_EQ(s.rateAppUrl, builtIn.rateAppUrl);
    EXPECT_EQ(s.rateAppUrlAmazon, builtIn.rateAppUrlAmazon);
    // Both keys of the pair were bad, so the whole pair equals the built-in one. The googlePlay
    // game key above was taken, so one store's bad keys do not affect the other's.
    EXPECT_EQ(s.amazonKeys, builtIn.amazonKeys);
    EXPECT_EQ(s.googlePlayIds.at("LEADERBOARD_ID_ARCADE"),
              builtIn.googlePlayIds.at("LEADERBOARD_ID_ARCADE"));

    for (const char* named :
         {"links.tovaloUrl", "links.fbUrl", "links.twitterUrl", "links.rateAppUrl",
          "links.rateAppUrlAmazon is missing", "unknown entry links.fbURL",
          "analyticsKeys.amazon.gameKey is not 32", "analyticsKeys.amazon.secretKey is not 40",
          "googlePlayIds.LEADERBOARD_ID_ARCADE"})
        EXPECT_TRUE(mentions(problems, named)) << named;
    // One line for each of the nine names above, and none for the three good changes.
    EXPECT_EQ(problems.size(), 9u);
    EXPECT_FALSE(mentions(problems, leakedGameKey));
    // Looks for the first 12 characters only, so that a shortened key in a message is caught as
    // well.
    EXPECT_FALSE(mentions(problems, leakedSecret.substr(0, 12)));
}

// Every touch of feel is on in the shipped file; each can be switched off on its own, and an
// entry that is no switch keeps the built-in one with a line naming it.
TEST(Settings, EachSwitchOfFeelTurnsOffAloneAndAnythingElseKeepsItOn) {
    const FeelSettings& builtIn = builtInSettings().feel;
    EXPECT_TRUE(builtIn.pointsPopup && builtIn.risingSelectSound && builtIn.idleHint);
    auto file = nlohmann::json::parse(shippedText());
    // Replaces the whole group with one entry of each kind: a switch left on, one turned off, a
    // value that is no switch and a name that does not exist.
    file["feel"] = {
        {"pointsPopup", true}, {"risingSelectSound", false}, {"idleHint", "no"}, {"shake", false}};
    std::vector<std::string> problems;
    const FeelSettings feel = parseSettings(file.dump(), problems).feel;
    EXPECT_TRUE(feel.pointsPopup);
    EXPECT_FALSE(feel.risingSelectSound);
    EXPECT_TRUE(feel.idleHint);
    EXPECT_EQ(problems,
              (std::vector<std::string>{
                  "settings: feel.idleHint is not true or false; the built-in one is used",
                  "settings: unknown entry feel.shake is ignored"}));
    // A group that is no table falls back as a whole, with one line and not one per switch.
    file["feel"] = false;
    problems.clear();
    EXPECT_EQ(parseSettings(file.dump(), problems).feel, builtIn);
    EXPECT_EQ(problems.size(), 1u);
}

TEST(Settings, AMissingOrBrokenFileIsOneLineAndTheGameKeepsTheBuiltInLinks) {
    GameWithAssets missing(nullptr);
    ASSERT_EQ(missing.settingsLines().size(), 1u);
    EXPECT_NE(missing.settingsLines()[0].find("there is no such file"), std::string::npos);
    EXPECT_EQ(*missing.game->settings, builtInSettings());
    EXPECT_EQ(missing.game->app->twitterUrl, builtInSettings().twitterUrl);

    // The parser's message quotes the text where it stopped: here, a key.
    GameWithAssets broken(R"({"analyticsKeys": {"amazon": {"gameKey": "0123456789abcdef0123)");
    ASSERT_EQ(broken.settingsLines().size(), 1u);
    EXPECT_FALSE(broken.log.contains("0123456789abcdef"));
    EXPECT_EQ(broken.game->app->tovaloUrl, builtInSettings().tovaloUrl);

    // 102400 blanks. The complaint is about the size and not about a text without a table, so the
    // size is what decides here.
    GameWithAssets huge(std::string(100 * 1024, ' ').c_str());
    ASSERT_EQ(huge.settingsLines().size(), 1u);
    EXPECT_NE(huge.settingsLines()[0].find("too large"), std::string::npos);
}

// The leaderboard server is an address the game sends games to: only plain http to a host name
// or address with an optional port, nothing that could carry more (a path, a user, a query, a
// blank); a bad one names no server at all, so nothing goes anywhere unasked.
TEST(Settings, TheLeaderboardServerIsAPlainAddressOrNone) {
    // Ports 0 and 65536 lie just outside the valid range of 1 to 65535. A single closing slash is
    // accepted, but a path after it is not.
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8642", true}, {"http://localhost:8642/", true},
        {"http://scores.example", true}, {"https://scores.example", false},
        {"http://user@host:1", false},   {"http://host:8642/v1", false},
        {"http://host:0", false},        {"http://host:65536", false},
        {"http://host :1", false},       {"http://", false},
        {"file:///etc/passwd", false},   {"http://host:1?x=1", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(isLeaderboardServerUrl(url), ok) << url;

    EXPECT_EQ(builtInSettings().leaderboardServer, "") << "none is set unless the player sets one";
    for (const auto& [value, expected] : std::vector<std::pair<nlohmann::json, std::string>>{
             {"http://127.0.0.1:9000", "http://127.0.0.1:9000"},
             {"", ""},
             {"ftp://host", ""},
             {42, ""}}) {
        nlohmann::json file = nlohmann::json::parse(shippedText());
        file["leaderboardServer"] = value;
        std::vector<std::string> problems;
        EXPECT_EQ(parseSettings(file.dump(), problems).leaderboardServer, expected) << value;
        EXPECT_EQ(mentions(problems, "leaderboardServer"), expected.empty() && value != "")
            << value;
    }
}
