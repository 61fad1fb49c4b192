// The shared leaderboard of grimtrail-server, when the settings name one: every finished game
// is queued in a table of its own and sent when the server answers, and the world's best scores
// of each mode, with this player's rank, are read for the leaderboard screen. A queued game
// leaves the queue only once the server took it (202) or refused it for good (a 4xx that is
// not a "try again"), so offline play, a server down or a kill half-way through a send lose
// nothing. Requests go through an HttpTransport that never blocks a frame; their replies are
// handled each frame on the game's one thread.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/game-save.h"
#include "platform/http.h"
#include "platform/registration.h"

namespace grimtrail {

class Engine;
class Log;

struct WorldScore {
    long long rank = 0;
    std::string name;
    long long score = 0;
};

// One mode's table as the server last told it.
struct WorldBoard {
    bool loaded = false;
    std::vector<WorldScore> top;
    std::optional<long long> playerRank, playerScore;
};

class WorldLeaderboard {
  public:
    enum class Status { none, waiting, online, offline };
    static constexpr int kTopScores = 10;
    // Past this many queued games, or this many bytes of them, the lowest score that is not
    // being sent makes room, with a line: the queue's table stays well inside the store's cap.
    static constexpr size_t kMaxQueuedGames = 20;
    static constexpr size_t kMaxQueuedBytes = 3u << 20;
    // Sent games whose verdict is still asked for.
    static constexpr size_t kMaxSentGames = 50;
    // After a failed send the next try waits this long, doubling up to the most.
    static constexpr double kFirstRetryMs = 5000, kMaxRetryMs = 300000;
    static constexpr double kVerdictCheckMs = 3000;

    WorldLeaderboard(Engine& engine, Log& log, GameSave& saves);
    ~WorldLeaderboard();
    WorldLeaderboard(const WorldLeaderboard&) = delete;
    WorldLeaderboard& operator=(const WorldLeaderboard&) = delete;

    // The server of this run ("" for none): loads the queue and the player.
    void configure(const std::string& server);
    bool configured() const { return !server_.empty(); }
    const std::string& server() const { return server_; }
    // The way to it; null where the build has none or it could not be made (`whyNone` says
    // why), and the leaderboard then stays offline with its games queued.
    void connect(std::unique_ptr<HttpTransport> transport,
                 const std::string& whyNone = "this build has no way to reach it");

    // A game just over: its log (finished-game) is queued and sent as soon as it can be.
    void enqueue(const nlohmann::json& finishedLog);
    // Asks the server for the world's tables again.
    void refresh();
    // At the end of a run: waits up to `ms` for what is on its way, and keeps the answers.
    void finish(double ms);

    Status status() const { return status_; }
    // The table of a mode of the game (gameModeNumbers); an empty one for a number that is none.
    const WorldBoard& board(int mode) const;
    size_t queuedGames() const { return queue_.size(); }
    const PlayerIdentity& player() const { return player_; }
    // Draws a new generated name for the player and saves it; the games sent from now on carry
    // it. The new name.
    std::string renamePlayer();

    // Called on the game's thread whenever what the screen shows has changed.
    std::function<void()> onChange;

  private:
    struct Queued {
        // Tells the entries apart within a run: two games of one launch (a retry) share their
        // first session.
        uint64_t serial = 0;
        int mode = 0;
        long long score = 0;
        nlohmann::json log;
        size_t bytes = 0;
    };
    struct Sent {
        long long id = 0;
        int mode = 0;
        long long score = 0;
    };
    enum class Ask { submit, top, best, verdict };
    struct Asked {
        Ask ask = Ask::top;
        int mode = 0;
        uint64_t serial = 0;
        long long id = 0;
    };

    void frame();
    void loadQueue();
    void saveQueue();
    void makeRoom();
    void sendNext();
    void checkVerdict();
    void request(Asked what, const std::string& method, const std::string& path,
                 std::string body = {});
    void handle(const HttpReply& reply);
    void handleSubmit(const Asked& what, const HttpReply& reply);
    void handleVerdict(const Asked& what, const HttpReply& reply);
    void wentOffline(const std::string& why);
    void wentOnline();
    void changed();
    static std::string describe(int mode, long long score);
    // A mode of the game: one that has a table here.
    bool isMode(long long mode) const;

    Engine& engine_;
    Log& log_;
    GameSave& saves_;
    std::string server_;
    PlayerIdentity player_;
    std::unique_ptr<HttpTransport> transport_;
    Registration frameListener_;
    Status status_ = Status::none;
    std::vector<Queued> queue_;
    std::vector<Sent> sent_;
    // One a mode, made with the leaderboard: the modes of the game are those it sends and asks
    // for.
    std::map<int, WorldBoard> boards_;
    std::map<uint64_t, Asked> asked_;
    uint64_t nextTag_ = 1;
    uint64_t nextSerial_ = 1;
    bool sending_ = false;
    bool checking_ = false;
    double nextTryMs_ = 0, retryMs_ = kFirstRetryMs, nextVerdictMs_ = 0;
};

}  // namespace grimtrail
