// Replays: the bot plays the real program, which records the run beside its save files; the
// log played again (by the program and by the library alone, as the server does) must end with
// the summary the live run printed, and a log edited in any way that matters must not.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "game/replay.h"
#include "persistence/replay-log.h"
#include "support/files.h"
#include "support/program.h"
#include "support/test-game.h"

using namespace grimtrail;
using namespace grimtrail::testing;

namespace {

// The summary a run printed last.
nlohmann::json summaryOf(const ProgramRun& run) {
    std::istringstream in(run.output);
    nlohmann::json found;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(R"({"summary":)")) continue;
        found = nlohmann::json::parse(line, nullptr, false)["summary"];
    }
    return found;
}

// The fields a replay reproduces (the bot's own figures are not part of the game).
nlohmann::json gameFields(const nlohmann::json& s) {
    nlohmann::json out;
    for (const char* key : {"mode", "level", "score", "levelsCompleted", "gameOver",
                            "remainingTime", "frames", "seed", "invariantViolations"})
        out[key] = s.value(key, nlohmann::json());
    return out;
}

std::string logPath(const TempDir& d) {
    return (std::filesystem::path(d.path) / "replay-log.json").string();
}

ReplayLog readLog(const TempDir& d) {
    std::string error;
    auto log = readReplayLog(logPath(d), error);
    EXPECT_TRUE(log) << error;
    return log ? *log : ReplayLog{};
}

ReplayResult replayInProcess(const ReplayLog& log) {
    ReplayOptions o;
    o.assets = GRIMTRAIL_TEST_ASSETS;
    return playReplay(log, o);
}

ProgramRun playLive(const TempDir& d, int mode, const std::string& forMs,
                    std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--headless",  "--autoplay", "--mode",    std::to_string(mode),
                                     "--seed",      "11",         "--run-for", forMs,
                                     "--documents", d.path};
    args.insert(args.end(), more.begin(), more.end());
    return runProgram(args, 300);
}

}  // namespace

// Every mode: a minute of the bot's play, replayed by the program and by the library.
TEST(Replay, EveryModeReplaysToTheSummaryTheLiveGameHad) {
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        TempDir d;
        const ProgramRun live = playLive(d, mode, "60000");
        ASSERT_EQ(live.exitCode, 0) << live.output;
        const nlohmann::json played = gameFields(summaryOf(live));
        ASSERT_GT(played["score"].get<long long>(), 0) << live.output;

        const ProgramRun again = runProgram({"--headless", "--replay", logPath(d)}, 300);
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(gameFields(summaryOf(again)), played);

        const ReplayLog log = readLog(d);
        ASSERT_EQ(log.sessions.size(), 1u);
        EXPECT_GT(log.sessions[0].events.size(), 100u);
        const ReplayResult r = replayInProcess(log);
        EXPECT_TRUE(r.ok) << r.problem;
        EXPECT_EQ(gameFields(r.summary), played);
    }
}

// A game saved at a suspend and continued by two more launches is one log of three sessions,
// each starting where the one before ended; its replay ends where the last launch did.
TEST(Replay, AGameContinuedOverSeveralLaunchesReplaysWhole) {
    TempDir d;
    const std::string suspendAt = (std::filesystem::path(d.path) / "suspend.jsonl").string();
    writeFile(suspendAt, R"({"t":14000,"type":"suspend"})"
                         "\n");
    ProgramRun last;
    for (int launch = 0; launch < 3; ++launch) {
        std::vector<std::string> more = {"--script", suspendAt};
        if (launch > 0) more.push_back("--continue");
        last = playLive(d, 1, "15000", more);
        ASSERT_EQ(last.exitCode, 0) << last.output;
    }
    const ReplayLog log = readLog(d);
    ASSERT_EQ(log.sessions.size(), 3u);
    EXPECT_EQ(log.sessions[1].startHash, log.sessions[0].endHash);
    EXPECT_EQ(log.sessions[2].startHash, log.sessions[1].endHash);
    EXPECT_TRUE(log.sessions[2].continueGame);

    const ProgramRun again = runProgram({"--headless", "--replay", logPath(d)}, 300);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(gameFields(summaryOf(again)), gameFields(summaryOf(last)));
    EXPECT_NE(again.output.find("3 session(s)"), std::string::npos) << again.output;
}

// Edits that change the game are found by playing it; each is refused with its reason.
TEST(Replay, AnEditedLogIsRefusedWithItsReason) {
    TempDir d;
    ASSERT_EQ(playLive(d, 2, "30000").exitCode, 0);
    const ReplayLog original = readLog(d);
    ASSERT_FALSE(original.sessions.empty());

    struct Case {
        const char* name;
        void (*edit)(ReplayLog&);
        const char* reason;
    };
    const Case cases[] = {
        {"score",
         [](ReplayLog& l) {
             auto& s = l.sessions[0].summary;
             s["score"] = s["score"].get<long long>() + 1000;
         },
         "score"},
        {"touches",
         [](ReplayLog& l) {
             for (auto& e : l.sessions[0].events)
                 if (e.kind == ReplayEvent::Kind::touch) e.x += 37;
         },
         "the replay ends with"},
        {"version", [](ReplayLog& l) { l.sessions[0].version = "0.0-other"; }, "version 0.0-other"},
        // The count that tells a retry's log from the one before is checked, not taken.
        {"games", [](ReplayLog& l) { l.games = 1; }, "ends 0 game(s), the log says 1"},
        {"start",
         [](ReplayLog& l) {
             l.startTables["state-data"] = {{"levelUpCount", 99}};
         },
         "starts from other save files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayLog forged = original;
        c.edit(forged);
        const ReplayResult r = replayInProcess(forged);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.problem.find(c.reason), std::string::npos) << r.problem;
    }
}

// The reader refuses what no recorder writes, with the field it stopped at; a written log
// reads back as it was.
TEST(ReplayLogReader, RefusesMalformedLogsAndReadsBackWhatItWrote) {
    ReplaySession s;
    s.version = "1";
    s.seed = 5;
    s.localTime = "2026-10-31T20:00:00";
    s.startHash = s.endHash = "00";
    s.addFrame(-UNITS_PER_FRAME, 0);
    s.addFrame(0, 1000);
    s.addFrame(1000, 2017);
    ReplayEvent touch;
    touch.frame = 1;
    touch.x = 12.25;
    touch.y = 300.0 / 7;
    ReplayEvent key;
    key.frame = 2;
    key.kind = ReplayEvent::Kind::key;
    key.keyName = "back";
    key.keyPhase = "up";
    s.events = {touch, key};
    ReplayLog log;
    log.sessions = {s};
    const nlohmann::json good = replayLogToJson(log);
    std::string error;
    auto back = replayLogFromJson(good, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->sessions[0].events, s.events);
    EXPECT_EQ(back->sessions[0].frameTimes(), (std::vector<TimeUnits>{0, 1000, 2017}));

    const std::pair<const char*, std::function<void(nlohmann::json&)>> cases[] = {
        {"not a log of format 1", [](nlohmann::json& j) { j["format"] = 2; }},
        {"sessions is not a list",
         [](nlohmann::json& j) { j["sessions"] = nlohmann::json::array(); }},
        {"seed", [](nlohmann::json& j) { j["sessions"][0]["seed"] = -3; }},
        {"mode is out of range", [](nlohmann::json& j) { j["sessions"][0]["mode"] = 9; }},
        {"frame step is out of range",
         [](nlohmann::json& j) {
             j["sessions"][0]["frames"][0] = {-5, 1};
         }},
        {"frames are too many",
         [](nlohmann::json& j) {
             j["sessions"][0]["frames"] = {{1000, kMaxReplayFrames}, {1000, 1}};
         }},
        {"event 1 frame is out of range",
         [](nlohmann::json& j) { j["sessions"][0]["events"][0][0] = 9; }},
        {"event 2 frame is out of range",
         [](nlohmann::json& j) { j["sessions"][0]["events"][1][0] = 0; }},  // out of order
        {"event 1 x is out of range",
         [](nlohmann::json& j) { j["sessions"][0]["events"][0][2] = 1e300; }},
        {"key phase", [](nlohmann::json& j) { j["sessions"][0]["events"][1][3] = "sideways"; }},
        {"unknown kind",
         [](nlohmann::json& j) {
             j["sessions"][0]["events"][1] = {2, "x"};
         }},
        {"games is out of range", [](nlohmann::json& j) { j["games"] = 0; }},
        {"screen is not a width and a height",
         [](nlohmann::json& j) { j["sessions"][0]["screen"] = 390; }},
        {"imageSet is not one of",
         [](nlohmann::json& j) {
             j["sessions"][0]["screen"] = {1170, 2532};
             j["sessions"][0]["imageSet"] = "../x";
         }},
        {"splashShownMs is out of range",
         [](nlohmann::json& j) { j["sessions"][0]["splashShownMs"] = 3001; }},
        {"version is not a text",
         [](nlohmann::json& j) { j["sessions"][0]["version"] = std::string(100, 'v'); }},
    };
    for (const auto& [reason, edit] : cases) {
        SCOPED_TRACE(reason);
        nlohmann::json bad = good;
        edit(bad);
        std::string why;
        EXPECT_FALSE(replayLogFromJson(bad, why));
        EXPECT_NE(why.find(reason), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(parseReplayLog(std::string(kMaxReplayLogBytes + 1, ' '), why));
    EXPECT_FALSE(parseReplayLog(std::string(100000, '[') + std::string(100000, ']'), why));
}
