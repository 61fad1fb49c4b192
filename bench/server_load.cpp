// grimtrail-server-load: how many submissions one server process accepts a second, and how long
// each waits, with many clients at once. It starts the server itself on 127.0.0.1 with a fresh
// SQLite file, sends a bounded number of games from each client (distinct players, so that no
// rate limit is reached) and prints one JSON line. Each game is a well-formed log the workers
// then refuse, as they would a forgery: the figure is the server's intake, not the replays.
//   grimtrail-server-load SERVER ASSETS [CLIENTS [GAMES_PER_CLIENT [POSTGRES_URL]]]
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

// Pads the number with zeros to 32 hexadecimal digits, so the 40-byte buffer always has room for
// the terminator. Adding one keeps the first client from getting an id of all zeros: client 0 ends
// in 1, client 15 in 10.
std::string playerId(int n) {
    char id[40];
    std::snprintf(id, sizeof id, "%032x", n + 1);
    return id;
}

// The player stands both beside the log and inside its one session, and the score of 100 is
// likewise repeated in the summary, so change each pair together. The seed also goes into the
// name, which makes every body different.
nlohmann::json game(const std::string& player, int seed) {
    return {{"player", player},
            {"name", "Load " + std::to_string(seed)},
            {"score", 100},
            {"log",
             {{"format", 1},
              {"startTables", nlohmann::json::object()},
              {"sessions",
               {{{"version", "load"},
                 {"seed", seed},
                 {"player", player},
                 {"nonce", 1},
                 {"device", "desktop"},
                 {"mode", 3},
                 {"continue", false},
                 {"thunder", false},
                 {"localTime", "2026-10-31T20:00:00"},
                 {"startHash", "0"},
                 {"endHash", "0"},
                 {"complete", true},
                 {"frames", {{1000, 600}}},
                 {"events", nlohmann::json::array()},
                 {"summary", {{"mode", 3}, {"score", 100}, {"gameOver", true}}}}}}}}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: grimtrail-server-load SERVER ASSETS [CLIENTS [GAMES]]\n");
        return 2;
    }
    const std::string server = argv[1], assets = argv[2];
    // Text that is not a number reads as 0 and is raised to 1. The cap of 1000 on the games below
    // also keeps seeds apart: client 1 ends at 1999 and client 2 starts at 2000.
    const int clients = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 1000) : 200;
    const int games = argc > 4 ? std::clamp(std::atoi(argv[4]), 1, 1000) : 10;
    const std::string postgres = argc > 5 ? argv[5] : "";
    // mkdtemp writes the final name over the X's in place, so this string cannot be const.
    std::string dir = (std::filesystem::temp_directory_path() / "grimtrail-load-XXXXXX").string();
    if (!::mkdtemp(dir.data())) return 1;
    // Taken from the process id so that runs side by side seldom collide: process 4321 gives port
    // 18321.
    const int port = 18000 + static_cast<int>(::getpid() % 2000);
    // The fork must come before any thread starts, because the child still allocates strings
    // before its exec.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string portText = std::to_string(port), db = dir + "/scores.sqlite";
        if (postgres.empty()) {
            ::execl(server.c_str(), server.c_str(), "--port", portText.c_str(), "--database",
                    db.c_str(), "--assets", assets.c_str(), "--address-limit", "1000000",
                    static_cast<char*>(nullptr));
        } else {
            ::execl(server.c_str(), server.c_str(), "--port", portText.c_str(), "--postgres",
                    postgres.c_str(), "--assets", assets.c_str(), "--address-limit", "1000000",
                    static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    httplib::Client probe("127.0.0.1", port);
    // Any HTTP answer ends the wait, whatever its status; 300 tries with 100 ms pauses allow the
    // server about 30 seconds or more to start.
    for (int i = 0; i < 300 && !probe.Get("/v1/top?mode=0"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    // Guards the latencies and both counts while clients run; after the joins they are read
    // without it.
    std::mutex mutex;
    std::vector<double> latencies;
    int accepted = 0, failed = 0;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // The client number is copied because the loop goes on changing it.
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(30, 0);
            for (int g = 0; g < games; ++g) {
                // Built before the clock starts, so that writing the JSON is not counted as
                // waiting.
                const std::string body = game(playerId(c), c * 1000 + g).dump();
                const auto t0 = std::chrono::steady_clock::now();
                const auto r = client.Post("/v1/scores", body, "application/json");
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
                // Taken after the time is measured, so that contention between clients does not
                // lengthen a latency.
                std::lock_guard lock(mutex);
                latencies.push_back(ms);
                (r && r->status == 202 ? accepted : failed)++;
            }
        });
    }
    for (auto& t : threads) t.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    std::error_code ec;
    // Done only once the server has been waited for, since its database may lie in this folder.
    std::filesystem::remove_all(dir, ec);
    std::sort(latencies.begin(), latencies.end());
    // Relies on the sort above and rounds the index down: with 2000 latencies, 0.99 gives index
    // 1979. Failed requests are included.
    auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * (latencies.size() - 1))];
    };
    std::printf("%s\n", nlohmann::json{{"store", postgres.empty() ? "sqlite" : "postgresql"},
                                       {"clients", clients},
                                       {"accepted", accepted},
                                       {"failed", failed},
                                       {"perSecond", accepted / seconds},
                                       {"p50Ms", at(0.5)},
                                       {"p99Ms", at(0.99)}}
                            .dump()
                            .c_str());
    return failed == 0 ? 0 : 1;
}
