// grimtrail-server: the shared leaderboard. One stateless process over HTTP and JSON; any
// number of copies can share one database. A submitted game is kept at once and ranked only
// when its replay, in a child process under caps, reaches the claimed score.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/api.h"
#include "server/postgres-store.h"
#include "server/sqlite-store.h"
#include "server/verifier.h"

using namespace grimtrail;
using namespace grimtrail::server;

namespace {

// httplib serves each open connection on a thread of its own for as long as it is kept
// alive: a few hundred clients at once need that many threads, or they queue behind the
// connections that are open.
constexpr size_t kRequestThreads = 256;

// Each line goes out in one fprintf call, and stdio locks the stream for that call, so lines from
// request threads, workers and the stopper don't mix.
void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

const char* const USAGE =
    "usage: grimtrail-server [options]\n"
    "  --bind ADDRESS        the address to listen on (127.0.0.1)\n"
    "  --port N              the port (8642; 0 picks a free one and names it)\n"
    "  --database FILE       the SQLite file (default $XDG_DATA_HOME/grimtrail-server/\n"
    "                        scores.sqlite)\n"
    "  --postgres URL        a PostgreSQL database by its connection URL instead of SQLite\n"
    "  --assets DIR          the game's generated assets, which replays load\n"
    "  --workers N           replays verified at once (2)\n"
    "  --allow-origin URL    a web page origin allowed to call the server (repeatable)\n"
    "  --player-limit N      games a player may submit a minute (10)\n"
    "  --address-limit N     games an address may submit a minute (60)\n"
    "  --replay-cpu S        CPU seconds a replay may use (20)\n";

// These defaults hold when a flag is absent. USAGE repeats the numbers as plain text, so a change
// here needs the same change there. An empty `postgres` selects SQLite.
struct Options {
    std::string bind = "127.0.0.1";
    int port = 8642;
    std::string database;
    std::string postgres;
    std::string assets = GRIMTRAIL_DEFAULT_ASSETS;
    int workers = 2;
    std::set<std::string> origins;
    ApiLimits limits;
    VerifyLimits verify;
};

// A relative XDG_DATA_HOME is ignored. With only HOME=/home/u set, the result is
// /home/u/.local/share/grimtrail-server/scores.sqlite; with neither, the path is relative to the
// working directory.
std::string defaultDatabase() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base = xdg && *xdg == '/' ? std::filesystem::path(xdg)
                                 : home             ? std::filesystem::path(home) / ".local/share"
                                                    : std::filesystem::path(".");
    return (base / "grimtrail-server" / "scores.sqlite").string();
}

// Stops at the first bad argument with the reason in `error`. A repeated flag overrides the
// earlier one, except --allow-origin, which adds to the set.
bool parse(int argc, char** argv, Options& o, std::string& error) {
    // Takes `i` by reference and moves it onto the value, so the loop's own ++i then lands on the
    // next flag.
    auto number = [&](int& i, int lo, int hi, int& out) {
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        // Digits only and at most nine of them, so the largest value, 999999999, fits an int and
        // stoi cannot throw. "-1" and "+5" are refused here too.
        if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos)
            return false;
        // `out` is written before its range is checked, so after a failure the options may hold a
        // value out of range and must not be used.
        out = std::stoi(v);
        return out >= lo && out <= hi;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        int n = 0;
        if (a == "--bind" && i + 1 < argc) {
            o.bind = argv[++i];
        } else if (a == "--port") {
            if (!number(i, 0, 65535, o.port)) return error = "--port wants 0 to 65535", false;
        } else if (a == "--database" && i + 1 < argc) {
            o.database = argv[++i];
        } else if (a == "--postgres" && i + 1 < argc) {
            o.postgres = argv[++i];
        } else if (a == "--assets" && i + 1 < argc) {
            o.assets = argv[++i];
        } else if (a == "--workers") {
            if (!number(i, 1, 64, o.workers)) return error = "--workers wants 1 to 64", false;
        } else if (a == "--allow-origin" && i + 1 < argc) {
            o.origins.insert(argv[++i]);
        } else if (a == "--player-limit") {
            if (!number(i, 1, 100000, o.limits.perPlayerPerMinute))
                return error = "--player-limit wants 1 to 100000", false;
        } else if (a == "--address-limit") {
            if (!number(i, 1, 1000000, o.limits.perAddressPerMinute))
                return error = "--address-limit wants 1 to 1000000", false;
        } else if (a == "--replay-cpu") {
            // Read into a local first, so the replay limit changes only after the range check has
            // passed.
            if (!number(i, 1, 3600, n)) return error = "--replay-cpu wants 1 to 3600", false;
            o.verify.cpuSeconds = n;
        } else {
            // A text option that comes last without its value also ends up here, because its `i +
            // 1 < argc` test fails.
            return error = "unknown or incomplete argument " + a, false;
        }
    }
    if (o.database.empty()) o.database = defaultDatabase();
    return true;
}

int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Resolves the running program through Linux's /proc. An empty string means failure, which main
// treats as fatal.
std::string selfPath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// Every API route ends here. dump() throws on text that is not valid UTF-8, and the exception
// handler set in main then answers instead.
void reply(httplib::Response& res, const Reply& r) {
    res.status = r.status;
    res.set_content(r.body.dump(), "application/json");
}

}  // namespace

int main(int argc, char** argv) {
    // This mode must be tested before parse, which would refuse the flag, and before a store is
    // opened, so a replay process never gets as far as the database or the port.
    if (argc >= 2 && std::string(argv[1]) == "--verify-child") {
        std::string assets;
        if (argc == 4 && std::string(argv[2]) == "--assets") assets = argv[3];
        return runVerifyChild(assets);
    }
    if (argc >= 2 && std::string(argv[1]) == "--help") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    Options o;
    std::string error;
    // Exit code 2 means a bad command line; the startup failures further down give 1.
    if (!parse(argc, argv, o, error)) {
        std::fprintf(stderr, "grimtrail-server: %s\n%s", error.c_str(), USAGE);
        return 2;
    }
    const std::string self = selfPath();
    if (self.empty()) {
        say("grimtrail-server: cannot find its own program for the replays");
        return 1;
    }
    std::unique_ptr<ScoreStore> store;
    if (!o.postgres.empty()) {
        store = PostgresStore::open(o.postgres, error);
        // The URL may hold a password: it is never written anywhere.
        if (store) say("storage: PostgreSQL");
    } else {
        // The error code is not read: if the directory is really unusable, opening the database
        // fails next and reports it. A bare file name has an empty parent, which must not stop the
        // start either.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(o.database).parent_path(), ec);
        store = SqliteStore::open(o.database, error);
        if (store) say("storage: SQLite " + o.database);
    }
    if (!store) {
        say("grimtrail-server: " + error);
        return 1;
    }

    // Signals go to one thread that stops the server; a write to a replay that died early
    // fails instead of ending the server.
    ::signal(SIGPIPE, SIG_IGN);
    // Blocked before any worker, request or stopper thread starts, because new threads inherit the
    // mask. A thread without it could receive SIGTERM and end the whole process by the default
    // action.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Api api(*store, o.limits, unixNow);
    // The mutex guards no data: the queue of games is in the store, and `wake` only shortens a
    // worker's wait. `stopping` is atomic because several threads read and write it.
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::atomic<bool> stopping{false};

    httplib::Server http;
    http.new_task_queue = [] { return new httplib::ThreadPool(kRequestThreads); };
    http.set_payload_max_length(maxRequestBytes());
    // Seconds, then microseconds. A client that stalls would otherwise hold one of the request
    // threads for longer.
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_timeout(5);
    http.set_keep_alive_max_count(1000);
    // The library calls this for error statuses, including those the API sets itself. The test for
    // an empty body keeps the API's own message and fills in only the library's bare errors, such
    // as 413 for a body over the limit.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            const char* why = res.status == 413   ? "the request is too large"
                              : res.status == 404 ? "no such request"
                                                  : "the request cannot be served";
            res.set_content(nlohmann::json{{"error", why}}.dump(), "application/json");
        }
    });
    // Store calls throw when the database fails, and those exceptions arrive here. The detail goes
    // to the log; the client gets a fixed text.
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "unknown";
            try {
                if (ep) std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            say("ERROR: a request failed: " + what);
            res.status = 500;
            res.set_content(nlohmann::json{{"error", "the server could not do that"}}.dump(),
                            "application/json");
        });
    // Only the origins named may call from a web page.
    http.set_post_routing_handler([&o](const httplib::Request& req, httplib::Response& res) {
        // Runs on every response, errors and preflights included, so no route has to set the
        // origin header itself.
        const std::string origin = req.get_header_value("Origin");
        if (!origin.empty() && o.origins.count(origin)) {
            // The header can name just one origin, so the caller's own is echoed after the lookup.
            // Vary keeps a cache from giving that answer to a page of another origin.
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
        }
    });
    // Answers the browser's preflight. An origin not on the list also gets 204, but without the
    // allow headers, so the browser blocks the real request.
    http.Options(R"(/v1/.*)", [&o](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        res.status = 204;
        if (o.origins.count(origin)) {
            res.set_header("Access-Control-Allow-Methods", "GET, POST");
            res.set_header("Access-Control-Allow-Headers", "Content-Type");
            res.set_header("Access-Control-Max-Age", "600");
        }
    });
    // A 202 means the game is already stored as pending, so waking a worker afterwards lets it
    // find the row.
    http.Post("/v1/scores", [&](const httplib::Request& req, httplib::Response& res) {
        const Reply r = api.submit(req.body, req.remote_addr);
        if (r.status == 202) {
            say("game " + r.body["id"].dump() + ": received from " + req.remote_addr);
            wake.notify_one();
        }
        reply(res, r);
    });
    // Eighteen digits always fit in an int64_t, whose maximum has nineteen. A longer or
    // non-numeric ID matches no route and gets the 404 text.
    http.Get(R"(/v1/scores/(\d{1,18}))", [&](const httplib::Request& req, httplib::Response& res) {
        reply(res, api.submission(req.matches[1]));
    });
    http.Get("/v1/top", [&](const httplib::Request& req, httplib::Response& res) {
        reply(res, api.top(req.params));
    });
    http.Get("/v1/around", [&](const httplib::Request& req, httplib::Response& res) {
        reply(res, api.around(req.params));
    });
    http.Get("/v1/best", [&](const httplib::Request& req, httplib::Response& res) {
        reply(res, api.best(req.params));
    });

    // The library listens with a backlog of 5, far too few for many clients connecting at once
    // (each one beyond waits a second for its retry); listening again on the bound socket
    // raises it.
    int listenFd = -1;
    // This callback replaces the library's default socket options, so address reuse is set here;
    // it lets a restart bind while old connections linger. It runs during the bind, once for each
    // address tried, so the last descriptor kept is the one that was bound.
    http.set_socket_options([&listenFd](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenFd = sock;
    });
    // Binding comes before any thread is started, so a failure can simply return; destroying a
    // joinable std::thread would terminate the program.
    int port = o.port;
    if (port == 0) {
        port = http.bind_to_any_port(o.bind.c_str());
        if (port < 0) port = -1;
    } else if (!http.bind_to_port(o.bind.c_str(), port)) {
        port = -1;
    }
    if (port < 0) {
        say("grimtrail-server: cannot listen on " + o.bind + ":" + std::to_string(o.port));
        return 1;
    }

    if (listenFd >= 0) ::listen(listenFd, 1024);

    std::vector<std::thread> workers;
    for (int i = 0; i < o.workers; ++i) {
        // The threads capture main's locals by reference, which is sound because main joins them
        // before it returns. Each handles one game at a time, so their number is the number of
        // replays at once.
        workers.emplace_back([&] {
            while (!stopping) {
                std::optional<PendingGame> game;
                try {
                    // A game counts as abandoned after ten times the wall limit. With a limit of
                    // 30 s, one taken more than 300 s ago is handed out again, well after a live
                    // replay should have ended.
                    game = store->takePending(unixNow(), 10L * o.verify.wallSeconds);
                } catch (const std::exception& e) {
                    say(std::string("ERROR: the store: ") + e.what());
                }
                // A store error also leaves `game` empty, so a failing database is retried after
                // the wait and not in a tight loop.
                if (!game) {
                    std::unique_lock lock(wakeMutex);
                    // The timeout is needed as well as the wake-up: games received by other copies
                    // of the server, and stale ones, send no notification here.
                    wake.wait_for(lock, std::chrono::milliseconds(250));
                    continue;
                }
                const Verdict v = verifyInChild(self, o.assets, *game, o.verify);
                // If the verdict cannot be saved, the row stays 'verifying' and is taken again
                // once it is stale. Catching here keeps the worker alive, since an exception
                // leaving a thread ends the process.
                try {
                    store->finish(game->id, v.ranked, v.reason);
                } catch (const std::exception& e) {
                    say(std::string("ERROR: the store: ") + e.what());
                }
                say("game " + std::to_string(game->id) + ": " +
                    (v.ranked ? "ranked, " + std::to_string(game->score) + " in mode " +
                                    std::to_string(game->mode)
                              : "refused: " + v.reason));
            }
        });
    }
    std::thread stopper([&] {
        int sig = 0;
        // Works because both signals are blocked; sigwait then picks one up as ordinary control
        // flow, where stopping the server and logging are allowed, unlike in a signal handler.
        sigwait(&stopSignals, &sig);
        say("grimtrail-server: stopping");
        stopping = true;
        http.stop();
    });
    say("grimtrail-server: listening on http://" + o.bind + ":" + std::to_string(port));
    if (o.verify.memoryBytes > 0)
        say("replays: " + std::to_string(o.workers) + " at once, " +
            std::to_string(o.verify.cpuSeconds) + " s of CPU and " +
            std::to_string(o.verify.memoryBytes >> 20) + " MiB each");
    // Blocks until http.stop() or a failure of the listener. The port was bound earlier, so
    // clients that connected meanwhile wait in the backlog.
    http.listen_after_bind();
    // Set again because listening can end without a signal, and the workers would then loop
    // forever. A worker in the middle of a replay finishes it before its join returns.
    stopping = true;
    wake.notify_all();
    for (auto& w : workers) w.join();
    // The stopper waits for a signal that may never come once the server stopped otherwise.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // SIGTERM is still blocked, so the signal sent above ends the sigwait and not the process.
    stopper.join();
    return 0;
}
