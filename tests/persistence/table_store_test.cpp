#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "platform/log.h"
#include "platform/table-store.h"
#include "support/files.h"
#include "support/kill-midway.h"
#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::listDir;
using grimtrail::testing::slurp;
using grimtrail::testing::TempDir;
using grimtrail::testing::writeFile;
using nlohmann::json;
namespace fs = std::filesystem;

TEST(TableStore, KeepsListsTextKeysNestingAndDropsAbsentFields) {
    TempDir dir;
    Log log(false);
    TableStore store(dir.path, log);

    json board = json::object();
    for (int r = 0; r <= 6; ++r) board[std::to_string(r)] = {{"value", r}, {"tile", r % 2 == 0}};
    const json saved = {
        {"text", "héllo \"quoted\"\n"},
        {"int", -42},
        {"big", 9007199254740993LL},
        {"real", 0.8},
        {"flag", false},
        {"list", {1, "two", {{"three", 3}}, json::array({4, 5})}},
        {"board", board},
        {"gone", nullptr},
        {"nested", {{"deeper", {{"absent", nullptr}, {"kept", true}}}}},
        {"holey", {1, nullptr, 3}},
        {"holeyRecords", {{{"a", 1}, {"gone", nullptr}}, nullptr, {{"c", 3}}}},
        {"emptyList", json::array()},
        {"emptyTable", json::object()},
    };
    ASSERT_TRUE(store.save("t", saved));

    json expected = saved;
    expected.erase("gone");
    expected["nested"]["deeper"].erase("absent");
    // A list keeps its length, so that every entry stays at its position; fields inside its
    // records still drop their absent values.
    expected["holeyRecords"][0].erase("gone");
    auto loaded = store.load("t");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, expected);
    EXPECT_TRUE((*loaded)["list"].is_array());
    EXPECT_TRUE((*loaded)["board"].contains("6"));
    EXPECT_TRUE((*loaded)["emptyList"].is_array());
    EXPECT_TRUE((*loaded)["emptyTable"].is_object());

    // The file is the JSON text, under the name with its extension, and nothing else is left.
    EXPECT_EQ(store.pathOf("t"), dir.path + "/t.json");
    EXPECT_EQ(listDir(dir.path), std::vector<std::string>{"t.json"});
    EXPECT_EQ(json::parse(slurp(dir.path + "/t.json")), expected);

    // A save replaces the whole table; a list at the top stays a list.
    ASSERT_TRUE(store.save("t", json::array({"a", nullptr, "b"})));
    EXPECT_EQ(store.load("t"), json::array({"a", nullptr, "b"}));
    // A file written elsewhere reads the same way.
    writeFile(store.pathOf("l"), R"({"l":[1,null,3],"n":null})");
    EXPECT_EQ(store.load("l"), (json{{"l", {1, nullptr, 3}}}));
    EXPECT_TRUE(log.lines().empty());
}

// A table saved again unchanged is not written again (no new file, no flush), but only while
// its file is the one that save made: a file removed, rewritten or moved aside in between is
// written anew, so the table is always on the disk after a save that says so.
TEST(TableStore, UnchangedTableIsWrittenOnceWhileItsFileIsUntouched) {
    TempDir dir;
    Log log(false);
    TableStore store(dir.path, log);
    const std::string path = store.pathOf("t");
    auto inode = [&] {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const json table = {{"level", 3}, {"score", 1200}};
    ASSERT_TRUE(store.save("t", table));
    const auto first = inode();
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(store.save("t", table));
    EXPECT_EQ(inode(), first) << "an unchanged table was written again";

    const json changed = {{"level", 4}, {"score", 1200}};
    ASSERT_TRUE(store.save("t", changed));
    EXPECT_NE(inode(), first);
    EXPECT_EQ(store.load("t"), changed);

    // Each way the file can change behind the store's back; the next save of the same table
    // puts it back.
    const std::vector<std::pair<const char*, std::function<void()>>> meddling = {
        {"removed", [&] { fs::remove(path); }},
        {"rewritten in place, same size",
         [&] {
             std::string text = slurp(path);
             std::replace(text.begin(), text.end(), '4', '5');
             std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
             out.write(text.data(), static_cast<std::streamsize>(text.size()));
         }},
        {"replaced by another file", [&] { writeFile(path, R"({"level":9,"score":1200})"); }},
        {"moved aside by the store", [&] { ASSERT_TRUE(store.keepOriginal("t")); }},
    };
    for (const auto& [what, meddle] : meddling) {
        ASSERT_TRUE(store.save("t", changed)) << what;
        meddle();
        ASSERT_TRUE(store.save("t", changed)) << what;
        EXPECT_EQ(store.load("t"), changed) << what;
    }
}

TEST(TableStore, MissingFileLoadsAsNothingQuietly) {
    TempDir dir;
    Log log(false);
    TableStore store(dir.path + "/made/on/demand", log);
    EXPECT_TRUE(fs::is_directory(dir.path + "/made/on/demand"));
    EXPECT_FALSE(store.load("never-saved"));
    EXPECT_TRUE(log.lines().empty());
}

// Something that is not a file under a table's name is not read (a pipe would block); like a
// file that does not parse, it is moved aside, so that the next save neither fails for ever (a
// directory) nor replaces what was there.
TEST(TableStore, NonFileUnderATableNameIsMovedAside) {
    TempDir dir;
    Log log(false);
    TableStore store(dir.path, log);
    ASSERT_EQ(::mkfifo((dir.path + "/pipe.json").c_str(), 0600), 0);
    writeFile(dir.path + "/folder.json/inside.txt", "the player's");
    for (const char* name : {"pipe", "folder"}) {
        log.clear();
        const LoadedTable loaded = store.loadTable(name);
        EXPECT_EQ(loaded.status, TableLoad::movedAside) << name;
        EXPECT_FALSE(loaded.table) << name;
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_NE(log.lines()[0].find(store.pathOf(name) + " could not be read ("),
                  std::string::npos)
            << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("moved aside to " + store.pathOf(name) + ".corrupt-1"),
                  std::string::npos)
            << log.lines()[0];
        EXPECT_TRUE(store.save(name, {{"a", 1}})) << name;
    }
    EXPECT_EQ(slurp(dir.path + "/folder.json.corrupt-1/inside.txt"), "the player's");
    EXPECT_EQ(store.loadTable("never-saved").status, TableLoad::missing);
}

namespace {
// Runs `body` in a child process as the unprivileged user 65534, which can write `dir`; its exit
// status, or -1 when the child could not become that user (GTEST_SKIP then).
int asNobody(const std::string& dir, const std::function<int()>& body) {
    if (::geteuid() == 0 && ::chown(dir.c_str(), 65534, 65534) != 0) return -1;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_directory() && e.path().filename() != "locked" &&
            ::chown(e.path().c_str(), 65534, 65534) != 0)
            return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(125);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 125) return -1;
    return WEXITSTATUS(status);
}
}  // namespace

// A file the player cannot read is no missing file: the next save would replace it. It goes
// aside as a corrupt one does; where even that fails, the table is not saved for the run, and
// that is said once.
TEST(TableStore, UnreadableFileIsNeverReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file another user's";
    TempDir dir;
    const std::string docs = dir.path + "/docs";
    writeFile(docs + "/1game-data.json", R"({"levelData":{"level":11}})");
    ASSERT_EQ(::chmod((docs + "/1game-data.json").c_str(), 0600), 0);
    // A folder the player cannot write either: nothing can be moved out of it.
    writeFile(dir.path + "/locked/state-data.json", R"({"levelUpCount":5})");
    ASSERT_EQ(::chmod((dir.path + "/locked/state-data.json").c_str(), 0600), 0);
    ASSERT_EQ(::chmod((dir.path + "/locked").c_str(), 0755), 0);
    const int status = asNobody(dir.path, [&] {
        int failures = 0;
        auto expect = [&](bool ok) { failures += ok ? 0 : 1; };
        {
            Log log(false);
            TableStore store(docs, log);
            const LoadedTable loaded = store.loadTable("1game-data");
            expect(loaded.status == TableLoad::movedAside);
            expect(log.lines().size() == 1 &&
                   log.lines()[0] == "ERROR: save file " + docs +
                                         "/1game-data.json could not be read (Permission "
                                         "denied); moved aside to " +
                                         docs + "/1game-data.json.corrupt-1");
            expect(store.save("1game-data", {{"levelData", {{"level", 1}}}}));
        }
        {
            Log log(false);
            TableStore store(dir.path + "/locked", log);
            expect(store.loadTable("state-data").status == TableLoad::locked);
            expect(!store.save("state-data", json::object()));
            expect(!store.save("state-data", json::object()));
            expect(store.isLocked("state-data"));
            expect(log.lines().size() == 1 &&
                   log.lines()[0].ends_with("it is left as it is and not saved in this run"));
        }
        return failures;
    });
    if (status < 0) GTEST_SKIP() << "could not run a child as the user 65534";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(slurp(docs + "/1game-data.json.corrupt-1"), R"({"levelData":{"level":11}})");
    EXPECT_EQ(slurp(dir.path + "/locked/state-data.json"), R"({"levelUpCount":5})");
}

TEST(TableStore, RefusesNamesThatLeaveTheDirectory) {
    TempDir dir;
    Log log(false);
    TableStore store(dir.path + "/docs", log);
    for (const char* name : {"../escape", "a/b", "", "..", "."}) {
        log.clear();
        EXPECT_FALSE(store.save(name, json::object())) << name;
        EXPECT_FALSE(store.load(name)) << name;
        EXPECT_EQ(log.lines().size(), 2u) << name;
    }
    EXPECT_FALSE(fs::exists(dir.path + "/escape.json"));
    EXPECT_FALSE(store.save("scalar", 5));
    EXPECT_TRUE(log.contains("scalar.json: not a table"));
}

TEST(TableStore, CorruptFileLoadsAsNothingAndIsMovedAsideNeverOverwritten) {
    const std::string corrupt[] = {
        "{\"firstRun\": tru",  // cut off mid-write
        "",                    // empty
        std::string("\x00\x01\x02 garbage", 11),
        "42",                                   // JSON, but no table
        "{\"a\": \"\xff\xfe\"}",                // invalid UTF-8
        "{\"a\":1} trailing",                   // text after the table
        "local function init() return {} end",  // earlier notation
    };
    TempDir dir;
    Log log(false);
    TableStore store(dir.path, log);
    const std::string path = dir.path + "/state-data.json";
    writeFile(path + ".corrupt-2", "an earlier recovery, not ours to touch");

    std::vector<std::string> movedTo;
    for (const std::string& content : corrupt) {
        writeFile(path, content);
        log.clear();
        EXPECT_FALSE(store.load("state-data")) << content;
        ASSERT_EQ(log.lines().size(), 1u) << content;
        const std::string& line = log.lines().front();
        EXPECT_NE(line.find(path + " is corrupt"), std::string::npos) << line;
        EXPECT_FALSE(fs::exists(path)) << content;
        const size_t at = line.find("moved aside to ");
        ASSERT_NE(at, std::string::npos) << line;
        const std::string target = line.substr(at + 15);
        EXPECT_EQ(slurp(target), content);
        movedTo.push_back(target);
    }
    EXPECT_EQ(movedTo[0], path + ".corrupt-1");
    EXPECT_EQ(movedTo[1], path + ".corrupt-3");
    EXPECT_EQ(movedTo[2], path + ".corrupt-4");
    EXPECT_EQ(slurp(path + ".corrupt-2"), "an earlier recovery, not ours to touch");
}

TEST(TableStore, ParseLimitsNestingWithoutCountingTexts) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(TableStore::parse(nested(TableStore::kMaxDepth)));
    std::string error;
    EXPECT_FALSE(TableStore::parse(nested(TableStore::kMaxDepth + 1), &error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos);
    EXPECT_FALSE(TableStore::parse(nested(100000), &error));
    // Brackets inside texts, escaped quotes included, are not nesting.
    const std::string text =
        "{\"a\":\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"}";
    auto t = TableStore::parse(text, &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ((*t)["a"].get<std::string>().size(), 401u);
}

TEST(DocumentsDirectory, ResolvesFromOverrideThenEnvironment) {
    struct Case {
        const char* override;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/given", "/xdg", "/home/p", "/given"},
        {"", "/xdg", "/home/p", "/xdg/grimtrail"},
        {"", nullptr, "/home/p", "/home/p/.local/share/grimtrail"},
        {"", "", "/home/p", "/home/p/.local/share/grimtrail"},
        {"", "relative/dir", "/home/p", "/home/p/.local/share/grimtrail"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveDocumentsDirectory(c.override, c.xdg, c.home), c.expected)
            << c.override << "|" << (c.xdg ? c.xdg : "(unset)");
    }
    // Without HOME the account's home directory is used, never an empty path.
    const std::string noHome = resolveDocumentsDirectory("", nullptr, nullptr);
    EXPECT_NE(noHome.find("/.local/share/grimtrail"), std::string::npos);
    ASSERT_FALSE(noHome.empty());
    EXPECT_EQ(noHome.front(), '/');
}

// A child saves numbered tables in a loop and reports each finished save through a pipe; it is
// killed at moments that follow its real progress rather than a fixed clock, so that a slow
// machine or a sanitizer build kills it as often mid-save as a fast one does. Every kill must leave
// a parseable file holding either the last reported save or the one in progress, never an older
// one: nothing finished is lost and nothing half-written is seen.
TEST(TableStoreCrash, KilledWhileSavingLeavesTheOldOrTheNewTable) {
    TempDir dir;
    auto table = [](long n) {
        return json{{"n", n},
                    {"fill", std::string(256 * 1024, static_cast<char>('a' + n % 26))},
                    {"list", json::array({n, 1, 2, 3})}};
    };
    Log quiet(false);
    TableStore parentStore(dir.path, quiet);
    // Calibrate: how long one save takes on this machine, in this build.
    std::vector<long> us;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(parentStore.save("t", table(0)));
        us.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - t0)
                         .count());
    }
    std::sort(us.begin(), us.end());
    const long saveUs = std::max(us[2], 50L);

    auto savedNumber = [&](int kill, long* n) {
        std::string error;
        auto text = readTextFile(dir.path + "/t.json", 1u << 24, &error);
        ASSERT_TRUE(text) << "kill " << kill << ": " << error;
        auto t = TableStore::parse(*text, &error);
        ASSERT_TRUE(t) << "kill " << kill << ": " << error;
        ASSERT_TRUE(t->contains("n")) << "kill " << kill;
        const json& field = t->at("n");
        *n = field.is_string() ? std::stol(field.get<std::string>()) : field.get<long>();
        const json expected = table(*n);
        ASSERT_EQ(t->at("fill"), expected.at("fill"))
            << "kill " << kill << ": table " << *n << " is torn";
        ASSERT_EQ(t->at("list").size(), expected.at("list").size()) << "kill " << kill;
    };

    std::mt19937 rng(20261223);
    int sawOld = 0, sawNew = 0, sawMidSave = 0;
    long base = 0;
    for (int i = 0; i < 200; ++i) {
        // Wait for no or one finished save, then kill within about one save's time. The first run
        // kills at once, before any save can finish, so the old table must be there.
        const long delay = i == 0 ? 0 : std::uniform_int_distribution<long>(0, saveUs * 6 / 5)(rng);
        const int waitFor = i % 2;
        const long reported = static_cast<long>(grimtrail::testing::killMidway(
            [&](const std::function<void()>& stepDone) {
                Log log(false);
                TableStore store(dir.path, log);
                for (long n = base + 1;; ++n) {
                    store.save("t", table(n));
                    stepDone();
                }
            },
            waitFor, delay));
        ASSERT_GE(reported, 0);

        long n = -1;
        savedNumber(i, &n);
        if (::testing::Test::HasFatalFailure()) return;
        // The last reported save, or the one after it if the kill came between rename and report.
        ASSERT_TRUE(n == base + reported || n == base + reported + 1)
            << "kill " << i << ": file holds save " << n << " after " << reported
            << " reported from " << base;
        (n == base ? sawOld : sawNew)++;
        if (n == base + reported && reported == waitFor) ++sawMidSave;
        base = n;
    }
    // Both outcomes were seen: the old table kept, and new ones that landed.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    EXPECT_GT(sawMidSave, 0);
}
