// One frame of the engine with 500 display objects and 200 running transitions.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "platform/engine.h"
#include "sdl/sdl-backend.h"
#include "sdl/sdl-host.h"

using namespace grimtrail;

namespace {

// Ten groups of 49 rectangles make 490 shapes, which with the groups themselves come to the 500
// objects. Each group is a grid of seven by seven: i = 48 lands at x 240, y 288.
void populate(Engine& e) {
    auto root = e.stage().root().get();
    for (int g = 0; g < 10; ++g) {
        auto group = e.newGroup(root);
        group->x = 40.0 * g;
        for (int i = 0; i < 49; ++i) {
            auto r = e.newRect(group.get(), (i % 7) * 40.0, (i / 7) * 48.0, 36, 36);
            r->fill = {0.5, 0.3, 0.8, 1};
        }
    }
    // 200 transitions that go on for the whole run, with repeating timers and a listener.
    int n = 0;
    // The cast to GroupObject is unchecked, so the root may hold nothing but the groups made
    // above; call this on a fresh engine.
    for (auto& g : root->children()) {
        for (auto& c : static_cast<GroupObject*>(g.get())->children()) {
            // This leaves only the inner loop: four groups give 196 transitions, the fifth gives
            // 4, and each later group stops at its first child.
            if (n++ >= 200) break;
            TransitionParams p;
            p.x = c->x + 100;
            p.rotation = 360;
            p.alpha = 0.5;
            p.time = 1e9;
            p.transition = Easing::outCubic;
            e.transitions().to(c, p);
        }
    }
    // At 60 frames a second a delay of 10 ms is shorter than a frame, so these timers come due on
    // every one.
    for (int i = 0; i < 20; ++i)
        e.timers().performWithDelay(
            10, [] {}, 0);
    e.addFrameListener([] {});
}

std::unique_ptr<Engine> makeEngine(Log& log, std::unique_ptr<RenderBackend> backend) {
    EngineConfig cfg;
    return std::make_unique<Engine>(std::make_unique<VirtualClock>(), std::move(backend), cfg, log);
}

void BM_FrameUpdate500Objects200Transitions(benchmark::State& state) {
    Log log(false);
    auto e = makeEngine(log, std::make_unique<NullBackend>());
    populate(*e);
    for (auto _ : state) e->runFrame(false);
    state.counters["objects"] = static_cast<double>(e->liveDisplayObjects());
    state.counters["transitions"] = static_cast<double>(e->transitions().liveCount());
}
BENCHMARK(BM_FrameUpdate500Objects200Transitions)->Unit(benchmark::kMicrosecond);

void BM_FrameDraw500ObjectsSoftware(benchmark::State& state) {
    Log log(false);
    // Declared before the engine, the host is destroyed after the engine that takes its backend.
    SdlHost host(log);
    if (!host.open(true, 720, 1280, 0, 0, "bench")) {
        state.SkipWithError("no software renderer");
        return;
    }
    auto e = makeEngine(log, host.makeBackend(""));
    populate(*e);
    // One untimed update comes first; the loop then redraws that same state, since nothing in it
    // runs another frame.
    e->runFrame(false);
    for (auto _ : state) e->draw();
    state.counters["drawCalls"] = e->lastDrawCalls();
}
BENCHMARK(BM_FrameDraw500ObjectsSoftware)->Unit(benchmark::kMicrosecond);

}  // namespace
