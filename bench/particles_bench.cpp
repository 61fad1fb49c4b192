// The particles of a busy game screen: both pumpkin fires, the rain and four bursts at a time
// (a bomb, a piece, an ice cover and a pumpkin fire burst, one fired every half second), one
// frame at a time: the simulation alone, and the drawing with the software renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "game/game.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "presentation/effect-generator.h"
#include "sdl/sdl-backend.h"
#include "sdl/sdl-host.h"

using namespace grimtrail;

namespace {

struct BusyScreen {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Game> game;
    GroupPtr background, board, effects;
    std::vector<std::shared_ptr<ParticleEmitter>> running;
    int64_t frame = 0;

    BusyScreen(Log& log, std::unique_ptr<RenderBackend> backend, const std::string& suffix) {
        EngineConfig cfg;
        cfg.assetRoot = GRIMTRAIL_TEST_ASSETS;
        cfg.imageSuffix = suffix;
        cfg.imageSetScale = suffix.empty() ? 1 : 2;
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(), std::move(backend), cfg,
                                          log);
        game = std::make_unique<Game>(*engine, GameOptions{});
        EffectGenerator& fx = *game->effectGenerator;
        fx.init();
        auto root = engine->newGroup(engine->stage().root().get());
        const auto& c = engine->content();
        root->x = c.contentWidth / 2.0;
        root->y = c.contentHeight / 2.0;
        background = engine->newGroup(root.get());
        board = engine->newGroup(root.get());
        effects = engine->newGroup(root.get());
        const double w = c.viewableContentWidth(), h = c.viewableContentHeight();
        auto rain = fx.createRainEffect();
        rain->y = -h / 2;
        background->insert(rain);
        running.push_back(rain);
        for (double side : {-1.0, 1.0}) {
            auto fire = fx.createPumpkinFireEffect();
            fire->x = side * (w / 2 - 60);
            fire->y = h / 2 - 24;
            board->insert(fire);
            running.push_back(fire);
        }
        for (auto& e : running) e->start();
        // Two seconds in, the rain has reached the bottom and four bursts are alive.
        for (int i = 0; i < 120; ++i) step(false);
    }

    void step(bool draw) {
        // One burst every 30 frames, in turn: four of them overlap.
        if (frame % 30 == 0) {
            EffectGenerator& fx = *game->effectGenerator;
            const double bx = static_cast<double>(frame / 30 % 5) * 40 - 80;
            switch (frame / 30 % 4) {
                case 0:
                    fx.createBombDestroyEffect(bx, 0, effects);
                    break;
                case 1:
                    fx.createPieceDestroyEffect(bx, -60, effects, 1 + frame / 120 % 5);
                    break;
                case 2:
                    fx.createFrozenPieceDestroyEffect(bx, 60, effects);
                    break;
                default:
                    fx.createPumpkinFireBurstEffect(bx, 200, effects);
                    break;
            }
        }
        ++frame;
        engine->runFrame(draw);
    }

    int particles() const {
        int n = 0;
        for (const GroupPtr& g : {background, board, effects}) {
            for (const auto& c : g->children()) {
                if (auto e = std::dynamic_pointer_cast<ParticleEmitter>(c)) n += e->particleCount();
            }
        }
        return n;
    }
};

void BM_ParticlesBusyScreenSimulation(benchmark::State& state) {
    Log log(false);
    BusyScreen s(log, std::make_unique<NullBackend>(), "");
    int64_t particles = 0, frames = 0;
    for (auto _ : state) {
        s.step(false);
        particles += s.particles();
        ++frames;
    }
    state.counters["particles"] = static_cast<double>(particles) / std::max<int64_t>(1, frames);
    state.counters["tickingEmitters"] = static_cast<double>(s.engine->tickerCount());
}
BENCHMARK(BM_ParticlesBusyScreenSimulation)->Unit(benchmark::kMicrosecond);

void BM_ParticlesBusyScreenDrawSoftware(benchmark::State& state) {
    Log log(false);
    SdlHost host(log);
    if (!host.open(true, 720, 1280, 0, 0, "bench")) {
        state.SkipWithError("no software renderer");
        return;
    }
    BusyScreen s(log, host.makeBackend(""), "@2x");
    for (auto _ : state) {
        state.PauseTiming();
        s.step(false);  // the simulation is measured above
        state.ResumeTiming();
        s.engine->draw();
    }
    state.counters["particles"] = s.particles();
    state.counters["drawCalls"] = s.engine->lastDrawCalls();
}
BENCHMARK(BM_ParticlesBusyScreenDrawSoftware)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The same frame with nothing on the stage: what clearing and reading back the frame costs.
void BM_ParticlesEmptyScreenDrawSoftware(benchmark::State& state) {
    Log log(false);
    SdlHost host(log);
    if (!host.open(true, 720, 1280, 0, 0, "bench")) {
        state.SkipWithError("no software renderer");
        return;
    }
    EngineConfig cfg;
    Engine engine(std::make_unique<VirtualClock>(), host.makeBackend(""), cfg, log);
    engine.runFrame(false);
    for (auto _ : state) engine.draw();
}
BENCHMARK(BM_ParticlesEmptyScreenDrawSoftware)->Unit(benchmark::kMicrosecond);

}  // namespace
