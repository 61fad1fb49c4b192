// A fresh Game on the virtual clock with a fixed seed and no drawing, for tests.
#pragma once
#include <memory>

#include "game/game.h"
#include "platform/engine.h"

namespace grimtrail::testing {

struct TestEngine {
    Log log{false};
    std::unique_ptr<Engine> engine;

    explicit TestEngine(ContentArea content = {}) {
        EngineConfig cfg;
        cfg.content = content;
        cfg.assetRoot = GRIMTRAIL_TEST_ASSETS;
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(),
                                          std::make_unique<NullBackend>(), cfg, log);
    }
    // Runs frames until `ms` of game time have passed.
    void advance(double ms) { engine->advance(ms); }
};

struct TestGame : TestEngine {
    std::unique_ptr<Game> game;

    explicit TestGame(uint64_t seed = 1, DeviceConfig device = {}, ContentArea content = {})
        : TestEngine(content) {
        GameOptions o;
        o.seed = seed;
        o.device = device;
        game = std::make_unique<Game>(*engine, o);
    }
};

}  // namespace grimtrail::testing
