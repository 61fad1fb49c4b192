/*
 * Exercises saving and loading against real files in temporary directories. Tables go out through
 * GameSave and are compared as JSON when read back, and some are also checked on disk by file
 * name. The start-up tests write their files first and then build a StartedGame, because its
 * constructor is what loads the global tables and takes over an earlier release's files. The last
 * test limits the file size in a forked child to make one save fail.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "persistence/game-save.h"
#include "persistence/global-tables.h"
#include "platform/table-store.h"
#include "support/files.h"
#include "support/tables-json.h"
#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::asJson;
using grimtrail::testing::auditOf;
using grimtrail::testing::configOf;
using grimtrail::testing::slurp;
using grimtrail::testing::stateOf;
using grimtrail::testing::TempDir;
using grimtrail::testing::TestGame;
using grimtrail::testing::writeFile;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The name must be that of an existing preset, since the result is dereferenced directly.
DeviceConfig preset(const char* name) {
    return findDevicePreset(name)->config;
}

// A game started the way the game starts: its global tables loaded from `dir`.
struct StartedGame : TestGame {
    // The TestGame base is complete before this body runs, so the game and its GameData exist when
    // the tables are loaded into them. Files a test wants loaded must be in the directory before
    // this point.
    StartedGame(const std::string& dir, DeviceConfig device = {}) : TestGame(1, device, {}, dir) {
        loadGlobalTables(*game->GameData, game->state, game->gameConfig, game->audit);
    }
};

// The files of the earlier release, in its notation.
const char* const LEGACY_STATE =
    "local function init()\n"
    "  return { firstRun = false, showedTutorial = true, isShowGameplayTut = false,\n"
    "           showedGameContextHelp = { [\"1\"] = true } }\n"
    "end\n";
// Holds no volumes, so the 0.8 values expected after the take-over come from the loading step.
const char* const LEGACY_CONFIG = "local function init() return { music = false, sfx = true } end";
// The cells use the integer keys 0 and 6 with a gap between them, so they must become a record
// with the keys "0" and "6", not a list. The points run from 1 without a gap and become a list.
// The member extra belongs to none of the three parts and is expected to be gone.
const char* const LEGACY_GAME =
    "local function init() return {\n"
    "  levelData = { level = 4, score = 1200, isGameOver = false },\n"
    "  pointData = { points = { 10, 20, 30 } },\n"
    "  boardData = { cells = { [0] = { [0] = { value = 3 }, [6] = { value = 999 } } } },\n"
    "  extra = 'dropped',\n"
    "} end";

}  // namespace

TEST(GameData, SaveGameTakesPointLevelBoardAndKeepsModesApart) {
    TestGame t;
    GameSave& data = *t.game->GameData;
    const json p = {{"points", 10}}, l = {{"level", 3}, {"isGameOver", true}};
    json b = {{"cells", json::object()}};
    // Seven rows, keyed "0" to "6", make sure that consecutive numeric keys come back as a record
    // with its last row in place, not as a list.
    for (int r = 0; r <= 6; ++r) b["cells"][std::to_string(r)] = {{"value", r}};

    // A mode that was never saved gives an empty result.
    EXPECT_FALSE(data.loadGame(0));
    // Mode 0 is saved before mode 2 with different contents, so a shared file would show up as
    // mode 0 returning the points of mode 2.
    data.saveGame(0, grimtrail::testing::savedGameOf({{"levelData", {{"level", 1}}},
                                                      {"pointData", {{"points", 1}}},
                                                      {"boardData", {{"cells", json::object()}}}}));
    data.saveGame(
        2, grimtrail::testing::savedGameOf({{"levelData", l}, {"pointData", p}, {"boardData", b}}));

    auto g2 = data.loadGame(2);
    ASSERT_TRUE(g2);
    EXPECT_EQ(asJson(*g2), (json{{"pointData", p}, {"levelData", l}, {"boardData", b}}));
    EXPECT_TRUE(asJson(*g2)["boardData"]["cells"].contains("6"));
    EXPECT_EQ(g2->levelData->level, 3);
    EXPECT_EQ(asJson(*data.loadGame(0))["pointData"], (json{{"points", 1}}));
    // The neighbours of mode 2 stay empty.
    EXPECT_FALSE(data.loadGame(1));
    EXPECT_FALSE(data.loadGame(3));
    EXPECT_TRUE(fs::exists(t.documents.path + "/2game-data.json"));
}

TEST(GameData, EveryTableHasItsOwnFile) {
    TestGame t;
    GameSave& data = *t.game->GameData;
    // The one-letter keys are not fields the game uses elsewhere in these tests; they show that a
    // table keeps entries it does not know through a save and a load.
    data.saveState(stateOf({{"s", 1}}));
    data.saveConfig(configOf({{"c", 2}}));
    data.saveAudit(auditOf({{"a", 3}}));
    data.saveInventory({{"items", {{"1", {{"id", 1}, {"quantity", 2}}}}}});
    data.saveMigrationFlag();
    EXPECT_EQ(asJson(data.loadState()), (json{{"s", 1}}));
    EXPECT_EQ(asJson(data.loadConfig()), (json{{"c", 2}}));
    EXPECT_EQ(asJson(data.loadAudit()), (json{{"a", 3}}));
    EXPECT_EQ((*data.loadInventory())["items"]["1"]["quantity"], 2);
    EXPECT_EQ(data.loadMigrationFlag(), (json{{"migrated", true}}));
    for (const char* f :
         {"state-data", "config-data", "audit-data", "inventory-data", "migrated-flag"}) {
        EXPECT_TRUE(fs::exists(t.documents.path + "/" + f + ".json")) << f;
    }
}

TEST(GameData, AListWhereARecordBelongsIsMovedAsideNotUsed) {
    TempDir dir;
    writeFile(dir.path + "/state-data.json", "[1, 2, 3]");
    // The list is rejected during this construction, so the state already holds the defaults
    // afterwards.
    StartedGame g(dir.path);
    EXPECT_EQ(asJson(g.game->state), asJson(PlayerState::defaults()));
    EXPECT_TRUE(g.log.contains("holds a list, not a record"));
    // The contents are moved aside unchanged, so nothing the file held is lost.
    EXPECT_EQ(slurp(dir.path + "/state-data.json.corrupt-1"), "[1, 2, 3]");
}

TEST(GlobalTables, FreshInstallationStartsFromTheDefaults) {
    TempDir dir;
    StartedGame g(dir.path, preset("iphone-5"));
    EXPECT_EQ(asJson(g.game->state), asJson(PlayerState::defaults()));
    EXPECT_EQ(asJson(g.game->gameConfig), asJson(SoundConfig::defaults()));
    EXPECT_EQ(asJson(g.game->audit), asJson(AuditTable::defaults()));
    EXPECT_EQ(g.game->state.showedGameContextHelp, json::object());
    EXPECT_EQ(g.game->gameConfig.musicVolume, 0.8);
    EXPECT_EQ(g.game->audit.levelsPlayed, 0);
    // These two entries are missing from the default tables altogether, not stored as zero or
    // null.
    EXPECT_FALSE(asJson(g.game->audit).contains("localAchievementsUnlocked"));
    EXPECT_FALSE(asJson(g.game->state).contains("levelUpCount"));
    // The marker is written even though there was nothing to take over.
    EXPECT_TRUE(g.game->GameData->loadMigrationFlag());
    // Missing files are normal on a first start and must not be logged.
    EXPECT_TRUE(g.log.lines().empty());
}

TEST(GlobalTables, LoadedTablesAreUsedAsTheyAreBarTheVolumes) {
    TempDir dir;
    writeFile(dir.path + "/config-data.json", R"({"music":false,"sfx":true})");
    writeFile(dir.path + "/state-data.json", R"({"firstRun":false,"showedTutorial":true})");
    writeFile(dir.path + "/audit-data.json", R"({"levelsPlayed":7})");
    StartedGame g(dir.path);
    // Only the absent volumes are filled in; music and sfx stay as the file has them.
    EXPECT_EQ(asJson(g.game->gameConfig),
              (json{{"music", false}, {"sfx", true}, {"musicVolume", 0.8}, {"sfxVolume", 0.8}}));
    // The state is not merged with the defaults: what the file lacks stays absent.
    EXPECT_EQ(asJson(g.game->state), (json{{"firstRun", false}, {"showedTutorial", true}}));
    EXPECT_FALSE(
        asJson(g.game->state).contains("isShowGameplayTut"));  // an older state: no tutorial
    EXPECT_EQ(asJson(g.game->audit), (json{{"levelsPlayed", 7}}));

    // A volume that is there is kept.
    TempDir dir2;
    writeFile(dir2.path + "/config-data.json", R"({"musicVolume":0.3})");
    StartedGame g2(dir2.path);
    EXPECT_EQ(asJson(g2.game->gameConfig), (json{{"musicVolume", 0.3}, {"sfxVolume", 0.8}}));
}

// The earlier release's files are taken over once on Android and iOS, from where each kept them.
TEST(LegacyTakeOver, ReadsEarlierFilesOnceOnAndroidAndIOS) {
    struct Case {
        const char* device;
        std::string documents;  // under the temporary root
        std::string legacy;     // where the earlier files are, under the same root
    };
    // On Android the earlier directory is the path up to the first "/app_data/" plus "/files/".
    // For the kindle case, "/x/app_data/y/app_data/docs" gives "/x/files/"; cutting at the last
    // match would give "/x/app_data/y/files/" and find nothing. On iOS the earlier files lie in
    // the documents directory itself.
    const Case cases[] = {
        {"android-720", "/data/com.example/app_data/docs", "/data/com.example/files/"},
        {"kindle", "/x/app_data/y/app_data/docs", "/x/files/"},  // the first "/app_data/"
        {"iphone-8", "/Documents", "/Documents/"},
        {"ipad", "/Documents", "/Documents/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        TempDir root;
        const std::string docs = root.path + c.documents, legacy = root.path + c.legacy;
        writeFile(legacy + "state-data.json", LEGACY_STATE);
        writeFile(legacy + "config-data.json", LEGACY_CONFIG);
        // A bare table, without the function around it, is accepted as well.
        writeFile(legacy + "audit-data.json",
                  "{ levelsPlayed = 3, playedMode = { ['0'] = true } }");
        writeFile(legacy + "inventory-data.json",
                  "{ items = { ['1'] = { id = 1, quantity = 4 } } }");
        writeFile(legacy + "2game-data.json", LEGACY_GAME);

        {
            // The first start takes the files over inside the constructor. The block ends this
            // game before the next one opens the same directory.
            StartedGame g(docs, preset(c.device));
            EXPECT_EQ(asJson(g.game->state), (json{{"firstRun", false},
                                                   {"showedTutorial", true},
                                                   {"isShowGameplayTut", false},
                                                   {"showedGameContextHelp", {{"1", true}}}}));
            EXPECT_EQ(
                asJson(g.game->gameConfig),
                (json{{"music", false}, {"sfx", true}, {"musicVolume", 0.8}, {"sfxVolume", 0.8}}));
            EXPECT_EQ(asJson(g.game->audit),
                      (json{{"levelsPlayed", 3}, {"playedMode", {{"0", true}}}}));
            EXPECT_EQ(g.game->GameData->loadInventory(),
                      (json{{"items", {{"1", {{"id", 1}, {"quantity", 4}}}}}}));
            auto game2 = g.game->GameData->loadGame(2);
            ASSERT_TRUE(game2);
            // The numeric cell keys are now strings, and extra has been dropped. The value 999 is
            // expected back as it was written.
            EXPECT_EQ(
                asJson(*game2),
                (json{{"levelData", {{"level", 4}, {"score", 1200}, {"isGameOver", false}}},
                      {"pointData", {{"points", {10, 20, 30}}}},
                      {"boardData",
                       {{"cells", {{"0", {{"0", {{"value", 3}}}, {"6", {{"value", 999}}}}}}}}}}));
            // No earlier file was written for mode 0, so none may appear.
            EXPECT_FALSE(g.game->GameData->loadGame(0));
            EXPECT_EQ(g.game->GameData->loadMigrationFlag(), (json{{"migrated", true}}));
            EXPECT_TRUE(g.log.lines().empty()) << g.log.lines().front();
        }
        // The player plays on; on the next start the marker stops the take-over, so a changed
        // earlier file is not read again and nothing is overwritten.
        {
            StartedGame g(docs, preset(c.device));
            // Progress made after the take-over; a second take-over would replace it.
            g.game->state.levelUpCount = 1;
            g.game->GameData->saveState(g.game->state);
        }
        // On iOS both places are the same directory, so this write would overwrite the player's
        // current state instead of changing an earlier file. On Android the 99 would show up below
        // if the earlier file were read again.
        if (c.legacy != c.documents + "/")
            writeFile(legacy + "state-data.json", "{ levelUpCount = 99 }");
        // The extra entry tells a rewritten marker from one that was merely left alone: it has to
        // be gone after the next start.
        writeFile(docs + "/migrated-flag.json", R"({"migrated":true,"stale":1})");
        StartedGame again(docs, preset(c.device));
        EXPECT_EQ(again.game->state.levelUpCount, 1);
        EXPECT_TRUE(again.log.lines().empty());
        // The marker is written on every start, not only on the first.
        EXPECT_EQ(again.game->GameData->loadMigrationFlag(), (json{{"migrated", true}}));
    }
}

TEST(LegacyTakeOver, DoesNothingWithoutAnEarlierPlaceButWritesTheMarker) {
    struct Case {
        const char* device;
        const char* documents;
    };
    // Each case misses one condition: the directory name is absent, its closing slash is absent,
    // or the device is not a phone.
    const Case cases[] = {
        {"android-480", "/docs"},       // an Android path without "/app_data/"
        {"android-480", "/app_data"},   // no slash after it
        {"desktop", "/app_data/docs"},  // not a phone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.documents);
        TempDir root;
        // For the desktop case, applying the Android rule would lead from "/app_data/docs" to
        // "/files/", where a readable state is waiting. Its values would then replace the defaults
        // checked below.
        const std::string docs = root.path + c.documents;
        // Where a take-over that got the rule wrong would look.
        writeFile(root.path + "/files/state-data.json", LEGACY_STATE);
        StartedGame g(docs, preset(c.device));
        EXPECT_EQ(asJson(g.game->state), asJson(PlayerState::defaults()));
        // Starting with the defaults does not write them; the state file appears only once the
        // state is saved.
        EXPECT_FALSE(fs::exists(docs + "/state-data.json"));
        EXPECT_EQ(g.game->GameData->loadMigrationFlag(), (json{{"migrated", true}}));
    }
}

TEST(LegacyTakeOver, SkipsWhatItCannotReadAndGoesOn) {
    TempDir root;
    const std::string docs = root.path + "/app_data/docs", legacy = root.path + "/files/";
    // The reader accepts literals only, so the call is refused and never run. Were it run, it
    // would end the test process.
    writeFile(legacy + "state-data.json", "local function init() return { a = os.exit() } end");
    writeFile(legacy + "config-data.json", LEGACY_CONFIG);
    // This one parses, but a list has no saved game's parts, so it is refused at a later step than
    // the state file.
    writeFile(legacy + "0game-data.json", "{ 'a', 'list' }");
    writeFile(legacy + "1game-data.json", LEGACY_GAME);
    StartedGame g(docs, preset("android-540"));
    EXPECT_EQ(asJson(g.game->state), asJson(PlayerState::defaults()));
    // Files that come after a skipped one are still taken over, here the config and the game of
    // mode 1.
    EXPECT_EQ(g.game->gameConfig.music, false);
    EXPECT_FALSE(g.game->GameData->loadGame(0));
    EXPECT_TRUE(g.game->GameData->loadGame(1));
    EXPECT_TRUE(g.game->GameData->loadMigrationFlag());
    // One line for each skipped file, the state first and then game 0. The count is asserted
    // because both lines are read below.
    ASSERT_EQ(g.log.lines().size(), 2u);
    EXPECT_NE(g.log.lines()[0].find(legacy + "state-data.json skipped: line 1: only literal"),
              std::string::npos)
        << g.log.lines()[0];
    EXPECT_NE(g.log.lines()[1].find("0game-data.json skipped: not a saved game"),
              std::string::npos);
}

// On iOS the earlier files sit where the current ones go: one the reader refuses is then found
// corrupt by the store and moved aside, so the player's data is kept.
TEST(LegacyTakeOver, UnreadableIOSFileIsKeptForRecovery) {
    TempDir root;
    const std::string docs = root.path + "/Documents";
    // The inner brace is never closed, so neither the reader of the earlier notation nor the JSON
    // store can use the file.
    writeFile(docs + "/state-data.json", "local function init() return { a = { } end");
    StartedGame g(docs, preset("iphone-4"));
    EXPECT_EQ(asJson(g.game->state), asJson(PlayerState::defaults()));
    EXPECT_EQ(slurp(docs + "/state-data.json.corrupt-1"),
              "local function init() return { a = { } end");
}

// The disk is full (the file-size limit stands in for it): the save fails, the old file stays
// as it was, one line names the file and the reason, and the game goes on.
TEST(GameDataFullDisk, FailedSaveKeepsTheOldFileAndTheGameGoesOn) {
    TempDir dir;
    const std::string path = dir.path + "/state-data.json";
    {
        // The block ends this game before the fork, leaving a complete small file that the failed
        // save must not damage.
        TestGame t(1, {}, {}, dir.path);
        t.game->GameData->saveState(stateOf({{"firstRun", false}, {"levelUpCount", 5}}));
    }
    const std::string before = slurp(path);
    ASSERT_FALSE(before.empty());

    // The child has its own copy of memory, so what it logs can reach the checks below only
    // through this pipe.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The size limit applies to a whole process, so it is set in a child and does not affect the
    // tests that run later.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes leave room for a small table but not for the string of 100000. With SIGXFSZ
        // ignored above, a write past the limit fails with EFBIG instead of killing the child.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string report;
        {
            TestGame t(1, {}, {}, dir.path);
            // The oversized save returns normally. The log is copied right after it, so the report
            // holds what this save logged and nothing from the later steps.
            t.game->GameData->saveState(
                stateOf({{"firstRun", false}, {"big", std::string(100000, 'x')}}));
            for (const auto& l : t.log.lines()) report += l + "\n";
            t.advance(100);  // the game goes on, and a save that fits still works
            t.game->GameData->saveConfig(SoundConfig::defaults());
            // Reading the config back proves that saving still works after the failure.
            report += t.game->GameData->loadConfig() == SoundConfig::defaults() ? "config ok\n"
                                                                                : "config lost\n";
        }
        (void)!::write(pipeFds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buf[4096];
    // Reads until the end of the pipe, which comes only once every write end is closed; that is
    // why the parent closed its own above. Reading before waiting also keeps the child from
    // blocking on a full pipe while the parent waits for it.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) report.append(buf, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A crash or an early exit in the child ends the test here, with whatever it had reported as
    // the message.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;

    const std::string expectedLine =
        "ERROR: could not save " + path + ": " + std::strerror(EFBIG) + "\n";
    // The whole text is compared, so a second error line would fail the test too.
    EXPECT_EQ(report, expectedLine + "config ok\n");
    EXPECT_EQ(slurp(path), before);
    // The failed save must not leave a temporary file behind either.
    for (const auto& e : fs::directory_iterator(dir.path)) {
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
            << "left behind: " << e.path();
    }
}
