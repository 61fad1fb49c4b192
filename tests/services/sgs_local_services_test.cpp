// The game's own game-services client: each leaderboard's ten best scores and the unlocked
// achievements kept in the documents directory, read back by the next run, damaged files
// survived, and a run killed in the middle of a save losing nothing that was saved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/table-store.h"
#include "services/local-game-services.h"
#include "services/sgs.h"
#include "support/files.h"
#include "support/kill-midway.h"
#include "support/test-game.h"

namespace grimtrail::testing {
namespace {

using nlohmann::json;
using Scores = std::vector<long long>;

// A run of the game on the desktop in `documents`, its game service started.
struct DesktopRun {
    TestGame t;
    LocalGameServices& service;
    explicit DesktopRun(const std::string& documents)
        : t(1, findDevicePreset("desktop")->config, {}, documents),
          service(t.game->sgs->gameServices()) {
        t.game->sgs->init();
    }
};

std::string tablePath(const std::string& documents, const char* table) {
    return documents + "/" + table + ".json";
}

TEST(LocalGameServices, EachLeaderboardKeepsItsTenBestScoresBestFirstAcrossRuns) {
    TempDir documents;
    {
        DesktopRun run(documents.path);
        for (long long s : {500, 20, 900, 500, 70, 0, 1200, 35, 800, 650, 400, 10})
            run.service.requestSetHighScore("gt_leaderboard_arcade", s);
        run.service.requestSetHighScore("gt_leaderboard_timeattack", 42);
        EXPECT_EQ(run.service.bestScores("gt_leaderboard_arcade"),
                  (Scores{1200, 900, 800, 650, 500, 500, 400, 70, 35, 20}));
        // A score below the tenth changes nothing; one above it pushes the tenth out.
        run.service.requestSetHighScore("gt_leaderboard_arcade", 15);
        run.service.requestSetHighScore("gt_leaderboard_arcade", 450);
        EXPECT_EQ(run.service.bestScores("gt_leaderboard_arcade"),
                  (Scores{1200, 900, 800, 650, 500, 500, 450, 400, 70, 35}));
        run.service.requestSetHighScore("gt_leaderboard_arcade", -5);
        EXPECT_TRUE(run.t.log.contains("a score below 0 is no score"));
        EXPECT_TRUE(run.service.bestScores("gt_leaderboard_scorepanic").empty());
        // One line per request.
        EXPECT_TRUE(run.t.log.contains(
            R"(desktop game services: setHighScore(category "gt_leaderboard_arcade", value 450))"));
    }
    DesktopRun next(documents.path);
    EXPECT_EQ(next.service.bestScores("gt_leaderboard_arcade"),
              (Scores{1200, 900, 800, 650, 500, 500, 450, 400, 70, 35}));
    EXPECT_EQ(next.service.bestScores("gt_leaderboard_timeattack"), Scores{42});
    const auto onDisk =
        TableStore::parse(slurp(tablePath(documents.path, LocalGameServices::LEADERBOARDS_TABLE)));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ((*onDisk)["gt_leaderboard_timeattack"], json::array({42}));
}

TEST(LocalGameServices, UnlocksAndAmazonsProgressAreKeptAndNeverGoBack) {
    TempDir documents;
    {
        DesktopRun run(documents.path);
        run.service.requestUnlockAchievement("gt_a_arcade");
        run.service.requestUnlockAchievement("gt_a_arcade");
        EXPECT_TRUE(run.service.isUnlocked("gt_a_arcade"));
        EXPECT_FALSE(run.service.isUnlocked("gt_a_levels_50"));
        // Amazon's requests are not the desktop client's.
        run.service.updateAchievement("played_arcade", 100);
        EXPECT_FALSE(run.service.isUnlocked("played_arcade"));
        EXPECT_TRUE(run.t.log.contains("is not a request of this client; dropped"));
    }
    DesktopRun next(documents.path);
    EXPECT_TRUE(next.service.isUnlocked("gt_a_arcade"));

    TempDir amazonDocuments;
    TestGame t(1, findDevicePreset("kindle")->config, {}, amazonDocuments.path);
    t.game->sgs->init();
    LocalGameServices& amazon = t.game->sgs->gameServices();
    amazon.updateAchievement("played_lv_50", 40);
    amazon.updateAchievement("played_lv_50", 20);
    EXPECT_FALSE(amazon.isUnlocked("played_lv_50"));
    EXPECT_EQ(TableStore::parse(
                  slurp(tablePath(amazonDocuments.path, LocalGameServices::ACHIEVEMENTS_TABLE)))
                  ->at("played_lv_50"),
              40);
    amazon.updateAchievement("played_lv_50", 250);
    EXPECT_TRUE(amazon.isUnlocked("played_lv_50"));
}

// A file that does not parse is moved aside and the service starts empty; entries that are no
// scores or percentages are left out with a line, and the rest is kept.
TEST(LocalGameServices, DamagedFilesAreSurvivedAndWhatTheyHoldThatIsGoodIsKept) {
    TempDir documents;
    writeFile(tablePath(documents.path, LocalGameServices::LEADERBOARDS_TABLE),
              R"({"gt_leaderboard_arcade": [30, "x", -4, 12.5, 70, 10, 20, 30, 40, 50, 60, 80, 90],
                  "gt_leaderboard_scorepanic": "lots"})");
    writeFile(tablePath(documents.path, LocalGameServices::ACHIEVEMENTS_TABLE),
              R"({"gt_a_arcade": 100, "gt_a_arcade_10": "yes", "gt_a_arcade_20": 400})");
    writeFile(tablePath(documents.path, LocalGameServices::PLAYER_TABLE), "{not json");
    DesktopRun run(documents.path);
    EXPECT_EQ(run.service.bestScores("gt_leaderboard_arcade"),
              (Scores{90, 80, 70, 60, 50, 40, 30, 30, 20, 10}));
    EXPECT_TRUE(run.service.bestScores("gt_leaderboard_scorepanic").empty());
    EXPECT_TRUE(run.service.isUnlocked("gt_a_arcade"));
    EXPECT_FALSE(run.service.isUnlocked("gt_a_arcade_10"));
    EXPECT_FALSE(run.service.isUnlocked("gt_a_arcade_20"));
    EXPECT_TRUE(run.t.log.contains("gt_leaderboard_arcade[1] holds the text \"x\""));
    EXPECT_TRUE(run.t.log.contains("gt_leaderboard_scorepanic holds the text \"lots\""));
    EXPECT_TRUE(run.t.log.contains("gt_a_arcade_20 holds the number 400"));
    // What was left out is still in the copy kept before the next save replaces the files.
    EXPECT_NE(slurp(tablePath(documents.path, LocalGameServices::LEADERBOARDS_TABLE) + ".corrupt-1")
                  .find("\"lots\""),
              std::string::npos);
    EXPECT_NE(slurp(tablePath(documents.path, LocalGameServices::ACHIEVEMENTS_TABLE) + ".corrupt-1")
                  .find("400"),
              std::string::npos);
    EXPECT_FALSE(
        slurp(tablePath(documents.path, LocalGameServices::PLAYER_TABLE) + ".corrupt-1").empty());
    // The game goes on and saves what it has.
    run.service.requestSetHighScore("gt_leaderboard_arcade", 85);
    EXPECT_EQ(run.service.bestScores("gt_leaderboard_arcade").at(1), 85);
}

// A child plays scores 1, 2, 3, ... on the desktop service and reports each one sent; it is
// killed at moments that follow its progress. Every kill leaves leaderboards that the next run
// reads whole, with the best score the last one reported or the one being saved: a save cut off
// half-way loses nothing that was saved before it and leaves nothing torn.
TEST(LocalGameServicesCrash, AKillInTheMiddleOfASaveLosesNothingSaved) {
    TempDir documents;
    std::mt19937 rng(20261223);
    long long base = 0;
    int sawMidSave = 0;
    std::vector<long long> unlocked;
    for (int i = 0; i < 40; ++i) {
        const long long waitFor = i % 3;
        const long long reported = killMidway(
            [&](const std::function<void()>& stepDone) {
                // No temporary folder of its own: the kill would leave it behind.
                TestEngine engine;
                GameOptions options;
                options.device = findDevicePreset("desktop")->config;
                options.documentsDir = documents.path;
                Game game(*engine.engine, options);
                game.sgs->init();
                LocalGameServices& service = game.sgs->gameServices();
                for (long long n = base + 1;; ++n) {
                    service.requestSetHighScore("gt_leaderboard_arcade", n);
                    std::string id = "a";
                    id += std::to_string(n);
                    service.requestUnlockAchievement(id);
                    stepDone();
                }
            },
            waitFor, std::uniform_int_distribution<long>(0, 3000)(rng));
        ASSERT_GE(reported, 0);

        DesktopRun after(documents.path);
        const Scores best = after.service.bestScores("gt_leaderboard_arcade");
        const long long top = best.empty() ? 0 : best.front();
        ASSERT_TRUE(top == base + reported || top == base + reported + 1)
            << "kill " << i << ": best " << top << " after " << reported << " from " << base;
        // The ones before it are the earlier scores, in order: nothing between was lost.
        for (size_t k = 1; k < best.size(); ++k)
            ASSERT_EQ(best[k], best[k - 1] - 1) << "kill " << i;
        // Every unlock reported as sent is there, from this run and every one before.
        for (long long n = base + 1; n <= base + reported; ++n) unlocked.push_back(n);
        for (long long n : unlocked) {
            // Built in two steps: GCC 12 at -O3 warns falsely on "a" + std::to_string(n).
            std::string id = "a";
            id += std::to_string(n);
            ASSERT_TRUE(after.service.isUnlocked(id))
                << "kill " << i << ": unlock " << n << " lost";
        }
        ASSERT_FALSE(after.t.log.contains("corrupt")) << "kill " << i;
        if (top == base + reported && reported == waitFor) ++sawMidSave;
        base = top;
    }
    EXPECT_GT(base, 0) << "saves landed";
    EXPECT_GT(sawMidSave, 0) << "some kills came in the middle of a save";
}

}  // namespace
}  // namespace grimtrail::testing
