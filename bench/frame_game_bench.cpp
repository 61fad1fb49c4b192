// The busiest game screen, drawn at 720 x 1280 with the software renderer: the real game
// scene of each mode (its HUD, 49 pieces, both pumpkin fires) with the rain on, and every half
// second the bursts of a seven-piece path and a bomb going off on the board.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <SDL.h>

#include <filesystem>

#include "board/swipe-cell.h"
#include "board/swipe-engine.h"
#include "game/game.h"
#include "game/startup.h"
#include "kiv/timer.h"
#include "platform/engine.h"
#include "presentation/background-manager.h"
#include "presentation/effect-generator.h"
#include "presentation/game-scene.h"
#include "rules/swipe-engine-delegate.h"
#include "scratch-documents.h"
#include "sdl/sdl-backend.h"
#include "sdl/sdl-host.h"

using namespace grimtrail;

namespace {

struct BusyGameScreen {
    bench::ScratchDocuments documents;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Game> game;
    int64_t frame = 0;
    bool ready = false;

    BusyGameScreen(Log& log, SdlHost& host, int mode) {
        CommandLine cl;
        cl.headless = true;
        cl.mode = mode;
        cl.seed = 7;
        cl.seedGiven = true;
        cl.documents = documents.path;
        StartupPlan plan;
        std::string error;
        if (!planStartup(cl, plan, error)) return;
        EngineConfig ec;
        ec.content = plan.content;
        ec.assetRoot = GRIMTRAIL_TEST_ASSETS;
        ec.imageSuffix = plan.imageSuffix;
        ec.imageSetScale = plan.imageSetScale;
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(),
                                          host.makeBackend(GRIMTRAIL_TEST_ASSETS), ec, log);
        game = startGame(*engine, cl, plan, [](Game&, uint64_t) { return FirstScene{}; });
        if (!game) return;
        // A player who has seen the tutorial and the help of every mode: the board plays.
        game->state.isShowGameplayTut = false;
        for (const char* m : {"0", "1", "2", "3"}) game->state.helpShownByMode()[m] = true;
        // Start-up opens the game at one second; the board has filled well before four.
        engine->advance(4000);
        if (!game->gameBoard || !game->swipeEngine->boardEngine()) return;
        game->backgroundManager->enableRain(true);
        // The level's clock stands still, so that no level ends while the frame is measured.
        game->kivtimer->pauseAll();
        // Two seconds on, the rain reaches the bottom and the first bursts are alive.
        for (int i = 0; i < 120; ++i) step(false);
        ready = true;
    }

    void step(bool draw) {
        if (frame % 30 == 0) {
            BoardEngine& board = *game->swipeEngine->boardEngine();
            const auto layer = game->gameBoard->effectsGroup;
            EffectGenerator& fx = *game->effectGenerator;
            // A path of seven down one column and across, then a bomb beside it.
            const int col = static_cast<int>(frame / 30 % 3);
            for (int i = 0; i < 7; ++i) {
                if (auto cell = board.cellAt(i < 4 ? i : 3, i < 4 ? col : col + i - 3)) {
                    const Point p = cell->position();
                    fx.createPieceDestroyEffect(p.x, p.y, layer, 1 + i % 5);
                }
            }
            if (auto cell = board.cellAt(5, 5)) {
                const Point p = cell->position();
                fx.createBombDestroyEffect(p.x, p.y, layer);
            }
        }
        ++frame;
        engine->runFrame(draw);
    }
};

void BM_FrameBusyGameScreenDrawSoftware(benchmark::State& state) {
    Log log(false);
    SdlHost host(log);
    if (!host.open(true, 720, 1280, 0, 0, "bench")) {
        state.SkipWithError("no software renderer");
        return;
    }
    BusyGameScreen s(log, host, static_cast<int>(state.range(0)));
    if (!s.ready) {
        state.SkipWithError("the game scene did not open");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        s.step(false);  // the simulation is not what is measured here
        state.ResumeTiming();
        s.engine->draw();
    }
    state.counters["objects"] = static_cast<double>(s.engine->liveDisplayObjects());
    state.counters["drawCalls"] = s.engine->lastDrawCalls();
}
// Modes 0 to 3: Zombie Strike, Bone Collector, Score Panic, Time Attack.
BENCHMARK(BM_FrameBusyGameScreenDrawSoftware)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
