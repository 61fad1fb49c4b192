// What the leaderboard server pays to verify a game: a ten-minute game the bot played, recorded
// as every launch records, then played again from its log with no window, as a server worker
// does (the worker's child process adds its start, a few milliseconds).
#include <benchmark/benchmark.h>

#include <memory>

#include "autoplay-run.h"
#include "game/replay.h"

using namespace grimtrail;

namespace {

// Ten minutes of the bot's Time Attack, recorded.
ReplayLog recordTenMinutes() {
    std::unique_ptr<ReplayRecorder> recorder;
    bench::AutoplayLaunch launch;
    launch.mode = 3;
    launch.savesInMemory = false;
    launch.localTime = "2026-10-31T20:00:00";
    launch.beforeBot = [&](Game& g, const CommandLine& cl, uint64_t seed) {
        recorder = std::make_unique<ReplayRecorder>(g, cl, seed, nlohmann::json::object());
    };
    bench::AutoplayRun run(launch);
    if (run.documents.path.empty() || !recorder) return {};
    recorder->summary = [&run] { return run.watch->summary(); };
    for (int f = 0; f < 36000; ++f) {
        run.engine->runFrame(false);
        recorder->afterFrame();
    }
    recorder->flush();
    ReplayLog recorded = recorder->log();
    recorder.reset();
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
