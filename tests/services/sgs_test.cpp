// Leaderboards and achievements: the identifier sets of each store, the requests each store's
// client receives, the thresholds reported in order and again at every later call, and the
// audit saved after each report and only then.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/settings.h"
#include "persistence/game-save.h"
#include "persistence/global-tables.h"
#include "platform/table-store.h"
#include "services/local-game-services.h"
#include "services/sgs.h"
#include "support/files.h"
#include "support/test-game.h"

namespace grimtrail::testing {
namespace {

using nlohmann::json;

DeviceConfig device(const char* preset) {
    return findDevicePreset(preset)->config;
}

// A game on a device preset whose game service has started, as it has one second after launch.
struct Started {
    TestGame t;
    Game& game;
    Sgs& sgs;
    // Every report as it was printed, and the achievements the audit file held at that moment.
    std::vector<std::string> reported;
    std::vector<std::vector<std::string>> onDiskAtReport;

    explicit Started(const char* preset = "desktop", const std::string& documents = {})
        : t(1, device(preset), {}, documents), game(*t.game), sgs(*game.sgs) {
        sgs.printEvent = [this](const std::string& line) {
            const json e = json::parse(line)["sgs"];
            if (e["call"] != "reportAchievement") return;
            reported.push_back(e["achievement"]);
            onDiskAtReport.push_back(unlockedOnDisk());
        };
        sgs.init();
    }
    std::vector<std::string> unlockedOnDisk() {
        std::vector<std::string> ids;
        if (auto audit = game.GameData->loadAudit(); audit && audit->achievementsUnlocked)
            for (const auto& [id, on] : *audit->achievementsUnlocked) ids.push_back(id);
        return ids;
    }
    const std::string& lastRequest() { return sgs.gameServices().requests().back(); }
    std::vector<std::string> requestsSince(size_t from) {
        const auto& all = sgs.gameServices().requests();
        return {all.begin() + static_cast<long>(from), all.end()};
    }
};

using Ids = std::vector<std::string>;

TEST(SgsThresholds, ReachedLevelsAreReportedInOrderAndAgainAtEveryLaterCall) {
    Started s;
    s.sgs.reportReachedLevel(23, 0);
    EXPECT_EQ(s.reported, (Ids{"gt_a_arcade_10", "gt_a_arcade_20"}));
    // The audit was saved after each report: the second report found the first on disk.
    EXPECT_EQ(s.onDiskAtReport, (std::vector<Ids>{{}, {"gt_a_arcade_10"}}));
    EXPECT_EQ(s.unlockedOnDisk(), (Ids{"gt_a_arcade_10", "gt_a_arcade_20"}));
    EXPECT_EQ(s.game.audit.maxLevelReached.value().at("0"), 23);
    EXPECT_EQ(s.game.audit.localAchievementsUnlocked,
              (std::map<std::string, bool>{{"gt_a_arcade_10", true}, {"gt_a_arcade_20", true}}));

    // A lower level keeps the maximum and still reports what it reached; so does the next one.
    s.reported.clear();
    s.sgs.reportReachedLevel(5, 0);
    s.sgs.reportReachedLevel(24, 0);
    EXPECT_EQ(s.reported,
              (Ids{"gt_a_arcade_10", "gt_a_arcade_20", "gt_a_arcade_10", "gt_a_arcade_20"}));
    EXPECT_EQ(s.game.audit.maxLevelReached.value().at("0"), 24);
    // Each report is an unlock request again; the service keeps one unlock.
    EXPECT_EQ(s.lastRequest(), R"(unlockAchievement(identifier "gt_a_arcade_20"))");
    EXPECT_TRUE(s.sgs.gameServices().isUnlocked("gt_a_arcade_20"));
    EXPECT_FALSE(s.sgs.gameServices().isUnlocked("gt_a_arcade_30"));

    s.reported.clear();
    s.sgs.reportReachedLevel(50, 3);
    EXPECT_EQ(s.reported, (Ids{"gt_a_time_attack_10", "gt_a_time_attack_20", "gt_a_time_attack_30",
                               "gt_a_time_attack_40", "gt_a_time_attack_50"}));
}

TEST(SgsThresholds, ALevelBelowTenReportsNothingAndWaitsForTheNextSave) {
    Started s;
    s.sgs.reportReachedLevel(7, 1);
    EXPECT_TRUE(s.reported.empty());
    EXPECT_EQ(s.game.audit.maxLevelReached.value().at("1"), 7);
    EXPECT_FALSE(s.game.GameData->loadAudit()) << "nothing saved yet";
    // The next report saves it with everything else.
    s.sgs.reportPlayedGameMode(1);
    EXPECT_EQ(s.game.GameData->loadAudit()->maxLevelReached.value().at("1"), 7);
    EXPECT_EQ(s.game.GameData->loadAudit()->playedMode.value().at("1"), true);
}

TEST(SgsThresholds, TheFiftiethLevelReportsItsAchievementAndEveryLaterLevelAgain) {
    Started s;
    s.game.audit.levelsPlayed = 48;
    s.sgs.reportPlayedLevel(1);
    EXPECT_TRUE(s.reported.empty());
    s.sgs.reportPlayedLevel(1);
    s.sgs.reportPlayedLevel(1);
    EXPECT_EQ(s.reported, (Ids{"gt_a_levels_50", "gt_a_levels_50"}));
    EXPECT_EQ(s.game.audit.levelsPlayed, 51);
    EXPECT_EQ(s.game.GameData->loadAudit()->levelsPlayed, 51);

    s.reported.clear();
    s.game.audit.levelsPlayed = 299;
    s.sgs.reportPlayedLevel(1);
    EXPECT_EQ(s.reported,
              (Ids{"gt_a_levels_50", "gt_a_levels_100", "gt_a_levels_200", "gt_a_levels_300"}));
}

TEST(SgsThresholds, ThePlayedModeIsMarkedAndReportedAndNoOtherModeReportsAnything) {
    Started s;
    s.sgs.reportPlayedGameMode(2);
    EXPECT_EQ(s.reported, (Ids{"gt_a_score_panic"}));
    EXPECT_EQ(s.game.audit.playedMode, (std::map<std::string, bool>{{"2", true}}));

    s.reported.clear();
    for (int mode : {-1, 4, 7}) {
        EXPECT_EQ(s.sgs.getLeaderboardId(mode), std::nullopt) << mode;
        s.sgs.reportPlayedGameMode(mode);
        s.sgs.reportReachedLevel(60, mode);
    }
    EXPECT_TRUE(s.reported.empty());
    // The counts are still kept, as the tables' rules say; nothing reads them.
    EXPECT_EQ(s.game.audit.maxLevelReached.value().at("7"), 60);
    EXPECT_EQ(s.game.audit.playedMode.value().at("4"), true);
}

// A damaged audit file can hold anything where a table or a count belongs: the reports go on,
// and the progress starts over for what was damaged.
TEST(SgsThresholds, ADamagedAuditStartsOverWhereItIsDamagedAndTheGameGoesOn) {
    TempDir docs;
    writeFile(docs.path + "/audit-data.json",
              R"({"maxLevelReached":[1,2],"levelsPlayed":"many","achievementsUnlocked":3,)"
              R"("playedMode":{"0":true}})");
    Started s("desktop", docs.path);
    loadGlobalTables(*s.game.GameData, s.game.state, s.game.gameConfig, s.game.audit);
    s.sgs.reportReachedLevel(12, 0);
    s.sgs.reportPlayedLevel(1);
    EXPECT_EQ(s.reported, (Ids{"gt_a_arcade_10"}));
    EXPECT_EQ(s.game.audit.maxLevelReached, (std::map<std::string, int64_t>{{"0", 12}}));
    EXPECT_EQ(s.game.audit.levelsPlayed, 1);
    EXPECT_EQ(s.game.audit.playedMode, (std::map<std::string, bool>{{"0", true}}));
    EXPECT_TRUE(s.t.log.contains("audit-data: maxLevelReached holds"));
    EXPECT_TRUE(s.t.log.contains("audit-data: achievementsUnlocked holds"));
    EXPECT_TRUE(s.t.log.contains("the file is kept as"));
}

// What each store's client receives for the same game: the platform client's high-score,
// unlock and show requests, or Amazon's submission, update to 100 percent and overlays.
TEST(SgsStores, EachStoreGetsItsOwnRequestsAndIdentifiers) {
    struct Case {
        const char* preset;
        Sgs::Store store;
        const char* start;
        Ids requests;
    };
    const Case cases[] = {
        {"desktop",
         Sgs::Store::desktop,
         "init(desktop game services)",
         {R"(setHighScore(category "gt_leaderboard_gemcollector", value 120))",
          R"(setHighScore(category "gt_leaderboard_highscores", value 50))",
          R"(unlockAchievement(identifier "gt_a_gem_collector"))", "show(leaderboards)",
          "show(achievements)"}},
        {"iphone-5",
         Sgs::Store::gameCenter,
         "init(Game Center)",
         {R"(setHighScore(category "gt_leaderboard_gemcollector", value 120))",
          R"(setHighScore(category "gt_leaderboard_highscores", value 50))",
          R"(unlockAchievement(identifier "gt_a_gem_collector"))",
          // Asked for one leaderboard, iOS shows them all.
          "show(leaderboards)", "show(achievements)"}},
        {"kindle",
         Sgs::Store::amazon,
         "init(leaderboards on, achievements on, whispersync off)",
         {R"(submitScore("gem_collector", 120))", R"(submitScore("arcade", 50))",
          R"(updateAchievement("played_gem_collector", 100))",
          R"(showLeaderboardOverlay("score_panic"))", "showAchievementsOverlay()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        Started s(c.preset);
        EXPECT_EQ(s.sgs.store(), c.store);
        EXPECT_EQ(s.sgs.gameServices().requests().front(), c.start);
        const size_t from = s.sgs.gameServices().requests().size();
        s.sgs.submitScore(s.sgs.getLeaderboardId(1), 120);
        s.sgs.submitScore(std::nullopt, 50);
        s.sgs.unlockAchievement(s.sgs.ACHIEVEMENT_ID_GEM_COLLECTOR_MODE);
        s.sgs.showLeaderboard(s.sgs.getLeaderboardId(2));
        s.sgs.showAchievements();
        EXPECT_EQ(s.requestsSince(from), c.requests);
        // Without a leaderboard the score lands on the general one.
        EXPECT_EQ(s.sgs.gameServices().bestScores(s.sgs.LEADERBOARD_ID),
                  std::vector<long long>{50});
    }
}

TEST(SgsStores, TheAmazonSetUsesPlainNamesAndTheArcadeBoardAsTheGeneralOne) {
    Started s("kindle");
    EXPECT_EQ(s.sgs.LEADERBOARD_ID, "arcade");
    EXPECT_EQ(s.sgs.getLeaderboardId(3), "time_attack");
    EXPECT_EQ(s.sgs.ACHIEVEMENT_ID_SCORE_PANIC_REACHED_LEVEL_40, "reached_score_panic_lv_40");
    EXPECT_EQ(s.sgs.ACHIEVEMENT_ID_PLAYED_200_LEVELS, "played_lv_200");
    s.sgs.showLeaderboard();
    EXPECT_EQ(s.lastRequest(), R"(showLeaderboardOverlay("arcade"))");
    s.sgs.reportReachedLevel(11, 1);
    EXPECT_EQ(s.reported, (Ids{"reached_gem_collector_lv_10"}));
    EXPECT_TRUE(s.sgs.gameServices().isUnlocked("reached_gem_collector_lv_10"));
}

TEST(SgsStores, TheDefaultSetStaysOnIOSAndOnAPlatformWithoutAService) {
    for (const char* platform : {"iPhone OS", "WinPhone"}) {
        SCOPED_TRACE(platform);
        DeviceConfig d = device("iphone-5");
        d.platform = platform;
        TestGame t(1, d);
        t.game->sgs->init();
        const Sgs& sgs = *t.game->sgs;
        EXPECT_EQ(sgs.LEADERBOARD_ID, "gt_leaderboard_highscores");
        EXPECT_EQ(sgs.leaderboardOf(1), "gt_leaderboard_gemcollector");
        EXPECT_EQ(sgs.ACHIEVEMENT_ID_ARCADE_REACHED_LEVEL_30, "gt_a_arcade_30");
        EXPECT_EQ(sgs.ACHIEVEMENT_ID_PLAYED_100_LEVELS, "gt_a_levels_100");
    }
    // Where no service exists nothing is sent, and the progress is still kept and saved.
    DeviceConfig other = device("desktop");
    other.platform = "WinPhone";
    TestGame t(1, other);
    Sgs& sgs = *t.game->sgs;
    sgs.init();
    EXPECT_EQ(sgs.store(), Sgs::Store::none);
    sgs.reportReachedLevel(10, 0);
    sgs.submitScore(std::nullopt, 10);
    sgs.showLeaderboard();
    EXPECT_TRUE(sgs.gameServices().requests().empty());
    EXPECT_EQ(t.game->GameData->loadAudit()->achievementsUnlocked.value().at("gt_a_arcade_10"),
              true);
    EXPECT_TRUE(t.log.contains("sgs: no game service here to show the leaderboards"));
}

// Google Play: every identifier, the four per-mode leaderboards among them, is the one the
// settings hold; the login asks the player only when nobody signed in on this device before.
TEST(SgsStores, GooglePlayTakesTheSettingsIdentifiersAndLogsInOnlyOnceWithThePlayer) {
    TempDir documents;
    auto settings = [](Game& game) {
        game.settings->googlePlayIds["LEADERBOARD_ID_SCORE_PANIC"] = "CgkIpanicboard01";
        game.settings->googlePlayIds["ACHIEVEMENT_ID_TIME_ATTACK_REACHED_LEVEL_20"] =
            "CgkItimeattack20";
    };
    {
        TestGame t(1, device("android-480"), {}, documents.path);
        settings(*t.game);
        Sgs& sgs = *t.game->sgs;
        sgs.init();
        EXPECT_EQ(sgs.store(), Sgs::Store::googlePlay);
        EXPECT_EQ(sgs.getLeaderboardId(2), "CgkIpanicboard01");
        EXPECT_EQ(sgs.ACHIEVEMENT_ID_TIME_ATTACK_REACHED_LEVEL_20, "CgkItimeattack20");
        EXPECT_EQ(sgs.LEADERBOARD_ID, sgs.LEADERBOARD_ID_ARCADE);
        EXPECT_EQ(sgs.LEADERBOARD_ID, "PLACEHOLDER_L001");
        // Every identifier comes from the settings: none of the default set is left.
        std::vector<std::string> ids = {sgs.LEADERBOARD_ID_ARCADE, sgs.LEADERBOARD_ID_GEM_COLLECTOR,
                                        sgs.LEADERBOARD_ID_SCORE_PANIC,
                                        sgs.LEADERBOARD_ID_TIME_ATTACK};
        for (const auto& a : sgs.achievements()) ids.push_back(a.id);
        for (const auto& id : ids) {
            EXPECT_EQ(id.size(), 16u) << id;
            EXPECT_FALSE(id.starts_with("gt_")) << id;
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "each identifier once";

        const auto& requests = sgs.gameServices().requests();
        EXPECT_EQ(requests.at(0), "init(Google Play game services)");
        EXPECT_EQ(requests.at(1), "login(with user interaction)");
        // Scores of each mode go to that mode's store-assigned leaderboard.
        sgs.submitScore(sgs.getLeaderboardId(2), 900);
        EXPECT_EQ(requests.back(), R"(setHighScore(category "CgkIpanicboard01", value 900))");
        EXPECT_EQ(sgs.gameServices().bestScores("CgkIpanicboard01"), std::vector<long long>{900});
    }
    TestGame again(1, device("android-480"), {}, documents.path);
    settings(*again.game);
    again.game->sgs->init();
    const auto& requests = again.game->sgs->gameServices().requests();
    EXPECT_EQ(requests.at(1), "login(without user interaction)");
    EXPECT_EQ(again.game->sgs->gameServices().bestScores("CgkIpanicboard01"),
              std::vector<long long>{900});
}

// Before init no client has started: nothing reaches the service, the audit keeps the report,
// and the next occasion sends it again. The client itself drops what it gets before its start.
TEST(SgsStores, BeforeInitNothingIsSentAndTheNextReportSendsItAgain) {
    TestGame t(1, device("desktop"));
    Sgs& sgs = *t.game->sgs;
    sgs.submitScore(sgs.getLeaderboardId(0), 10);
    sgs.reportPlayedGameMode(0);
    EXPECT_TRUE(sgs.gameServices().requests().empty());
    sgs.gameServices().requestUnlockAchievement("gt_a_arcade");
    EXPECT_TRUE(t.log.contains("before the client started; dropped"));
    sgs.init();
    EXPECT_TRUE(sgs.gameServices().bestScores("gt_leaderboard_arcade").empty());
    EXPECT_FALSE(sgs.gameServices().isUnlocked("gt_a_arcade"));
    EXPECT_EQ(t.game->audit.achievementsUnlocked.value().at("gt_a_arcade"), true);
    sgs.reportPlayedGameMode(0);
    EXPECT_TRUE(sgs.gameServices().isUnlocked("gt_a_arcade"));
}

}  // namespace
}  // namespace grimtrail::testing
