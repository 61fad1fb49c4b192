// The bot playing the real game headless with drawing off, as `--headless --autoplay` does: how
// many milliseconds of game time one millisecond of real time plays, per mode. The figure
// counts everything a frame does in play (touches, paths, refills, flights, particles, sounds,
// saves, dialogs and retries); start-up and the tutorial are played before the timing starts.
#include <benchmark/benchmark.h>

#include <chrono>

#include "autoplay-run.h"

using namespace grimtrail;

namespace {

void BM_AutoplayRealGame(benchmark::State& state) {
    bench::AutoplayLaunch launch;
    launch.mode = static_cast<int>(state.range(0));
    bench::AutoplayRun run(launch);
    if (!run.game || !run.bot) {
        state.SkipWithError("the game did not start");
        return;
    }
    // Start-up, the tutorial and the mode's help.
    run.engine->advance(30000);
    const double startMs = run.engine->nowMs();
    const auto wallStart = std::chrono::steady_clock::now();
    // One second of game time per iteration.
    for (auto _ : state) {
        for (int f = 0; f < 60; ++f) run.engine->runFrame(false);
    }
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
            .count();
    const double playedMs = run.engine->nowMs() - startMs;
    // Game milliseconds per millisecond of the process's own time, and per millisecond of the
    // wall clock (which a busy machine lengthens).
    state.counters["virtual_per_cpu"] =
        benchmark::Counter(playedMs / 1000.0, benchmark::Counter::kIsRate);
    state.counters["virtual_per_wall"] = wallMs > 0 ? playedMs / wallMs : 0;
    state.counters["levels"] = run.bot->levelReached;
    state.counters["retries"] = run.bot->retries;
    state.counters["swipes"] = run.bot->swipes;
    state.counters["violations"] = static_cast<double>(run.watch->invariantViolations());
}
BENCHMARK(BM_AutoplayRealGame)
    ->ArgName("mode")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace
