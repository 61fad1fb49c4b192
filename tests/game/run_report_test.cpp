// What a run says about itself: the services' calls as JSON lines, the board's rules checked
// after every step, the summary a headless run ends with and its exit status, and a game asked
// for on the command line opening only once start-up has made sound and effects.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/board-fixture.h"
#include "game/run-report.h"
#include "game/startup.h"
#include "presentation/game-scene.h"
#include "rules/score-manager.h"
#include "services/analytics.h"
#include "services/sgs.h"
#include "support/program.h"

namespace grimtrail::testing {
namespace {

// The printer keeps a pointer to this object, so the object must stay where it is and be alive for
// every line printed through it.
struct Printed {
    std::vector<std::string> lines;
    EventPrinter printer() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

TEST(ServiceCalls, EachCallIsOneJsonLineNamedAfterItsService) {
    TestGame t;
    Game& game = *t.game;
    Printed printed;
    printServiceCalls(game, printed.printer());

    // The category argument is folded in among the event's fields. nlohmann::json sorts object
    // keys by default, so "category" comes out before "event_id" whatever the order here, and the
    // expected text can be compared letter by letter.
    game.analytics->logEvent("design", {{"event_id", "Time Attack:complete"}, {"level", 7}});
    // The inner call runs first, as its result is an argument, and prints its own line at index 1.
    // That is why the submitted score is looked for at index 2.
    game.sgs->submitScore(game.sgs->getLeaderboardId(LevelManager::GAME_MODE_TIME_ATTACK), 1234);
    EXPECT_EQ(printed.lines.at(0),
              R"({"analytics":{"category":"design","event_id":"Time Attack:complete","level":7}})");
    EXPECT_EQ(
        printed.lines.at(2),
        R"({"sgs":{"call":"submitScore","leaderboard":"gt_leaderboard_timeattack","score":1234}})");

    // Emptied so that the list below can be compared whole, from its first line.
    printed.lines.clear();
    game.sgs->getLeaderboardId(0);
    game.sgs->getLeaderboardId(1);
    game.sgs->getLeaderboardId(2);
    game.sgs->getLeaderboardId(4);
    game.sgs->submitScore(std::nullopt, 50);
    game.sgs->reportPlayedGameMode(2);
    // Level 23 in mode 0 has passed 10 and 20, so both achievements are reported, each followed by
    // its unlock.
    game.sgs->reportReachedLevel(23, 0);
    game.sgs->reportPlayedLevel(1);
    // This achievement was already unlocked by the level report above; the call still prints both
    // its report and its unlock, so a repeat is not swallowed.
    game.sgs->reportAchievement("gt_a_arcade_10");
    game.sgs->showLeaderboard();
    const std::vector<std::string> expected = {
        R"({"sgs":{"call":"getLeaderboardId","leaderboard":"gt_leaderboard_arcade","mode":0}})",
        R"({"sgs":{"call":"getLeaderboardId","leaderboard":"gt_leaderboard_gemcollector","mode":1}})",
        R"({"sgs":{"call":"getLeaderboardId","leaderboard":"gt_leaderboard_scorepanic","mode":2}})",
        // No mode, no leaderboard; a score without one goes to the general leaderboard.
        R"({"sgs":{"call":"getLeaderboardId","leaderboard":null,"mode":4}})",
        R"({"sgs":{"call":"submitScore","leaderboard":"gt_leaderboard_highscores","score":50}})",
        // A report prints itself and the reports and unlocks it makes.
        R"({"sgs":{"call":"reportPlayedGameMode","mode":2}})",
        R"({"sgs":{"achievement":"gt_a_score_panic","call":"reportAchievement"}})",
        R"({"sgs":{"achievement":"gt_a_score_panic","call":"unlockAchievement"}})",
        R"({"sgs":{"call":"reportReachedLevel","level":23,"mode":0}})",
        R"({"sgs":{"achievement":"gt_a_arcade_10","call":"reportAchievement"}})",
        R"({"sgs":{"achievement":"gt_a_arcade_10","call":"unlockAchievement"}})",
        R"({"sgs":{"achievement":"gt_a_arcade_20","call":"reportAchievement"}})",
        R"({"sgs":{"achievement":"gt_a_arcade_20","call":"unlockAchievement"}})",
        R"({"sgs":{"call":"reportPlayedLevel","count":1}})",
        R"({"sgs":{"achievement":"gt_a_arcade_10","call":"reportAchievement"}})",
        R"({"sgs":{"achievement":"gt_a_arcade_10","call":"unlockAchievement"}})",
        R"({"sgs":{"call":"showLeaderboard","leaderboard":null}})",
    };
    // Comparing whole lists pins the order and the number of lines too: an extra or a doubled
    // print fails as surely as a wrong one.
    EXPECT_EQ(printed.lines, expected);
    // The printed null stands for an empty optional. Asked last, because this call prints a line
    // of its own and would spoil the comparison above.
    EXPECT_EQ(game.sgs->getLeaderboardId(4), std::nullopt);
}

TEST(ServiceCalls, OddFieldsArePrintedWithoutLosingTheCategoryOrStoppingTheGame) {
    TestGame t;
    Game& game = *t.game;
    Printed printed;
    printServiceCalls(game, printed.printer());

    // A field that is itself called "category" must not replace the one given as the argument:
    // "design" has to win over "other".
    game.analytics->logEvent("design", {{"event_id", "Clicked:play"}, {"category", "other"}});
    // An array has no names to merge beside the category, so it goes whole under "fields".
    game.analytics->logEvent("design", nlohmann::json::array({1, 2}));
    // The byte 0xff never occurs in UTF-8, and nlohmann's dump throws on such text unless told
    // otherwise. The line must still come out as JSON that parses; only the text before the bad
    // byte is compared. The blank after \xff also ends the escape, as the b of "byte" would be
    // read as a further hex digit.
    game.analytics->logEvent("design", {{"event_id", std::string("bad \xff byte")}});
    // Stops the test here if a call printed nothing, since the lines are indexed below.
    ASSERT_EQ(printed.lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(printed.lines[0])["analytics"]["category"], "design");
    EXPECT_EQ(printed.lines[1], R"({"analytics":{"category":"design","fields":[1,2]}})");
    const auto bad = nlohmann::json::parse(printed.lines[2]);
    EXPECT_EQ(bad["analytics"]["category"], "design");
    EXPECT_TRUE(bad["analytics"]["event_id"].get<std::string>().starts_with("bad "));
}

struct Watched : ::testing::Test {
    // Declared first, because the two references below are taken from it while the members are
    // being initialised.
    TestGame t{7};
    Game& game = *t.game;
    SwipeEngineDelegate& controller = *game.swipeEngine;

    Watched() {
        game.datablock->loadGameAssets();
        controller.init(t.engine->newGroup(), t.engine->newGroup(), t.engine->newGroup());
        // Checked with EXPECT because a constructor cannot use ASSERT, which needs a function
        // returning void.
        EXPECT_TRUE(controller.boardEngine()->loadGame(asBoard(boardJson(kNoMoveRows)), false));
        t.advance(600);
    }
};

TEST_F(Watched, EveryStepOfTheBoardIsCheckedAndABrokenRuleFailsTheRun) {
    // The watch is made once the board is loaded and needs no call from the test: a destruction
    // told to the controller is enough to have the board checked.
    RunWatch watch(game);
    controller.piecesDestroyed(true, 0);
    EXPECT_EQ(watch.invariantViolations(), 0);
    EXPECT_FALSE(t.log.contains("broke a rule"));

    // Breaks the rule behind the game's back. The two indices appear in the same order in the
    // message, as (2, 3).
    controller.boardEngine()->board[2][3]->value = 99;
    controller.piecesDestroyed(true, 0);
    EXPECT_EQ(watch.invariantViolations(), 1);
    EXPECT_TRUE(t.log.contains("ERROR: the board broke a rule after a destruction at "));
    EXPECT_TRUE(t.log.contains("value 99 at (2, 3)"));
    EXPECT_EQ(watch.summary()["invariantViolations"], 1);

    // A board that stays broken is counted at every step but logged only at the first ones.
    t.log.clear();
    // One violation is already counted from the destruction above, so kLoggedViolations + 5 more
    // make kLoggedViolations + 6. That first one also used up one of the lines allowed, and its
    // line went with the cleared log, which leaves kLoggedViolations - 1 to be found.
    for (int i = 0; i < RunWatch::kLoggedViolations + 5; ++i) watch.check("a test");
    EXPECT_EQ(watch.invariantViolations(), RunWatch::kLoggedViolations + 6);
    long long logged = 0;
    for (const auto& line : t.log.lines()) logged += line.find("broke a rule") != std::string::npos;
    EXPECT_EQ(logged, RunWatch::kLoggedViolations - 1);
}

TEST(RunExitStatus, FailsOnAMissingScreenshotOfAHeadlessRunOrABrokenRule) {
    struct Case {
        bool headless, shotFailed;
        long long violations;
        int status;
    };
    // The fields are headless, shotFailed, violations and the status expected. A failed screenshot
    // gives 1 in a headless run but 0 with a window, while a broken rule gives 1 in both.
    for (const Case c : {Case{true, false, 0, 0}, Case{true, true, 0, 1}, Case{true, false, 1, 1},
                         Case{false, true, 0, 0}, Case{false, false, 3, 1}}) {
        EXPECT_EQ(runExitStatus(c.headless, c.shotFailed, c.violations), c.status)
            << c.headless << " " << c.shotFailed << " " << c.violations;
    }
}

TEST(RunSummary, ReadsTheModulesFieldsAndCountsLevelsCompletedInThisRun) {
    TestGame t;
    Game& game = *t.game;
    game.state.levelUpCount = 40;  // from earlier games
    // The watch must be made after the count is set to 40 and before it goes to 43: it reports the
    // growth since its own start, 43 - 40 = 3. Made later, it would report 0.
    RunWatch watch(game);
    game.levelManager->setGameMode(LevelManager::GAME_MODE_GEM_COLLECTOR);
    game.session->levelNo = 7;
    game.session->gameOver = true;
    game.session->scoreManager.score = 1234;
    game.session->timerManager.setRemainingTime(42);
    game.state.levelUpCount = 43;
    t.advance(50);

    const nlohmann::json s = watch.summary();
    EXPECT_EQ(s["mode"], 1);
    EXPECT_EQ(s["level"], 7);
    EXPECT_EQ(s["score"], 1234);
    EXPECT_EQ(s["levelsCompleted"], 3);
    EXPECT_EQ(s["gameOver"], true);
    EXPECT_EQ(s["remainingTime"], 42);
    // Compared with the engine's own counter, so the test does not depend on how many frames 50 ms
    // take.
    EXPECT_EQ(s["frames"], t.engine->frameCount());
    EXPECT_EQ(s["invariantViolations"], 0);
    EXPECT_EQ(s["seed"], 1);
}

// --mode M: the game scene, and with it the board that takes touches, comes only after the
// start-up step has loaded the effects, so a quick first swipe has its particles.
TEST(StartUp, AGameAskedForOnTheCommandLineOpensOnceTheEffectsExist) {
    TestEngine t;
    TempDir documents;
    CommandLine cl;
    cl.mode = LevelManager::GAME_MODE_TIME_ATTACK;
    cl.seed = 1;
    cl.seedGiven = true;
    cl.documents = documents.path;
    StartupPlan plan;
    std::string error;
    // The plan is filled in only through this call and startGame needs it, so a refusal ends the
    // test with its reason.
    ASSERT_TRUE(planStartup(cl, plan, error)) << error;
    auto game = startGame(*t.engine, cl, plan, [](Game&, uint64_t) { return FirstScene{}; });
    ASSERT_TRUE(game);
    EXPECT_TRUE(t.log.contains("--mode 3: the game opens once"));

    // Negative means not opened yet. If the board never comes, the loop ends at 2000 ms of engine
    // time and the -1 fails the lower bound below instead of hanging the test.
    double openedAt = -1;
    while (openedAt < 0 && t.engine->nowMs() < 2000) {
        // One frame at a time, so that the effects are looked up in the very first frame that has
        // a board; a longer step could hide a board that came before them.
        t.engine->runFrame(false);
        if (!game->gameBoard) continue;
        openedAt = t.engine->nowMs();
        EXPECT_NE(game->effectGenerator->params("piece-destroy"), nullptr);
    }
    EXPECT_GE(openedAt, 1000);
    // The opening may fall on the first frame at or after 1000 ms. At 60 frames a second that is
    // at most 16.7 ms later, so up to about 1016.7.
    EXPECT_LE(openedAt, 1000 + 1000.0 / 60);
    EXPECT_EQ(t.engine->stage().currentSceneName(), GameScene::kName);
    EXPECT_TRUE(t.log.contains("start-up done: opening the game"));
    EXPECT_FALSE(t.log.contains("no particle description loaded"));
}

// The last line of standard output, and every line before it that one of the services printed.
struct RunLines {
    nlohmann::json summary;
    std::vector<nlohmann::json> events;
};
// Splits the output of a finished run into the service lines and the last line that is not empty,
// which has to be the summary.
RunLines readRun(const ProgramRun& run) {
    RunLines out;
    std::istringstream in(run.output);
    std::string last;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        last = line;
        // Matches the exact beginning of a printed call, without blanks. Other log lines are
        // passed over, but a line that begins this way and is not JSON throws and fails the test.
        if (line.starts_with(R"({"sgs":)") || line.starts_with(R"({"analytics":)"))
            out.events.push_back(nlohmann::json::parse(line));
    }
    // With exceptions off, a last line that is not JSON gives a discarded value, for which
    // contains("summary") is false. The test can then fail with the run's whole output shown
    // instead of a parse error.
    out.summary = nlohmann::json::parse(last, nullptr, false);
    return out;
}

TEST(HeadlessRun, EndsWithItsSummaryAndPrintsTheServicesCallsAsAsked) {
    const ProgramRun run = runProgram(
        {"--headless", "--mode", "3", "--seed", "1", "--run-for", "3000", "--log-events"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const RunLines lines = readRun(run);
    ASSERT_TRUE(lines.summary.contains("summary")) << run.output;
    const nlohmann::json& s = lines.summary["summary"];
    for (const char* key : {"mode", "level", "score", "levelsCompleted", "gameOver",
                            "remainingTime", "frames", "invariantViolations"})
        EXPECT_TRUE(s.contains(key)) << key;
    EXPECT_EQ(s["mode"], 3);
    // 3000 ms at 60 frames a second are 180 intervals; with the frames at both ends counted, that
    // makes 181.
    EXPECT_EQ(s["frames"], 181);
    EXPECT_EQ(s["invariantViolations"], 0);
    EXPECT_EQ(run.linesWith("not built yet").size(), 0u);

    ASSERT_FALSE(lines.events.empty()) << run.output;
    // Both sides are parsed, so neither spacing nor key order matters, only that the first service
    // call of the run is init.
    EXPECT_EQ(lines.events.front(), nlohmann::json::parse(R"({"sgs":{"call":"init"}})"));
    for (const auto& e : lines.events) {
        const bool named = e.contains("analytics") ? e["analytics"].contains("category")
                                                   : e["sgs"].contains("call");
        EXPECT_TRUE(named) << e;
    }

    // Without the flag the services print nothing.
    const ProgramRun quiet = runProgram({"--headless", "--mode", "3", "--run-for", "1500"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_TRUE(readRun(quiet).events.empty()) << quiet.output;
    EXPECT_TRUE(readRun(quiet).summary.contains("summary")) << quiet.output;
}

// A run that stays on the menu played no mode and says so, with every other figure; its
// screenshot is readable by all, and a desktop says nothing of roaming, which only a phone does.
TEST(HeadlessRun, AMenuOnlyRunReportsNoModeAndWritesAPictureForAll) {
    TempDir dir;
    const std::string shot = dir.path + "/menu.png";
    auto launch = [&](const char* device) {
        // Each device gets a documents folder of its own, so the phone run does not start from
        // what the desktop run saved. The screenshot is due at 3400 ms, before the run ends at
        // 3500.
        return runProgram({"--headless", "--device", device, "--seed", "1", "--documents",
                           dir.path + "/documents-" + device, "--run-for", "3500", "--screenshot",
                           "3400:" + shot});
    };
    const ProgramRun desktop = launch("desktop");
    ASSERT_EQ(desktop.exitCode, 0) << desktop.output;
    const nlohmann::json s = readRun(desktop).summary["summary"];
    // Presence is asserted first: the key must be there and hold null, and reading a missing key
    // of a const json object is undefined.
    ASSERT_TRUE(s.contains("mode")) << desktop.output;
    EXPECT_TRUE(s["mode"].is_null()) << s;
    for (const char* key : {"level", "score", "levelsCompleted", "gameOver", "remainingTime",
                            "frames", "invariantViolations", "seed"})
        EXPECT_TRUE(s.contains(key)) << key;
    struct stat st {};
    ASSERT_EQ(::stat(shot.c_str(), &st), 0);
    // The mask drops the file type and leaves the permissions: the owner may write, everyone may
    // read.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_TRUE(desktop.linesWith("roaming").empty()) << desktop.output;

    const ProgramRun phone = launch("android-480");
    ASSERT_EQ(phone.exitCode, 0) << phone.output;
    EXPECT_EQ(phone.linesWith("nothing sent while roaming").size(), 1u) << phone.output;
}

TEST(HeadlessRun, TheBotsBoardIsWatchedToo) {
    const ProgramRun run = runProgram(
        {"--headless", "--autoplay", "--mode", "0", "--seed", "1", "--run-for", "20000"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Shows that the bot did play; without its moves, a count of no violations would prove little.
    EXPECT_EQ(run.linesWith("bot: ").size() > 0, true);
    const nlohmann::json s = readRun(run).summary["summary"];
    EXPECT_EQ(s["mode"], 0);
    EXPECT_EQ(s["invariantViolations"], 0);
    // The log has to agree with the summary's count.
    EXPECT_EQ(run.linesWith("broke a rule").size(), 0u);
}

}  // namespace
}  // namespace grimtrail::testing
