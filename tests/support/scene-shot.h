// A game drawn by the real renderer onto a headless surface of a device preset's size, with the
// game scene open in one mode over the gameplay background, for screenshot tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/config.h"
#include "game/game.h"
#include "platform/engine.h"
#include "presentation/background-manager.h"
#include "presentation/color-manager.h"
#include "presentation/effect-generator.h"
#include "presentation/game-scene.h"
#include "rules/level-manager.h"
#include "sdl/sdl-backend.h"
#include "sdl/sdl-host.h"
#include "support/test-game.h"

namespace grimtrail::testing {

struct SceneShot {
    ContentArea content;
    Log log{false};
    SdlHost host{log};
    bool opened = false;  // the surface exists
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Game> game;

    SceneShot(const DevicePreset& preset, int mode, const std::string& documentsDir)
        : content(makeContentArea(preset.config, preset.pixelWidth, preset.pixelHeight)) {
        opened = host.open(true, content.screenWidth, content.screenHeight, 0, 0, "shot");
        if (!opened) return;
        EngineConfig cfg;
        cfg.content = content;
        cfg.assetRoot = GRIMTRAIL_TEST_ASSETS;
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(),
                                          host.makeBackend(GRIMTRAIL_TEST_ASSETS), cfg, log);
        GameOptions o;
        o.device = preset.config;
        o.documentsDir = documentsDir;
        game = std::make_unique<Game>(*engine, o);
        Game& g = *game;
        g.colorManager->init();
        g.effectGenerator->init();
        g.backgroundManager->init();
        g.backgroundManager->loadGameplayBackground();
        engine->stage().registerScene(GameScene::kName,
                                      [&g] { return std::make_unique<GameScene>(g); });
        engine->stage().gotoScene(GameScene::kName, {.params = {.mode = mode}});
    }
    ~SceneShot() {
        if (engine) engine->stage().shutdown();
        game.reset();
    }
    SceneShot(const SceneShot&) = delete;
    SceneShot& operator=(const SceneShot&) = delete;

    GameScene& scene() { return *game->gameBoard; }
};

// Screenshot tests run once per device preset (the parameter). Pictures go to a scratch folder,
// or to DIR with GRIMTRAIL_SHOTS=DIR, kept for a person to look at, as PRESET-WHAT.png.
class PresetScreenShots : public ::testing::TestWithParam<const char*> {
  protected:
    TempDir scratch;
    std::filesystem::path dir;
    std::optional<DevicePreset> preset = findDevicePreset(GetParam());

    void SetUp() override {
        const char* keep = std::getenv("GRIMTRAIL_SHOTS");
        dir = keep ? keep : scratch.path;
        ASSERT_TRUE(preset);
    }
    std::string file(const std::string& what) {
        return (dir / (std::string(GetParam()) + "-" + what + ".png")).string();
    }
};

}  // namespace grimtrail::testing
