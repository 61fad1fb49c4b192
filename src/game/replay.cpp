/*
 * Records a launch as a session of a log and plays such logs again to check them. The recorder
 * hooks the engine's input, stamps each event with the frame count, and after every frame adds the
 * frame's time; flush seals the session with a summary and a hash of the save tables. playReplay
 * restores the log's first tables into a scratch folder and runs its sessions there in order, each
 * on the files the one before it left. It hands over events before the frame they were stamped
 * with, and refuses at the first difference in version, hash, summary or board rules.
 */
#include "game/replay.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "game/game.h"
#include "game/run-report.h"
#include "game/startup.h"
#include "persistence/game-save.h"
#include "platform/engine.h"
#include "platform/later-assets.h"
#include "platform/render.h"
#include "platform/table-store.h"
#include "rules/game-session.h"
#include "rules/level-manager.h"
#include "rules/modes/game-mode.h"
#include "rules/score-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "services/world-leaderboard.h"

#ifndef GRIMTRAIL_VERSION
#error "the build names its version"
#endif

namespace grimtrail {

namespace {

// Roughly what an event and a run of frames add to the written log.
constexpr size_t kEventBytes = 40, kFrameRunBytes = 16;

// The fields of a summary that a replay reproduces: everything the run reports about the game.
bool sameSummary(const nlohmann::json& a, const nlohmann::json& b, std::string& difference) {
    // Here a is the replay and b the log. A missing key counts as null, so it equals a null on the
    // other side. The first key that differs ends the search: scores of 1200 and 1250 give "score
    // 1200, the log says 1250". Broken board rules are not compared here; playReplay refuses them
    // by itself.
    for (const char* key : {"mode", "level", "score", "levelsCompleted", "gameOver",
                            "remainingTime", "frames", "seed"}) {
        const auto ia = a.find(key), ib = b.find(key);
        const nlohmann::json va = ia == a.end() ? nlohmann::json() : *ia;
        const nlohmann::json vb = ib == b.end() ? nlohmann::json() : *ib;
        if (va != vb) {
            difference = std::string(key) + " " + va.dump() + ", the log says " + vb.dump();
            return false;
        }
    }
    return true;
}

// A folder of its own under the system's temporary folder, removed with what is in it.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        // mkdtemp writes the folder's real name over the X's, so the pattern has to be a
        // modifiable string. When it fails, path stays empty, which playReplay checks before it
        // uses the folder.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "grimtrail-replay-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        // The error code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const char* gameVersion() {
    return GRIMTRAIL_VERSION;
}

uint64_t playerSeed(const std::string& player, uint64_t nonce) {
    // An FNV-1a hash of the name's bytes; the multiplication is meant to wrap. An empty name
    // leaves h at its starting value, so the seed then depends on the nonce alone.
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : player) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    // splitmix64's finaliser over the two, so that nearby nonces give unrelated seeds.
    uint64_t z = h ^ (nonce * 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // Clearing the top bit leaves 63 bits, so the seed also fits a signed 64-bit number.
    return (z ^ (z >> 31)) & 0x7FFFFFFFFFFFFFFFull;
}

std::string formatLocalTime(int year, int month, int day, int hour, int min, int sec) {
    char out[32];
    // The zero padding keeps the width fixed: 5 March 2024, 7:04:09 becomes 2024-03-05T07:04:09,
    // 19 characters.
    std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, min,
                  sec);
    return out;
}

// ---- recording ----

ReplayRecorder::ReplayRecorder(Game& game, const CommandLine& cl, uint64_t seed,
                               nlohmann::json startTables, std::string player, uint64_t nonce)
    : game_(game), store_(std::make_unique<TableStore>(game.tableStore->directory(), game.log)) {
    // Hashed first, because startTables may be moved into the log further down.
    const std::string startHash = tablesHash(startTables);
    // A game saved by the previous launch goes on in the same log, when that launch's log ends
    // where these save files are and its game was not over.
    if (auto stored = store_->load(GameSave::REPLAY_LOG_FILE)) {
        std::string error;
        auto previous = replayLogFromJson(*stored, error);
        if (!previous) {
            game_.log.line("replay log: the previous one is not used: " + error);
        } else {
            const ReplaySession& last = previous->sessions.back();
            const size_t size = stored->dump().size();
            // The log is continued only if its last session ended at exactly these tables, was
            // recorded whole and left its game unfinished; a summary without "gameOver" counts as
            // over. It must also be below the session limit and under half the byte budget, which
            // leaves this launch at least the other half to record in.
            chained_ = last.endHash == startHash && last.complete &&
                       last.summary.value("gameOver", true) == false &&
                       previous->sessions.size() < kMaxReplaySessions &&
                       size < kReplayLogBudgetBytes / 2;
            if (chained_) {
                log_ = std::move(*previous);
                bytes_ = size;
            }
        }
    }
    if (!chained_) {
        // Only a new log takes the tables of this launch. A continued one keeps its own, since a
        // replay starts at its first session.
        log_.startTables = std::move(startTables);
        bytes_ = log_.startTables.dump().size();
    }
    ReplaySession s;
    s.version = gameVersion();
    s.seed = seed;
    s.player = std::move(player);
    s.nonce = nonce;
    s.device = cl.device;
    s.screenWidth = cl.screenWidth;
    s.screenHeight = cl.screenHeight;
    s.imageSet = cl.imageSet;
    // --autoplay alone opens Time Attack, as start-up does; the replay has no bot to ask.
    s.mode = cl.mode >= 0 ? cl.mode : cl.autoplay ? LevelManager::GAME_MODE_TIME_ATTACK : -1;
    s.continueGame = cl.continueGame;
    s.thunder = cl.thunder;
    s.localTime = cl.localTime;
    // The page's splash shortened the game's: a replay's splash is shortened as much.
    s.splashShownMs = static_cast<int>(laterAssets().splashShownMs);
    // Both hashes start out equal, as nothing has been saved yet; flush replaces endHash.
    s.startHash = startHash;
    s.endHash = startHash;
    log_.sessions.push_back(std::move(s));

    Input& input = game_.engine.input();
    // The hooks hold this recorder, so it must stay in place until its destructor takes them off
    // again. They set no frame number, as add stamps it.
    input.onQueueTouch = [this](TouchPhase phase, double x, double y, int id) {
        ReplayEvent e;
        e.kind = ReplayEvent::Kind::touch;
        e.phase = phase;
        e.x = x;
        e.y = y;
        e.id = id;
        add(std::move(e));
    };
    input.onQueueKey = [this](const std::string& name, const std::string& phase) {
        ReplayEvent e;
        e.kind = ReplayEvent::Kind::key;
        e.keyName = name;
        e.keyPhase = phase;
        add(std::move(e));
    };
    // Only notes the save, which can come in the middle of a frame; afterFrame writes the log once
    // that frame is in it.
    if (game_.GameData) game_.GameData->onGameTableSaved = [this] { tablesSaved_ = true; };
}

// Takes off the callbacks that point at this object. It writes nothing, so whatever was recorded
// since the last flush is lost unless flush is called first.
ReplayRecorder::~ReplayRecorder() {
    Input& input = game_.engine.input();
    input.onQueueTouch = nullptr;
    input.onQueueKey = nullptr;
    if (game_.GameData) game_.GameData->onGameTableSaved = nullptr;
}

void ReplayRecorder::add(ReplayEvent e) {
    if (!recording_) return;
    // A full log stops recording for good and marks the session incomplete. playReplay refuses
    // such a session, and the next launch will not continue it.
    if (bytes_ + kEventBytes > kReplayLogBudgetBytes) {
        recording_ = false;
        session().complete = false;
        game_.log.line("replay log: full; the rest of this run is not recorded");
        return;
    }
    // An estimate rather than a measured size: serializing the log for every touch would be slow.
    // Key names are added because their length varies.
    bytes_ += kEventBytes + (e.kind == ReplayEvent::Kind::key ? e.keyName.size() : 0);
    // The stamp is the number of frames run so far: an event that comes after 10 frames gets 10,
    // and the replay delivers it just before its frame of index 10.
    e.frame = game_.engine.frameCount();
    session().events.push_back(std::move(e));
}

void ReplayRecorder::afterFrame() {
    if (recording_) {
        // addFrame need not add a run for each frame, so the size estimate grows only when the
        // number of runs did.
        const size_t runs = session().frameRuns.size();
        // lastFrameTime_ starts one frame before zero, so a first frame at time 0 is recorded as a
        // step of UNITS_PER_FRAME.
        session().addFrame(lastFrameTime_, game_.engine.frameTime());
        lastFrameTime_ = game_.engine.frameTime();
        if (session().frameRuns.size() != runs) bytes_ += kFrameRunBytes;
        if (bytes_ > kReplayLogBudgetBytes) {
            recording_ = false;
            session().complete = false;
            game_.log.line("replay log: full; the rest of this run is not recorded");
        }
    }
    // A game just over: the log of a finished game is kept at once.
    const bool over = game_.session && game_.session->gameOver;
    // Acts on the change to over, not on the state, so a game that stays over for many frames is
    // counted and sent once.
    if (over && !wasGameOver_) {
        ++log_.games;
        flush();
        // A log cut short is still written by flush, but not kept as a finished game or sent,
        // because playReplay would refuse it.
        if (session().complete) {
            store_->saveSerialized(GameSave::FINISHED_GAME_FILE, replayLogText(log_));
            if (game_.worldLeaderboard && game_.worldLeaderboard->configured())
                game_.worldLeaderboard->enqueue(replayLogToJson(log_));
        }
    } else if (tablesSaved_ && recording_) {
        // The frame is recorded whole by now, so the log ends exactly where the save does.
        flush();
    }
    // Falls back to false once the session is gone or a new game runs, so the next game's end
    // counts again.
    wasGameOver_ = over;
}

// Only records the event; the log itself is written by a later flush.
void ReplayRecorder::suspend() {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::suspend;
    add(std::move(e));
}

// Kept in the log, though a replay does nothing on it: the recorded frame times already carry the
// timing.
void ReplayRecorder::resume() {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::resume;
    add(std::move(e));
}

void ReplayRecorder::hostSaved() {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::save;
    add(std::move(e));
}

void ReplayRecorder::quit() {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::quit;
    add(std::move(e));
}

// Call it after the game has saved: endHash describes the save tables as they are now, and the
// next launch continues this log only if it finds the same ones. The hash and summary must be set
// before the log is turned into text. Without a summary callback the session keeps the summary it
// had.
void ReplayRecorder::flush() {
    tablesSaved_ = false;
    if (summary) session().summary = summary();
    session().endHash = tablesHash(GameSave::gameTables(*store_, gameModeNumbers()));
    store_->saveSerialized(GameSave::REPLAY_LOG_FILE, replayLogText(log_));
}

// ---- playing ----

ReplayResult playReplay(const ReplayLog& log, const ReplayOptions& options) {
    ReplayResult result;
    Log quiet(false);
    Log& out = options.log ? *options.log : quiet;
    // Returns a copy of the result, so the frames, summary and scores gathered before the refusal
    // stay in it.
    auto refuse = [&](const std::string& why) {
        result.ok = false;
        result.problem = why;
        return result;
    };
    // One folder serves all sessions, so each finds the saves the one before it left. Declared
    // before the store, it is removed after the store is gone.
    ScratchFolder documents;
    if (documents.path.empty()) return refuse("no temporary folder for the replay's save files");
    TableStore store(documents.path, out);
    GameSave::restoreGameTables(store, log.startTables, gameModeNumbers());

    // Kept outside the loop: startScore belongs to the first game of the whole log, not of each
    // session.
    bool gameSeen = false;
    for (size_t n = 0; n < log.sessions.size(); ++n) {
        const ReplaySession& s = log.sessions[n];
        const std::string at = "session " + std::to_string(n + 1) + ": ";
        if (s.version != gameVersion())
            return refuse(at + "recorded by version " + s.version + ", this is " + gameVersion());
        if (!s.complete) return refuse(at + "the log was cut short when it grew too large");
        // Taken before the game starts, since starting or playing it may change the tables.
        const std::string startHash = tablesHash(GameSave::gameTables(store, gameModeNumbers()));
        if (startHash != s.startHash)
            return refuse(at + "starts from other save files than the previous session left");

        CommandLine cl;
        cl.headless = true;
        cl.device = s.device;
        cl.screenWidth = s.screenWidth;
        cl.screenHeight = s.screenHeight;
        cl.imageSet = s.imageSet;
        cl.seed = s.seed;
        cl.seedGiven = true;
        cl.mode = s.mode;
        cl.continueGame = s.continueGame;
        cl.thunder = s.thunder;
        cl.localTime = s.localTime;
        laterAssets().splashShownMs = s.splashShownMs;
        cl.documents = documents.path;
        cl.assets = options.assets;
        // A replay sends nothing anywhere, whatever the settings say.
        cl.leaderboardServer = "";
        StartupPlan plan;
        std::string error;
        if (!planStartup(cl, plan, error)) return refuse(at + error);
        EngineConfig ec;
        ec.content = plan.content;
        ec.assetRoot = options.assets;
        ec.imageSuffix = plan.imageSuffix;
        ec.imageSetScale = plan.imageSetScale;
        std::unique_ptr<RenderBackend> backend =
            options.backend ? options.backend(plan) : std::make_unique<NullBackend>();
        // The clock gets the recorded frame times, so timers and animations see the same steps as
        // in the live run.
        Engine engine(std::make_unique<PlaybackClock>(s.frameTimes()), std::move(backend), ec, out);
        // Declared before game, so it is destroyed after it: the game's step hook points into the
        // watch.
        std::unique_ptr<RunWatch> watch;
        // The watch is made inside the start-up callback. If that never runs, watch stays null and
        // the check below refuses.
        auto game = startGame(engine, cl, plan, [&watch](Game& g, uint64_t) {
            watch = std::make_unique<RunWatch>(g);
            return FirstScene{};
        });
        if (!game || !watch) return refuse(at + "the game did not start");

        const int64_t frames = s.frameCount();
        size_t next = 0;
        // Hands over the events stamped with this frame, in recorded order, and goes on from where
        // the last call stopped. With stamps 0, 0 and 3, the call for frame 0 delivers two, those
        // for 1 and 2 none, and that for 3 the last. It relies on the stamps never going down, as
        // the recorder writes them.
        auto deliver = [&](int64_t frame) {
            for (; next < s.events.size() && s.events[next].frame == frame; ++next) {
                const ReplayEvent& e = s.events[next];
                switch (e.kind) {
                    case ReplayEvent::Kind::touch:
                        engine.input().queueTouch(e.phase, e.x, e.y, e.id);
                        break;
                    case ReplayEvent::Kind::key:
                        engine.input().queueKey(e.keyName, e.keyPhase);
                        break;
                    case ReplayEvent::Kind::suspend:
                        onSuspend(*game);
                        break;
                    case ReplayEvent::Kind::resume:
                        break;
                    case ReplayEvent::Kind::quit:
                        onQuit(*game);
                        break;
                    case ReplayEvent::Kind::save:
                        // Repeats a save the host made between frames, which hostSaved recorded;
                        // without it the save files could differ from the live ones.
                        if (game->swipeEngine) game->swipeEngine->saveGame();
                        break;
                }
            }
        };
        // Counted as the recorder counts them, after each frame.
        bool wasOver = false;
        for (int64_t f = 0; f < frames; ++f) {
            deliver(f);
            engine.runFrame(false);
            if (!gameSeen && game->gameBoard && game->session) {
                gameSeen = true;
                result.startScore = game->session->scoreManager.getScore();
            }
            const bool over = game->session && game->session->gameOver;
            // gamesOver adds up over all sessions, while wasOver starts at false in each, just as
            // every launch has a new recorder.
            if (over && !wasOver) ++result.gamesOver;
            wasOver = over;
        }
        // Events that came after the last frame carry the full count: with 100 frames the loop
        // delivers 0 to 99, and a quit stamped 100 is handled here with no frame after it. The
        // summary and hash are compared only after that, since quitting may save.
        deliver(frames);
        result.frames += frames;
        result.summary = watch->summary();
        std::string difference;
        if (!sameSummary(result.summary, s.summary, difference))
            return refuse(at + "the replay ends with " + difference);
        // Refused even if the live run broke the same rules and its summary matches.
        if (watch->invariantViolations() > 0) return refuse(at + "the board broke its rules");
        if (tablesHash(GameSave::gameTables(store, gameModeNumbers())) != s.endHash)
            return refuse(at + "the replay leaves other save files than the live game did");
        game.reset();
    }
    // Logs from before games were counted say nothing of it.
    if (log.games > 0 && result.gamesOver != log.games)
        return refuse("the replay ends " + std::to_string(result.gamesOver) +
                      " game(s), the log says " + std::to_string(log.games));
    result.ok = true;
    return result;
}

}  // namespace grimtrail
