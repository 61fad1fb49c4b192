// What the leaderboard server pays to verify a game: a ten-minute game the bot played, recorded
// as every launch records, then played again from its log with no window, as a server worker
// does (the worker's child process adds its start, a few milliseconds).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "demos/demo-scenes.h"
#include "demos/game-bot.h"
#include "game/command-line.h"
#include "game/game.h"
#include "game/replay.h"
#include "game/run-report.h"
#include "game/startup.h"
#include "platform/engine.h"

using namespace grimtrail;

namespace {

// Ten minutes of the bot's Time Attack, recorded.
ReplayLog recordTenMinutes() {
    Log log{false};
    std::string pattern =
        (std::filesystem::temp_directory_path() / "grimtrail-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    CommandLine cl;
    cl.headless = true;
    cl.autoplay = true;
    cl.mode = 3;
    cl.seed = 1;
    cl.seedGiven = true;
    cl.documents = pattern;
    cl.localTime = "2026-10-31T20:00:00";
    StartupPlan plan;
    std::string error;
    planStartup(cl, plan, error);
    EngineConfig cfg;
    cfg.content = plan.content;
    cfg.assetRoot = GRIMTRAIL_TEST_ASSETS;
    Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(), cfg, log);
    std::unique_ptr<RunWatch> watch;
    std::unique_ptr<GameBot> bot;
    std::unique_ptr<ReplayRecorder> recorder;
    auto game = startGame(engine, cl, plan, [&](Game& g, uint64_t seed) {
        watch = std::make_unique<RunWatch>(g);
        recorder = std::make_unique<ReplayRecorder>(g, cl, seed, nlohmann::json::object());
        recorder->summary = [&watch] { return watch->summary(); };
        bot = makeGameBot(g, cl, seed);
        return registerDemoScenes(g, cl, seed);
    });
    for (int f = 0; f < 36000; ++f) {
        engine.runFrame(false);
        recorder->afterFrame();
    }
    recorder->flush();
    ReplayLog recorded = recorder->log();
    recorder.reset();
    bot.reset();
    game.reset();
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return recorded;
}

void BM_VerifyTenMinuteGame(benchmark::State& state) {
    const ReplayLog log = recordTenMinutes();
    if (log.sessions.empty()) {
        state.SkipWithError("the game was not recorded");
        return;
    }
    ReplayOptions o;
    o.assets = GRIMTRAIL_TEST_ASSETS;
    for (auto _ : state) {
        const ReplayResult r = playReplay(log, o);
        if (!r.ok) {
            state.SkipWithError(r.problem.c_str());
            return;
        }
    }
    state.counters["frames"] = static_cast<double>(log.sessions[0].frameCount());
    state.counters["events"] = static_cast<double>(log.sessions[0].events.size());
    state.counters["logBytes"] = static_cast<double>(replayLogToJson(log).dump().size());
}
BENCHMARK(BM_VerifyTenMinuteGame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
