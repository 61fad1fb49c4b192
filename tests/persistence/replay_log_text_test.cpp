// The replay log written piece by piece is the text the table store writes for its tree, byte
// for byte, so that the files the game saves and the server reads are what they were.
#include <gtest/gtest.h>

#include <string>

#include "persistence/replay-log.h"
#include "platform/table-store.h"

namespace grimtrail {
namespace {

ReplaySession session(uint64_t seed) {
    ReplaySession s;
    s.version = "1.0 \"test\"";
    s.seed = seed;
    s.player = "Ghost 4821 \xc3\xa9 \xff";  // an accent, and a byte that is no UTF-8
    s.nonce = UINT64_MAX;
    s.mode = 3;
    s.thunder = true;
    s.localTime = "2027-01-02T08:00:00";
    s.startHash = "abc";
    s.endHash = "def";
    s.frameRuns = {{1000, 7}, {1017, 1}, {983, 123456789}};
    const double odd[] = {0, -0.0, 12.25, 300.0 / 7, 1e-7, -1e300, 719.9999999999999};
    int64_t frame = 0;
    for (double x : odd) {
        ReplayEvent e;
        e.frame = frame++;
        e.phase = TouchPhase::moved;
        e.x = x;
        e.y = -x / 3;
        e.id = static_cast<int>(frame % 2);
        s.events.push_back(e);
    }
    // Copied from whole strings: GCC 12 at -O3 takes a literal assigned here for uninitialised.
    const std::string keyName = "back\n", keyPhase = "up";
    for (auto kind : {ReplayEvent::Kind::key, ReplayEvent::Kind::suspend, ReplayEvent::Kind::resume,
                      ReplayEvent::Kind::quit}) {
        ReplayEvent e;
        e.frame = frame++;
        e.kind = kind;
        e.keyName = keyName;
        e.keyPhase = keyPhase;
        s.events.push_back(e);
    }
    s.summary = {
        {"score", 17180}, {"mode", nullptr}, {"inner", {{"a", nullptr}, {"b", {1, nullptr}}}}};
    return s;
}

TEST(ReplayLogText, IsTheTextTheTableStoreWritesForTheLogsTree) {
    struct Case {
        const char* what;
        ReplayLog log;
    };
    ReplayLog full;
    full.startTables = {{"state-data", {{"firstRun", false}, {"gone", nullptr}}}, {"empty", {}}};
    full.sessions = {session(1), session(2)};
    full.sessions[1].complete = false;
    full.sessions[1].events.clear();
    full.sessions[1].frameRuns.clear();
    ReplayLog noSummary;
    noSummary.sessions = {session(3)};
    noSummary.sessions[0].summary = nullptr;
    // A game played in a browser page, over: the screen it was laid out for, the games counted.
    ReplayLog page;
    page.sessions = {session(4), session(5)};
    page.sessions[1].device = "browser";
    page.sessions[1].screenWidth = 780;
    page.sessions[1].screenHeight = 1688;
    page.sessions[1].imageSet = "@2x";
    page.sessions[1].splashShownMs = 2140;
    page.games = 2;
    const Case cases[] = {
        {"an empty log", ReplayLog{}},
        {"two sessions, one cut short and empty", full},
        {"a session without a summary", noSummary},
        {"a browser page's session, and a count of games", page},
    };
    for (const Case& k : cases) {
        const std::string text = replayLogText(k.log);
        EXPECT_EQ(text, TableStore::serialize(replayLogToJson(k.log))) << k.what;
        std::string error;
        EXPECT_TRUE(TableStore::parse(text, &error)) << k.what << ": " << error;
    }
}

}  // namespace
}  // namespace grimtrail
