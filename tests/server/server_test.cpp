// The leaderboard server, started for real on 127.0.0.1 with an SQLite file and driven over HTTP:
// a game the bot played is ranked once its replay reaches the claimed score; forged ones are
// refused, each with its reason; bad requests get a 4xx JSON error and change nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "persistence/replay-log.h"
#include "support/files.h"
#include "support/program.h"
#include "support/server-process.h"
#include "support/test-game.h"

using namespace grimtrail;
using namespace grimtrail::testing;

namespace {

// A reply that is not JSON comes back as a discarded value instead of throwing, and a request that
// got no reply at all gives a null value. Neither is an object, so contains("error") is false for
// both.
nlohmann::json body(const httplib::Result& r) {
    return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
}

// A finished game the bot played, with the player who played it.
struct FinishedGame {
    // Stays something other than an object when the finished game's file does not parse, so
    // callers assert is_object() before they use the other fields.
    nlohmann::json log;
    std::string player;
    long long score = 0;
    int mode = 0;
};

// The two launches share nothing but the documents folder: the first leaves the suspended game
// there and the second picks it up with --continue. Each call therefore needs a folder of its own
// to get a separate game.
FinishedGame playToTheEnd(const TempDir& documents) {
    FinishedGame g;
    // The bot plays Score Panic for 20 s and the game is put away; a second launch continues
    // it and lets its countdown run out. The log of the finished game, two sessions long, is
    // kept as it stood at the game over.
    const std::string suspend = documents.path + "/suspend.jsonl";
    writeFile(suspend, "{\"t\":20000,\"type\":\"suspend\"}\n");
    // The run lasts 21000 ms so that the suspend scripted at 20000 ms still falls inside it.
    const ProgramRun first =
        runProgram({"--headless", "--autoplay", "--mode", "2", "--run-for", "21000", "--script",
                    suspend, "--documents", documents.path});
    // GoogleTest's ASSERT macros work only in functions returning void, so a failed launch is
    // recorded here and the helper carries on. The caller's own ASSERTs on the log are what stop
    // the test.
    EXPECT_EQ(first.exitCode, 0) << first.output;
    // No --autoplay here: nobody plays on, and the time left on the countdown passes within the
    // 150000 ms.
    const ProgramRun second = runProgram({"--headless", "--mode", "2", "--continue", "--run-for",
                                          "150000", "--documents", documents.path});
    EXPECT_EQ(second.exitCode, 0) << second.output;
    g.log = nlohmann::json::parse(slurp(documents.path + "/finished-game.json"), nullptr, false);
    const auto player =
        nlohmann::json::parse(slurp(documents.path + "/player-data.json"), nullptr, false);
    if (player.is_object()) g.player = player.value("id", "");
    // is_object() must come first, because indexing a discarded value by key throws. A log without
    // "sessions" gains a null entry there, which counts as empty, so score and mode keep their
    // zeros.
    if (g.log.is_object() && !g.log["sessions"].empty()) {
        // The last session's summary is the one read, since the game ended in that session and not
        // in the one that was put away.
        const auto& summary = g.log["sessions"].back()["summary"];
        g.score = summary.value("score", 0LL);
        g.mode = summary.value("mode", 0);
    }
    return g;
}

// Waits for a submission's verdict.
nlohmann::json verdict(Server& server, long long id) {
    auto c = server.client();
    // The limit holds for one call, not for the whole test. When it passes, the last state seen is
    // returned, so the caller's check fails and prints that state instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    nlohmann::json state;
    while (std::chrono::steady_clock::now() < deadline) {
        state = body(c.Get("/v1/scores/" + std::to_string(id)));
        if (state.value("status", "") == "ranked" || state.value("status", "") == "refused")
            return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return state;
}

// Returns the id to poll with verdict(), or -1 when there was no reply or the reply holds no id,
// as a refusal with 409 may. The default 202 means only that the game was taken in for checking;
// whether it ranks is decided later.
long long submit(Server& server, const nlohmann::json& request, int expectStatus = 202) {
    auto c = server.client();
    const auto r = c.Post("/v1/scores", request.dump(), "application/json");
    EXPECT_TRUE(r);
    // r must not be dereferenced without a reply, and the EXPECT above does not leave the
    // function.
    if (!r) return -1;
    EXPECT_EQ(r->status, expectStatus) << r->body;
    return body(r).value("id", -1LL);
}

}  // namespace

// The order matters. The forgeries go first, while the board is empty, so an empty board
// afterwards proves that none of them got in. The genuine game follows, and its 202 also shows
// that refused submissions with nearly the same log do not make it a duplicate. Only then is it
// sent again for the 409.
TEST(Server, RanksAGenuineGameAndRefusesForgedOnesWithTheirReasons) {
    TempDir dir;
    TempDir documents, otherDocuments;
    const FinishedGame game = playToTheEnd(documents);
    ASSERT_TRUE(game.log.is_object()) << "the bot's game never ended";
    ASSERT_EQ(game.player.size(), 32u);
    // Two of the forgeries need a game by somebody else, hence the second documents folder.
    const FinishedGame other = playToTheEnd(otherDocuments);
    ASSERT_TRUE(other.log.is_object());

    Server server(dir.path + "/scores.sqlite");
    ASSERT_GT(server.port(), 0) << server.log();
    const nlohmann::json genuine = {
        {"player", game.player}, {"name", "Ghost 1234"}, {"score", game.score}, {"log", game.log}};

    // reason is a fragment to be found within the server's answer, not the whole text of it.
    struct Forgery {
        const char* name;
        nlohmann::json request;
        const char* reason;
    };
    std::vector<Forgery> forgeries;
    {
        nlohmann::json r = genuine;
        // The claim and the log's own summary are raised together, so they still agree with each
        // other: a score of 1200 would read 1700 in both places. Only playing the log again can
        // show the difference.
        r["score"] = game.score + 500;
        r["log"]["sessions"].back()["summary"]["score"] = game.score + 500;
        forgeries.push_back({"edited score", r, "score"});
    }
    {
        nlohmann::json r = genuine;
        // Only the first session is altered, the one the bot played. The third element of each
        // matching event moves by 29, so 100 becomes 129, while the claimed score and the summary
        // stay as they were.
        for (auto& e : r["log"]["sessions"][0]["events"])
            if (e[1] == "b" || e[1] == "m" || e[1] == "e") e[2] = e[2].get<double>() + 29;
        forgeries.push_back({"edited touches", r, "the replay ends with"});
    }
    {
        // Another player's game under this player's id and a new name.
        nlohmann::json r = {
            {"player", game.player}, {"name", "Thief"}, {"score", other.score}, {"log", other.log}};
        forgeries.push_back({"another player's log", r, "played by another player"});
        nlohmann::json moved = r;
        // Now the ids in the log match the request, so comparing them finds nothing. The refusal
        // has to come from the seed, which is tied to the player it was drawn for.
        for (auto& s : moved["log"]["sessions"]) s["player"] = game.player;
        forgeries.push_back({"another player's log renamed", moved, "seed was not drawn"});
    }
    {
        nlohmann::json r = genuine;
        for (auto& s : r["log"]["sessions"]) s["version"] = "0.0-old";
        forgeries.push_back({"another version", r, "recorded by version 0.0-old"});
    }
    {
        nlohmann::json r = genuine;
        // Only the claim changes and the log stays genuine, unlike the edited score above. One
        // point too many must be enough for a refusal.
        r["score"] = game.score + 1;
        forgeries.push_back({"claim above the log", r, "the replay scores"});
    }
    // Each forgery is expected to be accepted with 202 and refused only in its verdict. Waiting
    // for that verdict before sending the next keeps a failure under the right trace name.
    for (const auto& f : forgeries) {
        SCOPED_TRACE(f.name);
        const long long id = submit(server, f.request);
        const nlohmann::json v = verdict(server, id);
        EXPECT_EQ(v.value("status", ""), "refused") << v.dump();
        EXPECT_NE(v.value("reason", "").find(f.reason), std::string::npos) << v.dump();
    }
    auto c = server.client();
    EXPECT_TRUE(body(c.Get("/v1/top?mode=" + std::to_string(game.mode)))["scores"].empty());

    const long long id = submit(server, genuine);
    const nlohmann::json v = verdict(server, id);
    ASSERT_EQ(v.value("status", ""), "ranked") << v.dump() << server.log();
    // The same game again is not a second game.
    submit(server, genuine, 409);

    const nlohmann::json top = body(c.Get("/v1/top?mode=" + std::to_string(game.mode)));
    ASSERT_EQ(top["scores"].size(), 1u) << top.dump();
    EXPECT_EQ(top["scores"][0]["score"], game.score);
    EXPECT_EQ(top["scores"][0]["name"], "Ghost 1234");
    EXPECT_EQ(top["scores"][0]["rank"], 1);
    const std::string mine = "mode=" + std::to_string(game.mode) + "&player=" + game.player;
    EXPECT_EQ(body(c.Get("/v1/best?" + mine))["score"], game.score);
    EXPECT_EQ(body(c.Get("/v1/around?" + mine))["rank"], 1);
    // The day asked for is long past, so the game ranked a moment ago must be left out by the day
    // filter.
    const nlohmann::json today =
        body(c.Get("/v1/top?mode=" + std::to_string(game.mode) + "&day=2001-01-01"));
    EXPECT_TRUE(today["scores"].empty()) << today.dump();
    // No player id in the server's log.
    EXPECT_EQ(server.log().find(game.player), std::string::npos);
}

// The limit of two games is tested last, with the same player id that the malformed posts use.
// Both games must still get 202 there, so posts answered with 400 must not use up the allowance.
TEST(Server, BadRequestsGetAJsonErrorAndChangeNothing) {
    TempDir dir;
    Server server(dir.path + "/scores.sqlite", {"--player-limit", "2"});
    ASSERT_GT(server.port(), 0) << server.log();
    auto c = server.client();
    // The parentheses matter: with braces the string would hold two characters, a space and an
    // 'a', instead of 32.
    const std::string player(32, 'a');
    // A log with the expected form but no frames or events. It is complete enough to be accepted
    // with 202 further down, so a bad post built around it fails for the one field that was
    // spoiled. The extra braces after "sessions" make it an array holding one object.
    const nlohmann::json minimal = {{"format", 1},
                                    {"startTables", nlohmann::json::object()},
                                    {"sessions",
                                     {{{"version", "x"},
                                       {"seed", 1},
                                       {"player", player},
                                       {"nonce", 1},
                                       {"device", "desktop"},
                                       {"mode", 0},
                                       {"continue", false},
                                       {"thunder", false},
                                       {"localTime", "2026-10-31T20:00:00"},
                                       {"startHash", "0"},
                                       {"endHash", "0"},
                                       {"complete", true},
                                       {"frames", nlohmann::json::array()},
                                       {"events", nlohmann::json::array()},
                                       {"summary", {{"mode", 0}, {"score", 0}}}}}}};
    const std::pair<std::string, int> posts[] = {
        {"not json", 400},
        {"[1,2]", 400},
        {R"({"player":"zz","name":"a","score":1,"log":{}})", 400},
        {nlohmann::json{{"player", player}, {"name", ""}, {"score", 1}, {"log", minimal}}.dump(),
         400},
        {nlohmann::json{{"player", player}, {"name", "a\nb"}, {"score", 1}, {"log", minimal}}
             .dump(),
         400},
        {nlohmann::json{{"player", player}, {"name", "a"}, {"score", -1}, {"log", minimal}}.dump(),
         400},
        {nlohmann::json{{"player", player}, {"name", "a"}, {"score", 1}, {"log", {{"format", 1}}}}
             .dump(),
         400},
    };
    for (const auto& [text, status] : posts) {
        SCOPED_TRACE(text.substr(0, 80));
        const auto r = c.Post("/v1/scores", text, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, status);
        EXPECT_TRUE(body(r).contains("error")) << r->body;
    }
    // Spaces alone are not JSON either, so getting 413 and not 400 shows that the size is judged
    // before the content.
    const auto huge =
        c.Post("/v1/scores", std::string(kMaxReplayLogBytes + 10000, ' '), "application/json");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413);
    for (const char* get : {"/v1/top", "/v1/top?mode=7", "/v1/top?mode=1&limit=0",
                            "/v1/top?mode=1&day=yesterday", "/v1/best?mode=1&player=../../etc",
                            "/v1/around?mode=1", "/v1/scores/99999", "/v1/nothing"}) {
        SCOPED_TRACE(get);
        const auto r = c.Get(get);
        ASSERT_TRUE(r);
        // The paths mix bad parameters, an id that does not exist and an unknown route, so the
        // check takes in the whole 4xx range instead of one status.
        EXPECT_GE(r->status, 400);
        EXPECT_LT(r->status, 500);
        EXPECT_TRUE(body(r).contains("error")) << r->body;
    }
    // A player may send a few games a minute; the next is refused until the minute is over.
    nlohmann::json request = {{"player", player}, {"name", "a"}, {"score", 0}, {"log", minimal}};
    for (int i = 0; i < 2; ++i) {
        // The seeds 100, 101 and later 200 keep the three games distinct, so the third is refused
        // for the limit and not as a duplicate.
        request["log"]["sessions"][0]["seed"] = 100 + i;
        EXPECT_EQ(c.Post("/v1/scores", request.dump(), "application/json")->status, 202);
    }
    request["log"]["sessions"][0]["seed"] = 200;
    const auto limited = c.Post("/v1/scores", request.dump(), "application/json");
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    EXPECT_TRUE(body(c.Get("/v1/top?mode=0"))["scores"].empty());
}

namespace {

// A throwaway PostgreSQL cluster in a temporary folder, run by an ordinary user (the server
// refuses to run as root), on a free port of 127.0.0.1; stopped with the test.
struct ThrowawayCluster {
    // A non-empty skipped tells why there is no cluster, and the test must look at it before using
    // url, which is filled in only after a successful start.
    std::string bin, data, url, skipped;
    // Members are destroyed after the destructor's body has run, so the cluster is stopped while
    // its folder object still exists.
    TempDir dir;
    bool started = false;

    ThrowawayCluster() {
        std::error_code ec;
        // With the error code, a missing directory yields an empty loop instead of an exception,
        // and bin stays empty. If several versions are installed, the last one visited is used.
        for (const auto& v : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            if (std::filesystem::exists(v.path() / "bin/initdb")) bin = (v.path() / "bin").string();
        }
        if (bin.empty()) {
            skipped = "PostgreSQL is not installed (Debian package postgresql)";
            return;
        }
        std::vector<std::string> as;
        if (::geteuid() == 0) {
            // The folder goes to nobody, who runs the cluster.
            if (::chown(dir.path.c_str(), 65534, 65534) != 0) {
                skipped = "cannot give the cluster's folder to an ordinary user";
                return;
            }
            as = {"/usr/sbin/runuser", "-u", "nobody", "--"};
        }
        data = dir.path + "/data";
        // Each argument is put in single quotes so that the shell passes it on whole, as the -o
        // value with its spaces needs; an argument must therefore contain no single quote. Each
        // run overwrites pg.log, so it holds the output of the latest command.
        auto run = [&](std::vector<std::string> args) {
            args.insert(args.begin(), as.begin(), as.end());
            std::string cmd;
            for (const auto& a : args) cmd += "'" + a + "' ";
            return std::system((cmd + ">" + dir.path + "/pg.log 2>&1").c_str());
        };
        // Gives a port from 20000 to 39999 that depends on the process: pid 45123 leaves 5123,
        // hence port 25123.
        const int port = 20000 + static_cast<int>(::getpid() % 20000);
        // The trust setting asks for no password, which is why the URL below has none, and -U
        // names the user that the URL connects as.
        if (run({bin + "/initdb", "-D", data, "-A", "trust", "-U", "grimtrail"}) != 0) {
            skipped = "initdb failed: " + slurp(dir.path + "/pg.log");
            return;
        }
        // With -w the command returns once the server is ready for connections, so url can be used
        // as soon as the constructor is done. The -k option places the Unix socket in the
        // temporary folder, which the cluster's user can write to.
        if (run({bin + "/pg_ctl", "-D", data, "-w", "-l", data + "/server.log", "-o",
                 "-c listen_addresses=127.0.0.1 -k " + dir.path + " -p " + std::to_string(port),
                 "start"}) != 0) {
            skipped = "pg_ctl start failed: " + slurp(data + "/server.log");
            return;
        }
        // Set only after a successful start, so the destructor does not try to stop a cluster that
        // was never running.
        started = true;
        url = "postgresql://grimtrail@127.0.0.1:" + std::to_string(port) + "/postgres";
        runAs = as;
    }
    ~ThrowawayCluster() {
        if (!started) return;
        std::string cmd;
        for (const auto& a : runAs) cmd += "'" + a + "' ";
        // An immediate stop skips the orderly shutdown, which costs nothing here because the data
        // is thrown away. It runs under the same user as the start, since pg_ctl refuses to run as
        // root.
        cmd += "'" + bin + "/pg_ctl' -D '" + data + "' -m immediate stop >/dev/null 2>&1";
        std::system(cmd.c_str());
    }
    std::vector<std::string> runAs;
};

}  // namespace

TEST(ServerOnPostgres, RanksAGameAndRefusesAForgeryThroughAThrowawayCluster) {
    ThrowawayCluster cluster;
    // The constructor can only note its reason; GTEST_SKIP has to stand in the test's own body to
    // leave the test.
    if (!cluster.skipped.empty()) GTEST_SKIP() << cluster.skipped;
    TempDir documents;
    const FinishedGame game = playToTheEnd(documents);
    ASSERT_TRUE(game.log.is_object());
    Server server("unused", {"--postgres", cluster.url});
    ASSERT_GT(server.port(), 0) << server.log();
    EXPECT_NE(server.log().find("storage: PostgreSQL"), std::string::npos);
    // A connection URL can carry a password, so the log may name the kind of storage but not the
    // URL.
    EXPECT_EQ(server.log().find(cluster.url), std::string::npos);

    nlohmann::json forged = {{"player", game.player},
                             {"name", "Ghost 77"},
                             {"score", game.score + 10},
                             {"log", game.log}};
    const nlohmann::json refused = verdict(server, submit(server, forged));
    EXPECT_EQ(refused.value("status", ""), "refused") << refused.dump();
    EXPECT_NE(refused.value("reason", "").find("the replay scores"), std::string::npos)
        << refused.dump() << server.log();

    // With the claim put right, the same request becomes genuine. It must rank although its log
    // was refused a moment ago, and only the next copy counts as a duplicate.
    forged["score"] = game.score;
    const nlohmann::json ranked = verdict(server, submit(server, forged));
    ASSERT_EQ(ranked.value("status", ""), "ranked") << ranked.dump() << server.log();
    submit(server, forged, 409);
    auto c = server.client();
    const nlohmann::json top = body(c.Get("/v1/top?mode=" + std::to_string(game.mode)));
    ASSERT_EQ(top["scores"].size(), 1u) << top.dump();
    EXPECT_EQ(top["scores"][0]["score"], game.score);
    EXPECT_EQ(body(c.Get("/v1/best?mode=" + std::to_string(game.mode) +
                         "&player=" + game.player))["rank"],
              1);
    // Bad parameters must give 400 with this storage too, not an error from the database.
    EXPECT_EQ(c.Get("/v1/top?mode=1&day=x")->status, 400);
}
