// The HUD clock redraws its sector every second of play: a polygon of up to 362 points,
// triangulated when it is made, plus one frame with the sector drawn.
#include <benchmark/benchmark.h>

#include "game/game.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "rules/clock.h"

using namespace grimtrail;

namespace {

void BM_ClockSetTime(benchmark::State& state) {
    Log log(false);
    EngineConfig cfg;
    cfg.assetRoot = GRIMTRAIL_TEST_ASSETS;
    Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(), cfg, log);
    GameOptions o;
    Game game(engine, o);
    auto hud = engine.newGroup(engine.stage().root().get());
    Clock clock(game.engine, *game.boardArt);
    clock.init(hud, 0, 0, nullptr, engine.newRect(nullptr, 0, 0, 56, 56),
               engine.newRect(nullptr, 0, 0, 12, 48), {1, 1, 1, 1}, 0, 0);
    const double elapsed = static_cast<double>(state.range(0));
    for (auto _ : state) {
        clock.setTime(elapsed, 360);
        engine.draw();
    }
    state.counters["points"] = static_cast<double>(clock.arc->vertices().size());
}
BENCHMARK(BM_ClockSetTime)->Arg(1)->Arg(180)->Arg(360)->Unit(benchmark::kMicrosecond);

}  // namespace
