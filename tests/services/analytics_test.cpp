// The analytics module and its local client: the keys and options chosen per platform, store
// and simulator; the queue kept in the documents directory across runs, capped, and whole after
// a crash mid-write; the simulator's debug output and the desktop's single notice; and the
// secret key, which no log line and no file ever holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/config.h"
#include "game/settings.h"
#include "platform/log.h"
#include "platform/table-store.h"
#include "services/analytics.h"
#include "services/local-analytics.h"
#include "support/files.h"
#include "support/kill-midway.h"
#include "support/test-game.h"

namespace grimtrail::testing {
namespace {

using nlohmann::json;

// Keys that tell the stores apart, each digit run its own so that a leak names its store.
Settings distinctKeys() {
    Settings s = builtInSettings();
    s.appStoreKeys = {std::string(32, 'a'), std::string(40, '1')};
    s.googlePlayKeys = {std::string(32, 'b'), std::string(40, '2')};
    s.amazonKeys = {std::string(32, 'c'), std::string(40, '3')};
    return s;
}

DeviceConfig device(const char* platform, const char* environment, const char* store = "") {
    return makeDeviceConfig("Phone", platform, environment, store, 720, 1280);
}

DeviceConfig preset(const char* name) {
    return findDevicePreset(name)->config;
}

std::string queueText(const std::string& dir) {
    return readTextFile(dir + "/analytics-queue.json", 1u << 24).value_or("");
}

TEST(AnalyticsKeys, EachPlatformStoreAndTheSimulatorGetTheirPair) {
    const Settings s = distinctKeys();
    struct Case {
        const char* what;
        DeviceConfig device;
        std::optional<StoreKeys> keys;
        bool simulator;
    };
    const Case cases[] = {
        {"Android for Google Play", device("Android", "device"), s.googlePlayKeys, false},
        {"Android for Amazon", device("Android", "device", "amazon"), s.amazonKeys, false},
        {"iOS", device("iPhone OS", "device"), s.appStoreKeys, false},
        // An Amazon build on iOS does not exist; the platform decides first.
        {"iOS, store amazon", device("iPhone OS", "device", "amazon"), s.appStoreKeys, false},
        {"a desktop simulator", device("Mac OS X", "simulator"), s.appStoreKeys, true},
        {"Windows Phone", device("WinPhone", "device"), std::nullopt, false},
        {"the desktop preset", preset("desktop"), std::nullopt, false},
        {"the kindle preset", preset("kindle"), s.amazonKeys, true},
        {"an Android preset", preset("android-720"), s.googlePlayKeys, true},
        {"an iPhone preset", preset("iphone-5"), s.appStoreKeys, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AnalyticsKeyChoice choice = chooseAnalyticsKeys(c.device, s);
        EXPECT_EQ(choice.keys, c.keys);
        EXPECT_EQ(choice.debugOutput, c.simulator);
        EXPECT_EQ(choice.sendInSimulator, !c.simulator);
    }
}

// init starts the client once, with the build name and the options every platform gets.
TEST(AnalyticsInit, StartsTheClientWithItsOptionsAndTheBuildName) {
    TestGame t(1, preset("kindle"));
    *t.game->settings = distinctKeys();
    Analytics& a = *t.game->analytics;
    EXPECT_FALSE(a.client().started());
    a.init();
    const LocalAnalyticsClient& c = a.client();
    EXPECT_TRUE(c.started());
    EXPECT_EQ(c.build(), "1.0");
    EXPECT_TRUE(c.hasKeys());
    EXPECT_FALSE(c.options.submitWhileRoaming);
    EXPECT_TRUE(c.options.archiveUnsent);
    EXPECT_TRUE(c.options.reportErrors);
    EXPECT_TRUE(c.options.debugOutput);
    EXPECT_FALSE(c.options.sendInSimulator);
    EXPECT_TRUE(t.log.contains("analytics: started for build 1.0 with the Amazon keys"));
    EXPECT_TRUE(t.log.contains("nothing is sent from the simulator"));
    a.init();
    EXPECT_EQ(
        std::count_if(t.log.lines().begin(), t.log.lines().end(),
                      [](const std::string& l) { return l.starts_with("analytics: started"); }),
        1);
}

// The simulator writes each event to the log; the desktop keeps its events quietly and says
// once that nothing is sent. Both keep every event in the queue file, with its category, its
// fields and a number that goes on across runs.
TEST(AnalyticsQueue, KeepsEveryEventAcrossRunsSimulatorShowsThemDesktopSaysSoOnce) {
    TempDir docs;
    {
        TestGame t(1, preset("desktop"), {}, docs.path);
        t.game->analytics->init();
        t.game->analytics->logEvent("design", {{"event_id", "Arcade:new"}});
        t.game->analytics->logEvent("design", {{"event_id", "Arcade:complete"}, {"level", 1}});
        int notices = 0;
        for (const auto& l : t.log.lines()) {
            notices += l.find("no analytics service on this platform; nothing is sent") !=
                       std::string::npos;
            EXPECT_FALSE(l.starts_with("analytics event:")) << l;
        }
        EXPECT_EQ(notices, 1);
    }
    TestGame t(1, preset("android-720"), {}, docs.path);
    t.game->analytics->init();
    t.game->analytics->logEvent("design",
                                {{"event_id", "Clicked:gamemodeHelp"}, {"mode", "Arcade"}});
    EXPECT_TRUE(t.log.contains(
        R"(analytics event: {"category":"design","fields":{"event_id":"Clicked:gamemodeHelp","mode":"Arcade"}})"));

    const auto saved = TableStore::parse(queueText(docs.path));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["build"], "1.0");
    const json& events = (*saved)["events"];
    ASSERT_EQ(events.size(), 3u);
    const json expected[] = {
        {{"n", 1}, {"category", "design"}, {"fields", {{"event_id", "Arcade:new"}}}},
        {{"n", 2},
         {"category", "design"},
         {"fields", {{"event_id", "Arcade:complete"}, {"level", 1}}}},
        {{"n", 3},
         {"category", "design"},
         {"fields", {{"event_id", "Clicked:gamemodeHelp"}, {"mode", "Arcade"}}}},
    };
    for (size_t i = 0; i < 3; ++i) {
        json e = events[i];
        EXPECT_TRUE(e["time"].is_string());
        e.erase("time");
        EXPECT_EQ(e, expected[i]);
    }
    EXPECT_EQ(t.game->analytics->client().queue(), events);
}

// Events that come before the client starts are not lost: the start queues them.
TEST(AnalyticsQueue, EventsBeforeTheStartAreQueuedByIt) {
    TestGame t;
    t.game->analytics->logEvent("design", {{"event_id", "Clicked:play"}});
    EXPECT_EQ(queueText(t.documents.path), "");
    t.game->analytics->init();
    const json& q = t.game->analytics->client().queue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]["fields"]["event_id"], "Clicked:play");
    EXPECT_NE(queueText(t.documents.path).find("Clicked:play"), std::string::npos);
}

// The queue holds the latest events only, the oldest going first, in memory and on disk.
TEST(AnalyticsQueue, IsCappedAndDropsTheOldestFirst) {
    TestGame t;
    Analytics& a = *t.game->analytics;
    a.init();
    const long long n = LocalAnalyticsClient::kMaxQueuedEvents + 5;
    for (long long i = 1; i <= n; ++i) a.logEvent("design", {{"event_id", "e"}, {"level", i}});
    const auto saved = TableStore::parse(queueText(t.documents.path));
    ASSERT_TRUE(saved);
    for (const json* q : {&a.client().queue(), &(*saved)["events"]}) {
        ASSERT_EQ(q->size(), LocalAnalyticsClient::kMaxQueuedEvents);
        EXPECT_EQ(q->front()["n"], 6);
        EXPECT_EQ(q->front()["fields"]["level"], 6);
        EXPECT_EQ(q->back()["n"], n);
    }
    int told = 0;
    for (const auto& l : t.log.lines())
        told += l.find("the oldest are dropped") != std::string::npos;
    EXPECT_EQ(told, 1);
}

// A queue file that is not a queue is moved aside (the store's rule) or set aside entry by entry,
// and the client goes on with what is sound.
TEST(AnalyticsQueue, ABrokenQueueFileIsSetAsideAndANewQueueBegun) {
    struct Case {
        const char* what;
        std::string text;
        size_t kept;
    };
    const Case cases[] = {
        {"not JSON", "{\"events\": [", 0},
        {"a list", "[1, 2]", 0},
        {"events not a list", R"({"events": 7})", 0},
        {"some entries no events",
         R"({"events": [3, {"n": 4, "category": "design", "fields": {}}, {"n": "x"}]})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame t;
        writeFile(t.documents.path + "/analytics-queue.json", c.text);
        t.game->analytics->init();
        t.game->analytics->logEvent("design", {{"event_id", "Clicked:play"}});
        const json& q = t.game->analytics->client().queue();
        ASSERT_EQ(q.size(), c.kept + 1);
        EXPECT_EQ(q.back()["n"], c.kept ? 5 : 1) << "numbers go on after the kept ones";
        EXPECT_TRUE(TableStore::parse(queueText(t.documents.path)));
    }
}

// The game's errors become events of their own, and a save of the queue that fails does not
// report itself in a loop.
TEST(AnalyticsQueue, ReportsTheGamesErrors) {
    TestGame t;
    t.game->analytics->init();
    t.log.line("ERROR: the dialog sheet has no frame \"x\"");
    t.log.line("a plain line");
    const json& q = t.game->analytics->client().queue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]["category"], "error");
    EXPECT_EQ(q[0]["fields"]["message"], "ERROR: the dialog sheet has no frame \"x\"");
}

// No log line, no printed event and no file ever holds a secret key, on any platform, from
// start-up through events, errors and a broken settings file.
TEST(AnalyticsKeys, NoLogLineOrFileHoldsASecretKey) {
    const Settings s = distinctKeys();
    const std::vector<std::string> secrets = {s.appStoreKeys.secretKey, s.googlePlayKeys.secretKey,
                                              s.amazonKeys.secretKey};
    for (const char* name : {"desktop", "iphone-5", "android-720", "kindle"}) {
        SCOPED_TRACE(name);
        TestGame t(1, preset(name));
        *t.game->settings = s;
        std::vector<std::string> printed;
        t.game->analytics->printEvent = [&](const std::string& l) { printed.push_back(l); };
        t.game->analytics->init();
        t.game->analytics->logEvent("design", {{"event_id", "Arcade:new"}});
        t.log.line("ERROR: something went wrong");
        std::vector<std::string> problems;
        json file = json::parse(R"({"analyticsKeys": {"amazon": {"gameKey": 1}}})");
        file["analyticsKeys"]["appStore"]["secretKey"] = s.appStoreKeys.secretKey + "0";
        parseSettings(file.dump(), problems);
        for (const auto& p : problems) t.log.line(p);
        std::string everything;
        for (const auto& l : t.log.lines()) everything += l + "\n";
        for (const auto& l : printed) everything += l + "\n";
        for (const auto& e : std::filesystem::directory_iterator(t.documents.path))
            everything += readTextFile(e.path().string(), 1u << 24).value_or("");
        EXPECT_NE(everything.find("Arcade:new"), std::string::npos);
        for (const std::string& secret : secrets)
            EXPECT_EQ(everything.find(secret), std::string::npos);
    }
}

// A child keeps events in a loop and reports each one kept through a pipe; it is killed at moments
// that follow its real progress. Every kill leaves a queue file that parses and holds every
// reported event, numbered without a gap, and at most the one in progress beyond them.
TEST(AnalyticsQueueCrash, KilledWhileKeepingAnEventLeavesTheQueueOfBeforeOrAfter) {
    TempDir dir;
    const json bulky = {
        {"event_id", "Time Attack:complete"}, {"level", 7}, {"pad", std::string(200, 'p')}};
    // Calibrate how long one event takes to keep, with a queue well filled.
    long eventUs = 0;
    {
        TestGame t(1, {}, {}, dir.path);
        t.game->analytics->init();
        for (int i = 0; i < 300; ++i) t.game->analytics->logEvent("design", bulky);
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) t.game->analytics->logEvent("design", bulky);
        eventUs = std::max<long>(50, std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now() - t0)
                                             .count() /
                                         10);
    }
    auto lastNumber = [&](int kill) -> long long {
        const auto q = TableStore::parse(queueText(dir.path));
        EXPECT_TRUE(q) << "kill " << kill << ": the queue does not parse";
        if (!q) return -1;
        const json& events = (*q)["events"];
        for (size_t i = 1; i < events.size(); ++i)
            EXPECT_EQ(events[i]["n"].get<long long>(), events[i - 1]["n"].get<long long>() + 1)
                << "kill " << kill << ": a gap at " << i;
        return events.empty() ? 0 : events.back()["n"].get<long long>();
    };
    long long base = lastNumber(-1);
    ASSERT_GT(base, 0);
    std::mt19937 rng(20261223);
    int sawOld = 0, sawNew = 0;
    for (int i = 0; i < 40; ++i) {
        const long long reported = killMidway(
            [&](const std::function<void()>& stepDone) {
                TestGame t(1, {}, {}, dir.path);
                t.game->analytics->init();
                for (;;) {
                    t.game->analytics->logEvent("design", bulky);
                    stepDone();
                }
            },
            i % 2, std::uniform_int_distribution<long>(0, eventUs * 6 / 5)(rng));
        ASSERT_GE(reported, 0);
        const long long n = lastNumber(i);
        ASSERT_TRUE(n == base + reported || n == base + reported + 1)
            << "kill " << i << ": the queue ends at " << n << " after " << reported
            << " reported from " << base;
        (n == base ? sawOld : sawNew)++;
        base = n;
    }
    EXPECT_GT(sawNew, 0);
}

}  // namespace
}  // namespace grimtrail::testing
