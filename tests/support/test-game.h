// A fresh Game on the virtual clock with a fixed seed and no drawing, for tests.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/game.h"
#include "platform/engine.h"
#include "rules/game-session.h"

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

// A fresh directory under the system's temporary directory, removed with everything in it.
struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "grimtrail-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

struct TestGame : TestEngine {
    TempDir documents;  // the save files of this game, unless documentsDir is given
    std::unique_ptr<Game> game;

    explicit TestGame(uint64_t seed = 1, DeviceConfig device = {}, ContentArea content = {},
                      std::string documentsDir = {})
        : TestEngine(content) {
        GameOptions o;
        o.seed = seed;
        o.device = device;
        o.documentsDir = documentsDir.empty() ? documents.path : documentsDir;
        game = std::make_unique<Game>(*engine, o);
        // The modules are tested as a game scene drives them: inside a game's session.
        game->beginSession();
    }
};

}  // namespace grimtrail::testing
