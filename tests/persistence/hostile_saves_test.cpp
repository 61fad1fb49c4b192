// Save folders as an attacker or an unlucky player leaves them: each start-up must say what it
// found in one line, go on, and keep everything the player had.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "board/swipe-engine.h"
#include "game/startup.h"
#include "persistence/game-save.h"
#include "persistence/global-tables.h"
#include "persistence/saved-game-codec.h"
#include "platform/stage.h"
#include "platform/table-store.h"
#include "support/files.h"
#include "support/program.h"
#include "support/tables-json.h"
#include "support/test-game.h"

using namespace grimtrail;
using namespace grimtrail::testing;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Sets a file's modification time `seconds` into the past.
void age(const std::string& path, int seconds) {
    // The shift is taken from the file's present time, not from the clock, so a second call on the
    // same file adds to the first. The file must already exist, as the throwing overload is used.
    const auto when = fs::last_write_time(path) - std::chrono::seconds(seconds);
    fs::last_write_time(path, when);
}

// A process id that no process has: a child that has already been reaped.
pid_t deadPid() {
    // The child leaves through _exit so that it neither flushes the output buffers it inherited
    // nor runs the test program's exit handlers. The waitpid matters too: until it is reaped, an
    // exited child is a zombie that still holds its id and would look alive.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    // The system may give this number to a new process later, so callers use it soon after getting
    // it.
    return pid;
}

const char* const LEGACY_STATE =
    "local function init()\n"
    "  return { firstRun = false, showedTutorial = true, levelUpCount = 12 }\n"
    "end\n";
// The same table as the Lua text above, in the form the game's tables are compared in. The two
// must be changed together.
const json LEGACY_STATE_TABLE = {
    {"firstRun", false}, {"showedTutorial", true}, {"levelUpCount", 12}};

// What a start-up in a child process left: its log lines and the tables it ended with.
struct Started {
    // Stays false when no child could be started, so a failed pipe shows up as a failed test and
    // not as an empty success.
    bool exitedCleanly = false;
    std::string status;
    std::vector<std::string> lines;
    // Both stay null unless the child exited cleanly and its report could be parsed.
    json state, audit;
};

// Starts the game the way a launch does, with `documents` as the save folder, in a child
// process held to `fileSizeLimit` bytes per file (0: no limit), then runs `play`.
Started startInChild(const std::string& device, const std::string& documents,
                     rlim_t fileSizeLimit = 0, std::function<void(Game&)> play = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    // A process of its own keeps the file-size limit away from the other tests, and turns a crash
    // during start-up into a status the parent can report.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Writing past this limit raises SIGXFSZ, which by default kills the process; only where
        // that signal is ignored or handled does the write fail with EFBIG instead. A start-up
        // that dies this way is reported below as killed by a signal. The limit applies to regular
        // files, so the report sent through the pipe may be longer.
        if (fileSizeLimit > 0) {
            rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Declared outside the inner block so that it outlives the game and the engine. They are
        // destroyed at the end of that block, before _exit, which would run no destructors; a
        // crash while shutting down therefore counts as an unclean exit too.
        json report;
        {
            TestEngine t;
            CommandLine cl;
            cl.device = device;
            cl.documents = documents;
            cl.seedGiven = true;
            cl.seed = 1;
            StartupPlan plan;
            std::string error;
            planStartup(cl, plan, error);
            // No scene of the game's is needed to load and save the tables.
            auto game = startGame(*t.engine, cl, plan, [](Game& g, uint64_t) {
                // The name registered here must match the one returned as the first scene, or the
                // game would be asked for a scene that nobody registered.
                g.engine.stage().registerScene("empty", [] { return std::make_unique<Scene>(); });
                return FirstScene{"empty", {}};
            });
            t.advance(100);
            // Runs after start-up but before the report is gathered, so both its changes to the
            // tables and the lines its saves log reach the parent.
            if (play) play(*game);
            report["state"] = asJson(game->state);
            report["audit"] = asJson(game->audit);
            report["lines"] = json::array();
            for (const auto& l : t.log.lines()) report["lines"].push_back(l);
        }
        // Log lines may quote bytes from a damaged file, such as the 0xff in the junk case. The
        // default error handler throws on invalid UTF-8; this one writes a replacement character.
        const std::string text = report.dump(-1, ' ', false, json::error_handler_t::replace);
        (void)!::write(fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    // The pipe is emptied before the child is waited for. A report with the 100000 characters of
    // the file-size case exceeds the usual 64 KiB of a Linux pipe, so the child would block in
    // write while the parent blocked in waitpid. The loop ends at end of file, which comes only
    // because the parent has closed its own copy of the write end.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Started s;
    // WEXITSTATUS has a meaning only when WIFEXITED holds, hence the order of the two tests.
    s.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    s.status = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                   : "exit " + std::to_string(WEXITSTATUS(status));
    // A report cut short is not parsed, as that would throw; the tables then stay null and the
    // comparisons in the tests fail.
    if (!s.exitedCleanly || !json::accept(text)) return s;
    const json report = json::parse(text);
    s.lines = report["lines"].get<std::vector<std::string>>();
    s.state = report["state"];
    s.audit = report["audit"];
    return s;
}

// The lines about the save folder: every line of the store and the take-over names a file in it.
std::vector<std::string> linesAbout(const Started& s, const std::string& dir) {
    // This is a plain substring match. The tests pass the temporary root, not the documents
    // folder, so lines about files beside that folder, such as those under /files on Android, are
    // counted as well.
    std::vector<std::string> out;
    for (const auto& l : s.lines) {
        if (l.find(dir) != std::string::npos) out.push_back(l);
    }
    return out;
}

}  // namespace

// For each case, prepare plants the files and returns the expected line, a child starts the game
// over them, and check looks at what is left. The filtered log is compared as a whole list, so a
// missing line, a different one or an extra one about the folder all fail.
TEST(HostileSaves, EachGetsOneLineAndNothingThePlayerHadIsLost) {
    struct Case {
        const char* what;
        const char* device;
        std::string documents;  // under the temporary root
        rlim_t fileSizeLimit;
        // Leaves the hostile files; gives the line expected.
        std::function<std::string(const std::string& docs, const std::string& root)> prepare;
        // May be empty, in which case the child goes straight from start-up to its report.
        std::function<void(Game&)> play;
        // Checks the files and tables afterwards.
        std::function<void(const std::string& docs, const std::string& root, const Started&)> check;
    };
    const std::string ownState = R"({"firstRun":false,"levelUpCount":5})";
    // The note holds text that looks like the start of an earlier Lua save. The file is still JSON
    // of this release, so searching the bytes for that text would misjudge it.
    const std::string ownAudit = R"({"levelsPlayed":7,"note":"local function init {x=1}"})";
    // Well-formed JSON, so its size is the only ground for refusing it: the padding alone equals
    // the cap, and the 27 characters around it take the file over.
    const std::string bigState =
        R"({"firstRun":false,"pad":")" + std::string(TableStore::kMaxFileBytes, 'x') + "\"}";
    // The trailing `return init()` is accepted as part of an earlier save; the first brace after
    // it is what the warning names. The rest adds a control byte, a byte that is not valid UTF-8
    // and a quote that never closes.
    const std::string junkyLegacy = std::string(LEGACY_STATE) + "return init() }} \x01\xff \"open";
    const Case cases[] = {
        {"file-size limit: the save fails, the old file stays", "desktop", "/docs", 4096,
         [&](const std::string& docs, const std::string&) {
             writeFile(docs + "/state-data.json", ownState);
             // The reason is taken from strerror, so the line must carry the system's own error
             // for a file that grew too large.
             return "ERROR: could not save " + docs + "/state-data.json: " + std::strerror(EFBIG);
         },
         [](Game& g) {
             // With its quotes the value is 100002 characters, far over the limit of 4096 bytes,
             // so the next save has to fail. The config table is small enough to fit.
             g.state.extra.fields["big"] = json(std::string(100000, 'x')).dump();
             g.GameData->saveState(g.state);
             g.GameData->saveConfig(g.gameConfig);  // a save that fits still works
         },
         [&](const std::string& docs, const std::string&, const Started& s) {
             // Comparing bytes shows that the failed save neither cut short nor rewrote the old
             // file, which writing into it directly would have done.
             EXPECT_EQ(slurp(docs + "/state-data.json"), ownState);
             EXPECT_EQ(json::parse(slurp(docs + "/config-data.json")),
                       asJson(SoundConfig::defaults()));
             EXPECT_EQ(s.state["levelUpCount"], 5);
         }},
        {"big save: refused and moved aside",
         "desktop",
         "/docs",
         0,
         [&](const std::string& docs, const std::string&) {
             // Nothing in the folder has a .corrupt name yet, so the number expected below is 1.
             writeFile(docs + "/state-data.json", bigState);
             return "ERROR: save file " + docs + "/state-data.json is refused (larger than " +
                    std::to_string(TableStore::kMaxFileBytes) + " bytes); moved aside to " + docs +
                    "/state-data.json.corrupt-1";
         },
         {},
         [&](const std::string& docs, const std::string&, const Started& s) {
             EXPECT_EQ(slurp(docs + "/state-data.json.corrupt-1"), bigState);
             // A refused file contributes nothing, so the state is the default one and not a
             // partly read table.
             EXPECT_EQ(s.state, asJson(PlayerState::defaults()));
         }},
        {"lost marker on iOS: this release's files are left alone",
         "iphone-4",
         "/Documents",
         0,
         [&](const std::string& docs, const std::string&) {
             // On iOS an earlier save has the same path as a current one, so only the content can
             // tell them apart. No marker is planted either, so start-up cannot know from one that
             // the take-over is already done.
             writeFile(docs + "/audit-data.json", ownAudit);
             return "earlier save " + docs + "/audit-data.json not taken over: " + docs +
                    "/audit-data.json is already this release's own";
         },
         {},
         [&](const std::string& docs, const std::string&, const Started& s) {
             EXPECT_EQ(slurp(docs + "/audit-data.json"), ownAudit);
             EXPECT_EQ(s.audit, json::parse(ownAudit));
             // A .legacy copy is made only when a file is replaced, and here none is.
             EXPECT_FALSE(fs::exists(docs + "/audit-data.json.legacy-1"));
         }},
        {"lost marker on Android: a newer file of ours is not rolled back",
         "android-720",
         "/app_data/docs",
         0,
         [&](const std::string& docs, const std::string& root) {
             writeFile(docs + "/state-data.json", ownState);
             // Unlike on iOS, the earlier file lies in a different folder from the current one, so
             // both exist at once with different values: levelUpCount is 12 here and 5 in the
             // current file. A take-over would put the player back to 12.
             writeFile(root + "/files/state-data.json", LEGACY_STATE);
             return "earlier save " + root + "/files/state-data.json not taken over: " + docs +
                    "/state-data.json is already this release's own";
         },
         {},
         [&](const std::string& docs, const std::string& root, const Started& s) {
             EXPECT_EQ(slurp(docs + "/state-data.json"), ownState);
             EXPECT_EQ(slurp(root + "/files/state-data.json"), LEGACY_STATE);
             EXPECT_EQ(s.state, json::parse(ownState));
         }},
        {"junk after an earlier table: taken over, said, the original kept",
         "iphone-4",
         "/Documents",
         0,
         [&](const std::string& docs, const std::string&) {
             writeFile(docs + "/state-data.json", junkyLegacy);
             // Occupies the first backup name, so the original has to go to .legacy-2; a fixed
             // name would overwrite this older copy.
             writeFile(docs + "/state-data.json.legacy-1", "a copy from an earlier take-over");
             return "WARNING: earlier save " + docs +
                    "/state-data.json taken over without what follows its table (line 4: '}')";
         },
         {},
         [&](const std::string& docs, const std::string&, const Started& s) {
             EXPECT_EQ(s.state, LEGACY_STATE_TABLE);
             // The file on disk is JSON after the take-over, so the next start reads it without
             // going through the Lua reader.
             EXPECT_EQ(json::parse(slurp(docs + "/state-data.json")), LEGACY_STATE_TABLE);
             EXPECT_EQ(slurp(docs + "/state-data.json.legacy-1"),
                       "a copy from an earlier take-over");
             // The copy must equal the original byte for byte, including the junk the take-over
             // left out of the table.
             EXPECT_EQ(slurp(docs + "/state-data.json.legacy-2"), junkyLegacy);
         }},
        {"temporary file of a dead writer: removed",
         "desktop",
         "/docs",
         0,
         [&](const std::string& docs, const std::string&) {
             writeFile(docs + "/state-data.json", ownState);
             // The name ends in the writer's process id and six characters. Because that process
             // is gone, the file can be removed although it was written a moment ago. Its content
             // stops inside `false`, like a write that was interrupted.
             writeFile(docs + "/.state-data.json.tmp-" + std::to_string(deadPid()) + "-a1B2c3",
                       R"({"firstRun":fal)");
             return "removed 1 temporary file of saves that never finished from " + docs;
         },
         {},
         [&](const std::string& docs, const std::string&, const Started& s) {
             EXPECT_EQ(s.state, json::parse(ownState));
             // The exact listing proves that the temporary file is gone and that no copy of it was
             // kept. The test plants no migrated-flag.json; the start-up leaves it.
             EXPECT_EQ(listDir(docs),
                       (std::vector<std::string>{"migrated-flag.json", "state-data.json"}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that numbered copies from one case cannot shift the
        // numbers expected in the next.
        TempDir root;
        const std::string docs = root.path + c.documents;
        const std::string expected = c.prepare(docs, root.path);
        const Started s = startInChild(c.device, docs, c.fileSizeLimit, c.play);
        EXPECT_TRUE(s.exitedCleanly) << s.status;
        const auto lines = linesAbout(s, root.path);
        // Collects the unfiltered log for the failure message, since the reason for a wrong line
        // may be in one that does not name the folder.
        std::string all;
        for (const auto& l : s.lines) all += l + "\n";
        EXPECT_EQ(lines, std::vector<std::string>{expected}) << all;
        c.check(docs, root.path, s);
        // Checked after every case, including the one whose save fails halfway: a failed save has
        // to clean up its own temporary file.
        for (const auto& name : listDir(docs)) {
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "left behind: " << name;
        }
    }
}

// A take-over on iOS replaces the earlier file in place; the earlier file is kept first, under
// the first free name, as the store keeps corrupt ones.
TEST(HostileSaves, TakeOverKeepsWhatItReplaces) {
    TempDir root;
    const std::string docs = root.path + "/Documents";
    writeFile(docs + "/state-data.json", LEGACY_STATE);
    writeFile(docs + "/config-data.json", "local function init() return { music = false } end");
    // Only the config file has a backup already, so one run covers both numberings: .legacy-1 for
    // the state and .legacy-2 for the config.
    writeFile(docs + "/config-data.json.legacy-1", "kept from before");
    const Started s = startInChild("iphone-4", docs);
    ASSERT_TRUE(s.exitedCleanly) << s.status;
    // An ordinary take-over logs nothing that names the folder; such lines are for files that were
    // damaged or not taken over.
    EXPECT_TRUE(linesAbout(s, root.path).empty());
    EXPECT_EQ(s.state, LEGACY_STATE_TABLE);
    EXPECT_EQ(slurp(docs + "/state-data.json.legacy-1"), LEGACY_STATE);
    EXPECT_EQ(slurp(docs + "/config-data.json.legacy-1"), "kept from before");
    EXPECT_EQ(slurp(docs + "/config-data.json.legacy-2"),
              "local function init() return { music = false } end");
}

// Two things decide: the name must have the exact form of a temporary file, and its writer must be
// finished. A dead process id settles the second at once; with a live id or none, the age of the
// file decides, here 120 seconds against just written.
TEST(HostileSaves, OnlyTemporaryFilesOfUnfinishedSavesAreRemoved) {
    TempDir dir;
    Log log(false);
    TableStore store(dir.path, log);
    const std::string dead = std::to_string(deadPid());
    // The parent of the test program serves as a process that is running but is not the one
    // calling the store.
    const std::string live = std::to_string(::getppid());
    // The order matters: entries 1 and 2 are aged by index further down, while entry 0 stays new
    // to show that a dead writer is enough by itself.
    const std::vector<std::string> removed = {
        ".state-data.json.tmp-" + dead + "-a1B2c3",  // its writer is gone
        ".state-data.json.tmp-" + live + "-d4E5f6",  // running, but no save takes a minute
        ".audit-data.json.tmp-Qz09Ab",               // an earlier build's name, old
    };
    const std::vector<std::string> kept = {
        ".0game-data.json.tmp-" + live + "-g7H8i9",  // a save in progress
        ".config-data.json.tmp-Rs12Tu",              // an earlier build's name, recent
    };
    // Old enough to go if they were ours.
    const std::vector<std::string> others = {
        "state-data.json",
        "state-data.json.corrupt-1",
        "notes.txt",
        ".hidden",
        ".state-data.json.tmp-",
        ".state-data.json.tmp-" + dead + "-abc",
        "state-data.json.tmp-" + dead + "-a1B2c3",
        ".state-data.json.tmp-" + dead + "-a1B2c3.bak",
        "..json.tmp-" + dead + "-a1B2c3",
    };
    for (const auto& n : removed) writeFile(dir.path + "/" + n, "{");
    for (const auto& n : kept) writeFile(dir.path + "/" + n, "{");
    for (const auto& n : others) writeFile(dir.path + "/" + n, "{");
    // The names of this folder and of the link below are in the right form with a dead writer, so
    // they survive only because they are not regular files. The link's target is checked as well,
    // as notes.txt is among the others.
    fs::create_directory(dir.path + "/.folder.json.tmp-" + dead + "-a1B2c3");
    fs::create_symlink(dir.path + "/notes.txt", dir.path + "/.link.json.tmp-" + dead + "-a1B2c3");
    age(dir.path + "/" + removed[1], 120);
    age(dir.path + "/" + removed[2], 120);
    for (const auto& n : others) age(dir.path + "/" + n, 120);

    EXPECT_EQ(store.removeStaleTemporaries(), 3);
    // One line covers all three removals, not one line for each file.
    ASSERT_EQ(log.lines().size(), 1u);
    for (const auto& n : removed) EXPECT_FALSE(fs::exists(dir.path + "/" + n)) << n;
    for (const auto& n : kept) EXPECT_TRUE(fs::exists(dir.path + "/" + n)) << n;
    for (const auto& n : others) EXPECT_EQ(slurp(dir.path + "/" + n), "{") << n;
    EXPECT_TRUE(fs::is_directory(dir.path + "/.folder.json.tmp-" + dead + "-a1B2c3"));
    EXPECT_TRUE(fs::is_symlink(dir.path + "/.link.json.tmp-" + dead + "-a1B2c3"));

    log.clear();
    // The temporaries that were kept are still recent, so a second pass finds nothing to remove
    // and must also say nothing.
    EXPECT_EQ(store.removeStaleTemporaries(), 0);
    EXPECT_TRUE(log.lines().empty());
}

// The next start would refuse a file over the cap, so such a table is never saved over a good
// one. The game's largest table, a saved game, stays far below the cap.
TEST(HostileSaves, ATableTooLargeToReadBackIsNotSaved) {
    TempDir dir;
    Log log(false);
    TableStore store(dir.path, log);
    // A good file has to exist first, as the test is about what a refused save does to it.
    ASSERT_TRUE(store.save("state-data", {{"firstRun", false}}));
    const std::string before = slurp(store.pathOf("state-data"));
    EXPECT_FALSE(store.save("state-data", {{"pad", std::string(TableStore::kMaxFileBytes, 'x')}}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "ERROR: could not save " + store.pathOf("state-data") +
                                  ": the table is larger than " +
                                  std::to_string(TableStore::kMaxFileBytes) + " bytes");
    EXPECT_EQ(slurp(store.pathOf("state-data")), before);

    BoardBlock board;
    // INT_MIN has the longest decimal form of a 32-bit int, 11 characters with its sign. Filling
    // each optional row and cell with it makes the encoded board about as long as numbers can make
    // it.
    board.piecesGroup = INT_MIN;
    for (auto& row : board.board.emplace().rows) {
        for (auto& cell : row.emplace().cells) {
            cell.emplace();
            cell->value = cell->colorValue = INT_MIN;
            cell->isContainLockedPiece = cell->isContainFrozenPiece = cell->isContainTile = true;
        }
    }
    const json record = {{"levelData", json::object()},
                         {"pointData", json::object()},
                         {"boardData", encodeBoardBlock(board)}};
    // The size is multiplied, not the cap divided, so no rounding enters: the record must be under
    // a hundredth of the cap.
    EXPECT_LT(TableStore::serialize(record).size() * 100, TableStore::kMaxFileBytes);
}

// The real program, headless, over save folders with damaged files: each damage gets one line,
// the game plays on, and the player's bytes are still in the folder afterwards.
TEST(HostileSaves, TheProgramKeepsEveryDamagedFileAndPlaysOn) {
    constexpr uid_t kNobody = 65534;
    struct Kept {
        std::string file;   // where the player's bytes must be afterwards, in the folder
        std::string bytes;  // what they are
    };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> files;  // planted: name, bytes
        // These are looked for as parts of lines, so an entry may stop before the end of the
        // message where the rest does not matter to the case.
        std::vector<std::string> expected;  // each in exactly one line ("DOCS" is the folder)
        std::vector<Kept> kept;
        // Root may read a file whatever its mode, so mode 600 stops the game only when it runs as
        // another user.
        bool unreadable = false;  // the planted files are root's, mode 600; the game runs as nobody
        // The file keeps its name inside a folder of that same name, so after the move its bytes
        // are at `<name>.corrupt-1/<name>`.
        bool directory = false;   // the first planted file is a folder holding it
    };
    const std::string level11 =
        R"({"levelData":{"level":11,"score":18315,"remainingTime":30000},"pointData":{"levelPoints":200}})";
    const std::string textLevel =
        R"({"levelData":{"level":"11","score":18315},"pointData":{"levelPoints":200}})";
    const std::string boards = R"([{"score":1},{"score":2},{"score":3}])";
    const std::string textYear = R"({"gaveDailyLoginItem":{"year":"2027","month":1,"day":2}})";
    // A valid JSON number that a double can hold but no integer type can, so converting it without
    // a range check would be undefined behaviour.
    const std::string hugeYear = R"({"gaveDailyLoginItem":{"year":1e308,"month":1,"day":2}})";
    // This and the next few values sit at the top of the 32-bit or 64-bit signed range, where
    // adding one more would overflow.
    const std::string state = R"({"firstRun":false,"levelUpCount":2147483647})";
    const std::string audit = R"({"levelsPlayed":9223372036854775807})";
    const std::string items = R"({"items":{"1":{"id":1,"quantity":9223372036854775807}}})";
    const std::string game =
        R"({"levelData":{"level":2,"score":2147483647},"pointData":{"levelPoints":2147483647}})";
    const std::string queue = R"({"events":[{"category":"x","n":9223372036854775807}]})";
    const std::string config = R"({"music":0,"sfx":true})";
    // Mode 1 goes with the planted file 1game-data.json, which --continue is to pick up.
    const std::vector<std::string> play = {"--mode", "1", "--continue", "--run-for", "3000"};
    // The local date is 2 January 2027, the same day as in textYear, so the fixed clock makes the
    // bonus check independent of when the test runs.
    const std::vector<std::string> menu = {"--thunder", "--local-time", "2027-01-02T10:00",
                                           "--run-for", "5000"};
    const Case cases[] = {
        {"unreadable saved game",
         play,
         {{"1game-data.json", level11}},
         {"ERROR: save file DOCS/1game-data.json could not be read (Permission denied); moved "
          "aside to DOCS/1game-data.json.corrupt-1"},
         {{"1game-data.json.corrupt-1", level11}},
         true},
        {"unreadable state",
         play,
         {{"state-data.json", state}},
         {"ERROR: save file DOCS/state-data.json could not be read (Permission denied)"},
         {{"state-data.json.corrupt-1", state}},
         true},
        {"a directory as the saved game",
         play,
         {{"1game-data.json", level11}},
         {"ERROR: save file DOCS/1game-data.json could not be read (a directory, not a file); "
          "moved aside to DOCS/1game-data.json.corrupt-1"},
         {{"1game-data.json.corrupt-1/1game-data.json", level11}},
         false,
         true},
        {"a level written as text",
         play,
         {{"1game-data.json", textLevel}},
         {"WARNING: 1game-data: levelData.level holds the text \"11\", not a whole number from 1 "
          "to 1000000; nothing is used; the file is kept as DOCS/1game-data.json.corrupt-1"},
         {{"1game-data.json.corrupt-1", textLevel}}},
        {"a switch written as 0",
         play,
         {{"config-data.json", config}},
         {"WARNING: config-data: music holds the number 0, not true or false; false is used; "
          "the file is kept as DOCS/config-data.json.corrupt-1"},
         {{"config-data.json.corrupt-1", config}}},
        {"a list as the leaderboards",
         menu,
         {{"game-services-leaderboards.json", boards}},
         {"WARNING: game-services-leaderboards: the file holds a list, not a table of fields"},
         {{"game-services-leaderboards.json.corrupt-1", boards}}},
        {"thunder with the bonus year as text",
         menu,
         {{"state-data.json", textYear}},
         {"WARNING: state-data: gaveDailyLoginItem.year holds the text \"2027\""},
         {{"state-data.json.corrupt-1", textYear}}},
        {"thunder with a bonus year of 1e308",
         menu,
         {{"state-data.json", hugeYear}},
         {"WARNING: state-data: gaveDailyLoginItem.year holds the number 1e+308"},
         {{"state-data.json.corrupt-1", hugeYear}}},
        {"counters at their limits, played on",
         {"--mode", "1", "--continue", "--thunder", "--autoplay", "--run-for", "60000"},
         {{"state-data.json", state},
          {"audit-data.json", audit},
          {"inventory-data.json", items},
          {"1game-data.json", game},
          {"analytics-queue.json", queue}},
         {"WARNING: state-data: levelUpCount holds the number 2147483647, beyond",
          "WARNING: audit-data: levelsPlayed holds the number 9223372036854775807, beyond",
          "WARNING: inventory-data: items.1.quantity holds the number 9223372036854775807",
          "WARNING: analytics-queue: events.n holds the number 9223372036854775807"},
         {{"state-data.json.corrupt-1", state},
          {"audit-data.json.corrupt-1", audit},
          {"inventory-data.json.corrupt-1", items},
          {"analytics-queue.json.corrupt-1", queue}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Changing a file's owner and starting a program as another user both need root. Without
        // it the case is reported as a failure, so it cannot drop out unnoticed.
        if (c.unreadable && ::geteuid() != 0) {
            ADD_FAILURE() << "needs root to plant a file another user owns";
            continue;
        }
        TempDir root;
        const std::string docs = root.path + "/docs";
        fs::create_directories(docs);
        for (size_t i = 0; i < c.files.size(); ++i) {
            const auto& [name, bytes] = c.files[i];
            const std::string path = docs + "/" + name;
            writeFile(c.directory && i == 0 ? path + "/" + name : path, bytes);
            if (c.unreadable) {
                ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
            }
        }
        if (c.unreadable) {
            // The other user must be able to pass through the temporary root to reach the
            // documents folder.
            ASSERT_EQ(::chmod(root.path.c_str(), 0755), 0);
            // The folder goes to the game's user while the files stay root's. Renaming needs write
            // access to the folder, not to the file, so the game can move aside a file it cannot
            // read.
            ASSERT_EQ(::chown(docs.c_str(), kNobody, kNobody), 0);
        }
        std::vector<std::string> args = {"--headless", "--seed", "1", "--documents", docs};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = runProgram(args, 300, RLIM_INFINITY, c.unreadable ? kNobody : 0);
        // Asserted before the other checks, since their messages would mislead if the program had
        // not run at all.
        ASSERT_NE(run.exitCode, 126) << "could not run the game as the user " << kNobody;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // The summary line shows that the game reached the end of its run and did not merely exit
        // with 0.
        EXPECT_EQ(run.linesWith("{\"summary\":").size(), 1u) << run.output;
        // UndefinedBehaviorSanitizer prints this text and by default lets the program go on, so
        // the exit code alone would not reveal an overflow in a build that uses it.
        EXPECT_TRUE(run.linesWith("runtime error").empty()) << run.output;
        // Taken by value because the placeholder is replaced in it, while the case table is const.
        for (std::string fragment : c.expected) {
            for (size_t at; (at = fragment.find("DOCS")) != std::string::npos;)
                fragment.replace(at, 4, docs);
            EXPECT_EQ(run.linesWith(fragment).size(), 1u) << fragment << "\n" << run.output;
        }
        for (const auto& k : c.kept) EXPECT_EQ(slurp(docs + "/" + k.file), k.bytes) << k.file;
    }
}
