// The game as a client of the real leaderboard server on 127.0.0.1: a finished game is queued,
// sent and ranked; played offline it waits in its queue for a later launch; a launch killed
// while its send is on the way keeps the game; and the leaderboard screen shows the world's
// scores beside the local ones, or says that it is offline.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/utils.h"
#include "game/settings.h"
#include "net/http-module-loader.h"
#include "persistence/game-save.h"
#include "persistence/replay-log.h"
#include "platform/log.h"
#include "platform/stage.h"
#include "platform/table-store.h"
#include "platform/widgets.h"
#include "rules/modes/game-mode.h"
#include "screens/leaderboard-screen.h"
#include "screens/modal.h"
#include "services/sgs.h"
#include "services/world-leaderboard.h"
#include "support/display-find.h"
#include "support/files.h"
#include "support/program.h"
#include "support/server-process.h"
#include "support/test-game.h"

using namespace grimtrail;
using namespace grimtrail::testing;

namespace {

// Nothing listens here: the port is closed on every machine the tests run on.
const std::string kNoServer = "http://127.0.0.1:1";

nlohmann::json readJson(const std::string& path) {
    return nlohmann::json::parse(slurp(path), nullptr, false);
}

size_t queuedGames(const std::string& documents) {
    const auto q = readJson(documents + "/score-queue.json");
    return q.is_object() && q.contains("games") ? q["games"].size() : 0;
}

std::string playerOf(const std::string& documents) {
    const auto p = readJson(documents + "/player-data.json");
    return p.is_object() ? p.value("id", "") : "";
}

// Plays a Score Panic game to its game over, the bot for 20 s and then the countdown, with the
// second launch sending to `server`; what that launch printed.
ProgramRun playToGameOver(const std::string& documents, const std::string& server) {
    const std::string suspend = documents + "/suspend.jsonl";
    writeFile(suspend, "{\"t\":20000,\"type\":\"suspend\"}\n");
    const ProgramRun first =
        runProgram({"--headless", "--autoplay", "--mode", "2", "--run-for", "21000", "--script",
                    suspend, "--documents", documents, "--leaderboard-server", ""});
    EXPECT_EQ(first.exitCode, 0) << first.output;
    const ProgramRun second =
        runProgram({"--headless", "--mode", "2", "--continue", "--run-for", "150000", "--documents",
                    documents, "--leaderboard-server", server});
    EXPECT_EQ(second.exitCode, 0) << second.output;
    return second;
}

// The player's best ranked score in a mode, once the server's replay has judged the game.
nlohmann::json rankedBest(Server& server, int mode, const std::string& player) {
    auto c = server.client();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto r =
            c.Get(("/v1/best?mode=" + std::to_string(mode) + "&player=" + player).c_str());
        if (r && r->status == 200) return nlohmann::json::parse(r->body, nullptr, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

}  // namespace

TEST(Client, SendsAFinishedGameThatTheServerRanks) {
    TempDir dir, documents;
    Server server(dir.path + "/scores.sqlite");
    ASSERT_GT(server.port(), 0) << server.log();
    const ProgramRun run = playToGameOver(documents.path, server.url());
    EXPECT_EQ(run.linesWith("leaderboard: the game of mode 2").size() >= 2, true) << run.output;
    EXPECT_FALSE(run.linesWith("is queued").empty()) << run.output;
    ASSERT_FALSE(run.linesWith("was sent, the server's game").empty()) << run.output;
    EXPECT_EQ(queuedGames(documents.path), 0u) << "the queue is empty once the server took it";

    const auto summary =
        readJson(documents.path + "/finished-game.json")["sessions"].back()["summary"];
    const auto best = rankedBest(server, 2, playerOf(documents.path));
    ASSERT_TRUE(best.is_object()) << server.log();
    EXPECT_EQ(best["score"], summary["score"]);
    EXPECT_EQ(best["rank"], 1);
    EXPECT_EQ(best["name"], readJson(documents.path + "/player-data.json")["name"]);
}

// Offline, the game waits in its queue; a launch killed while its send waits for the server's
// answer keeps it; the next launch that reaches the server sends it, and it is ranked.
TEST(Client, AGamePlayedOfflineWaitsAndSurvivesAKillMidSend) {
    TempDir dir, documents;
    const ProgramRun offline = playToGameOver(documents.path, kNoServer);
    EXPECT_FALSE(offline.linesWith("leaderboard: offline").empty()) << offline.output;
    EXPECT_FALSE(offline.linesWith("is kept for later").empty()) << offline.output;
    ASSERT_EQ(queuedGames(documents.path), 1u) << offline.output;

    Server server(dir.path + "/scores.sqlite");
    ASSERT_GT(server.port(), 0) << server.log();
    // A server that takes the connection and never answers: the send is on its way when the
    // game is killed.
    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    const ProgramRun killed = killAtLine({"--headless", "--run-for", "1000000000", "--documents",
                                          documents.path, "--leaderboard-server", server.url()},
                                         "leaderboard: sending the game of mode 2");
    ::kill(server.pid(), SIGCONT);
    EXPECT_EQ(killed.signal, SIGKILL) << killed.output;
    EXPECT_EQ(queuedGames(documents.path), 1u) << killed.output;

    const ProgramRun later = runProgram({"--headless", "--run-for", "2000", "--documents",
                                         documents.path, "--leaderboard-server", server.url()});
    EXPECT_EQ(later.exitCode, 0) << later.output;
    EXPECT_FALSE(later.linesWith("was sent, the server's game").empty()) << later.output;
    EXPECT_EQ(queuedGames(documents.path), 0u) << later.output;
    EXPECT_TRUE(rankedBest(server, 2, playerOf(documents.path)).is_object()) << server.log();
}

// A saved game is the player's file: a log that picks up a saved game no session of it played
// (an edited score, or a log thrown away) brings points no replay saw earned, and is refused
// with that reason, while the same game with its whole log is ranked (the test above).
TEST(Client, AGameContinuedFromASavedGameNoLogShowsIsRefused) {
    TempDir dir, documents;
    const std::string suspend = documents.path + "/suspend.jsonl";
    writeFile(suspend, "{\"t\":20000,\"type\":\"suspend\"}\n");
    const ProgramRun first =
        runProgram({"--headless", "--autoplay", "--mode", "2", "--run-for", "21000", "--script",
                    suspend, "--documents", documents.path, "--leaderboard-server", ""});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(::unlink((documents.path + "/replay-log.json").c_str()), 0);

    Server server(dir.path + "/scores.sqlite");
    ASSERT_GT(server.port(), 0) << server.log();
    const ProgramRun second =
        runProgram({"--headless", "--mode", "2", "--continue", "--run-for", "150000", "--documents",
                    documents.path, "--leaderboard-server", server.url()});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    ASSERT_FALSE(second.linesWith("was sent, the server's game").empty()) << second.output;

    auto c = server.client();
    nlohmann::json state;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto r = c.Get("/v1/scores/1");
        state = r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
        if (state.value("status", "") == "ranked" || state.value("status", "") == "refused") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(state.value("status", ""), "refused") << state.dump() << server.log();
    EXPECT_NE(state.value("reason", "").find("starts from a saved game of"), std::string::npos)
        << state.dump();
    // The game is judged by now: the player has no best to show.
    const auto best = c.Get(("/v1/best?mode=2&player=" + playerOf(documents.path)).c_str());
    ASSERT_TRUE(best);
    EXPECT_EQ(best->status, 404) << best->body;
}

// Retry plays the next game in the same launch, on the same seed and nonce: every game over
// still sends a log of its own, and the server ranks each one instead of taking the second for
// the first sent again.
TEST(Client, EveryGameOfOneLaunchIsRankedRetriesIncluded) {
    TempDir dir, documents;
    Server server(dir.path + "/scores.sqlite", {"--player-limit", "1000"});
    ASSERT_GT(server.port(), 0) << server.log();
    // The bot's first Time Attack ends somewhere between about 380 and 500 s of play, by the
    // seed the launch draws for its player (30 launches: 5 to 21 game overs by 520 s, and as
    // few as none by 440 s); Retry then reloads the level and its game ends again within
    // seconds.
    const ProgramRun run =
        runProgram({"--headless", "--autoplay", "--mode", "3", "--run-for", "520000", "--documents",
                    documents.path, "--leaderboard-server", server.url()},
                   300);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const size_t games = run.linesWith("is queued").size();
    ASSERT_GE(games, 2u) << run.output;
    EXPECT_GE(games, run.linesWith("bot: game over").size()) << run.output;
    // What the run had no time to send goes with the next launches, as many as a loaded machine
    // needs. A send the client gave up on may have reached the server, which answers the resend
    // with "already has": that is the same game, so it is the server's list below that shows
    // each game was taken as its own.
    const auto sendDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (queuedGames(documents.path) > 0 && std::chrono::steady_clock::now() < sendDeadline) {
        const ProgramRun later = runProgram({"--headless", "--run-for", "2000", "--documents",
                                             documents.path, "--leaderboard-server", server.url()});
        ASSERT_EQ(later.exitCode, 0) << later.output;
    }
    ASSERT_EQ(queuedGames(documents.path), 0u);

    auto c = server.client();
    for (size_t id = 1; id <= games; ++id) {
        SCOPED_TRACE("game " + std::to_string(id));
        nlohmann::json state;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto r = c.Get("/v1/scores/" + std::to_string(id));
            state = r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
            if (state.value("status", "") == "ranked" || state.value("status", "") == "refused")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(state.value("status", ""), "ranked") << state.dump() << server.log();
    }
    EXPECT_EQ(c.Get("/v1/scores/" + std::to_string(games + 1))->status, 404)
        << "one submission per game over";
}

// A launch killed in the middle of a level, with no suspend and no quit, leaves its log as far
// as its save files: the game continued by the next launch is still one log, of both launches,
// that replays to its score and is ranked. The game is killed between two of its saves (the log
// follows each save within its frame, and a kill inside those milliseconds is not this test's).
TEST(Client, AGameKilledMidLevelAndContinuedIsStillRanked) {
    TempDir dir, documents;
    const std::vector<std::string> args = {GRIMTRAIL_TEST_BINARY,
                                           "--assets",
                                           GRIMTRAIL_TEST_ASSETS,
                                           "--headless",
                                           "--autoplay",
                                           "--mode",
                                           "2",
                                           "--run-for",
                                           "1000000000",
                                           "--documents",
                                           documents.path,
                                           "--leaderboard-server",
                                           ""};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // Stopped now and then, and killed once the log on disk ends where the save files are, in
    // the second level or later.
    Log quiet(false);
    bool killed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!killed && std::chrono::steady_clock::now() < deadline &&
           ::waitpid(pid, nullptr, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(pid, SIGSTOP);
        TableStore disk(documents.path, quiet);
        const auto log = readJson(documents.path + "/replay-log.json");
        if (log.is_object() && log.contains("sessions") && !log["sessions"].empty()) {
            const auto& last = log["sessions"].back();
            const auto& summary = last["summary"];
            if (summary.value("level", 0) >= 2 && summary.value("gameOver", true) == false &&
                last.value("endHash", "") ==
                    tablesHash(GameSave::gameTables(disk, gameModeNumbers()))) {
                ::kill(pid, SIGKILL);
                killed = true;
            }
        }
        if (!killed) ::kill(pid, SIGCONT);
    }
    if (!killed) ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ASSERT_TRUE(killed) << "the log on disk never caught up with the save files";

    Server server(dir.path + "/scores.sqlite");
    ASSERT_GT(server.port(), 0) << server.log();
    const ProgramRun continued =
        runProgram({"--headless", "--mode", "2", "--continue", "--run-for", "150000", "--documents",
                    documents.path, "--leaderboard-server", server.url()});
    ASSERT_EQ(continued.exitCode, 0) << continued.output;

    const std::string finished = documents.path + "/finished-game.json";
    const auto log = readJson(finished);
    ASSERT_TRUE(log.is_object()) << continued.output;
    ASSERT_EQ(log["sessions"].size(), 2u) << "the continued game goes on in the killed one's log";
    EXPECT_EQ(log["sessions"][1]["startHash"], log["sessions"][0]["endHash"]);
    const auto summary = log["sessions"].back()["summary"];
    EXPECT_EQ(summary["gameOver"], true);

    const ProgramRun replayed = runProgram({"--headless", "--replay", finished}, 300);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    const auto best = rankedBest(server, 2, playerOf(documents.path));
    ASSERT_TRUE(best.is_object()) << server.log();
    EXPECT_EQ(best["score"], summary["score"]);
}

namespace {

// A game of the test process whose world leaderboard talks to `url` for real.
struct ConnectedGame : TestGame {
    explicit ConnectedGame(const std::string& url) {
        Game& g = *game;
        engine->stage().registerScene(ModalHost::kName,
                                      [&g] { return std::make_unique<ModalHost>(g); });
        g.sgs->init();
        g.worldLeaderboard->configure(url);
        g.worldLeaderboard->connect(transport(url));
    }
    // The program's own transport, from the module the build made.
    static std::unique_ptr<HttpTransport> transport(const std::string& url) {
        std::string error;
        auto t = loadHttpTransport(GRIMTRAIL_HTTP_MODULE_PATH, url, error);
        EXPECT_TRUE(t) << error;
        return t;
    }
    // Runs frames until the world leaderboard has answers for every mode (or is offline).
    bool settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const WorldLeaderboard& w = *game->worldLeaderboard;
        while (std::chrono::steady_clock::now() < deadline) {
            advance(20);
            bool all = true;
            for (int m = 0; m < 4; ++m) all = all && w.board(m).loaded;
            if (w.status() == WorldLeaderboard::Status::offline || all) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    LeaderboardScreen* openScreen() {
        game->sgs->showLeaderboard();
        advance(400);
        auto* host = dynamic_cast<ModalHost*>(engine->stage().overlay());
        return host ? dynamic_cast<LeaderboardScreen*>(host->handler) : nullptr;
    }
};

std::vector<std::string> textsNamed(const DisplayObjectPtr& o, const std::string& name) {
    std::vector<std::string> out;
    if (!o) return out;
    if (auto t = std::dynamic_pointer_cast<TextObject>(o); t && t->name == name)
        out.push_back(t->text());
    if (auto g = std::dynamic_pointer_cast<GroupObject>(o))
        for (const auto& c : g->children())
            for (auto& s : textsNamed(c, name)) out.push_back(s);
    return out;
}

}  // namespace

TEST(Client, TheLeaderboardScreenShowsTheWorldBesideTheLocalScoresOrSaysItIsOffline) {
    TempDir dir, documents;
    Server server(dir.path + "/scores.sqlite");
    ASSERT_GT(server.port(), 0) << server.log();
    playToGameOver(documents.path, server.url());
    const std::string player = playerOf(documents.path);
    const auto best = rankedBest(server, 2, player);
    ASSERT_TRUE(best.is_object()) << server.log();

    {
        // The same player on this test's game, with two scores of its own on the device.
        ConnectedGame t(server.url());
        std::filesystem::copy_file(documents.path + "/player-data.json",
                                   t.documents.path + "/player-data.json",
                                   std::filesystem::copy_options::overwrite_existing);
        t.game->worldLeaderboard->configure(server.url());
        t.game->worldLeaderboard->connect(ConnectedGame::transport(server.url()));
        t.game->sgs->submitScore(t.game->sgs->getLeaderboardId(2), 1234);
        t.game->sgs->submitScore(t.game->sgs->getLeaderboardId(0), 99);
        ASSERT_TRUE(t.settle());
        ASSERT_EQ(t.game->worldLeaderboard->status(), WorldLeaderboard::Status::online);
        LeaderboardScreen* screen = t.openScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(t.settle());
        t.advance(100);
        const DisplayObjectPtr list = screen->scrollView;
        EXPECT_EQ(textsNamed(list, "world-name"),
                  std::vector<std::string>{best["name"].get<std::string>()});
        EXPECT_EQ(textsNamed(list, "player-rank")[2],
                  "Your rank: 1 (" + Utils::commaText(best["score"].dump()) + ")");
        EXPECT_EQ(textsNamed(list, "player-rank")[0], LeaderboardScreen::kNotRanked);
        EXPECT_EQ(textsNamed(list, "score"), (std::vector<std::string>{"99", "1,234"}));
        EXPECT_TRUE(textsNamed(list, "offline").empty());
    }
    {
        ConnectedGame t(kNoServer);
        ASSERT_TRUE(t.settle());
        LeaderboardScreen* screen = t.openScreen();
        ASSERT_NE(screen, nullptr);
        t.advance(100);
        const DisplayObjectPtr list = screen->scrollView;
        EXPECT_EQ(textsNamed(list, "offline"),
                  std::vector<std::string>{LeaderboardScreen::kOffline});
        EXPECT_TRUE(textsNamed(list, "world-name").empty());
        EXPECT_EQ(textsNamed(list, "no-scores").size(), 4u) << "the local tables stay";
    }
}
