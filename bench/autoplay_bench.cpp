// The bot playing the real game headless with drawing off, as `--headless --autoplay` does: how
// many milliseconds of game time one millisecond of real time plays, per mode. The figure
// counts everything a frame does in play (touches, paths, refills, flights, particles, sounds,
// saves, dialogs and retries); start-up and the tutorial are played before the timing starts.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "demos/demo-scenes.h"
#include "demos/game-bot.h"
#include "game/command-line.h"
#include "game/game.h"
#include "game/run-report.h"
#include "game/startup.h"
#include "platform/engine.h"

using namespace grimtrail;

namespace {

struct AutoplayRun {
    Log log{false};
    std::string documents;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RunWatch> watch;
    std::unique_ptr<GameBot> bot;
    std::unique_ptr<Game> game;

    explicit AutoplayRun(int mode) {
        // The saves go to memory where it can: every save is flushed to the disk, and that
        // flush is the disk's speed (tens of milliseconds on a busy machine), not the game's.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "grimtrail-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) documents = pattern;
        CommandLine cl;
        cl.headless = true;
        cl.autoplay = true;
        cl.mode = mode;
        cl.seed = 1;
        cl.seedGiven = true;
        cl.documents = documents;
        StartupPlan plan;
        std::string error;
        planStartup(cl, plan, error);
        EngineConfig cfg;
        cfg.content = plan.content;
        cfg.assetRoot = GRIMTRAIL_TEST_ASSETS;
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(),
                                          std::make_unique<NullBackend>(), cfg, log);
        game = startGame(*engine, cl, plan, [&](Game& g, uint64_t seed) {
            watch = std::make_unique<RunWatch>(g);
            bot = makeGameBot(g, cl, seed);
            return registerDemoScenes(g, cl, seed);
        });
    }
    ~AutoplayRun() {
        bot.reset();
        game.reset();
        std::error_code ec;
        if (!documents.empty()) std::filesystem::remove_all(documents, ec);
    }
};

void BM_AutoplayRealGame(benchmark::State& state) {
    AutoplayRun run(static_cast<int>(state.range(0)));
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
