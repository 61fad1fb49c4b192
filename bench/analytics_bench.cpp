// Every analytics event rewrites the queue file whole, safely (a temporary file, flushed and
// renamed): the cost of one event with the queue empty, half full and full, where the oldest
// event is dropped as well.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "platform/engine.h"
#include "services/analytics.h"
#include "services/local-analytics.h"

using namespace grimtrail;

namespace {

void BM_AnalyticsLogEvent(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "grimtrail-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        Log log(false);
        EngineConfig cfg;
        cfg.assetRoot = GRIMTRAIL_TEST_ASSETS;
        Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(), cfg, log);
        GameOptions o;
        o.documentsDir = dir;
        Game game(engine, o);
        Analytics& analytics = *game.analytics;
        analytics.init();
        const nlohmann::json fields = {{"event_id", "Time Attack:complete"}, {"level", 7}};
        for (long i = 0; i < state.range(0); ++i) analytics.logEvent("design", fields);
        for (auto _ : state) analytics.logEvent("design", fields);
        state.counters["queued"] = static_cast<double>(analytics.client().queue().size());
        state.counters["fileBytes"] = static_cast<double>(
            std::filesystem::file_size(dir + "/" + LocalAnalyticsClient::QUEUE_TABLE + ".json"));
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_AnalyticsLogEvent)
    ->Arg(0)
    ->Arg(LocalAnalyticsClient::kMaxQueuedEvents / 2)
    ->Arg(LocalAnalyticsClient::kMaxQueuedEvents)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
