// A saved game of arbitrary content, picked up with "continue": the first byte picks the mode,
// the rest is the mode's save file. Loading it and playing on for a few seconds must never
// crash, and the board it gives must keep its standing rules. The assets are those named by
// GRIMTRAIL_ASSETS when set (the game plays on without them, as it must).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/game.h"
#include "game/run-report.h"
#include "persistence/game-save.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "presentation/effect-generator.h"
#include "presentation/game-scene.h"
#include "presentation/swipe-audio.h"

using namespace grimtrail;

namespace {

struct Plain : Scene {};

const std::string& documents() {
    static const std::string dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "grimtrail-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int mode = data[0] % 4;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(documents(), ec))
        std::filesystem::remove_all(e.path(), ec);
    {
        std::ofstream out(documents() + "/" + GameSave::gameFileName(mode) + ".json",
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }

    Log log(false);
    EngineConfig config;
    if (const char* assets = std::getenv("GRIMTRAIL_ASSETS")) config.assetRoot = assets;
    Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(), config, log);
    GameOptions options;
    options.documentsDir = documents();
    auto game = std::make_unique<Game>(engine, options);
    RunWatch watch(*game);
    game->swipeAudio->init();
    game->effectGenerator->init();
    Game& g = *game;
    engine.stage().registerScene(GameScene::kName, [&g] { return std::make_unique<GameScene>(g); });
    engine.stage().registerScene("plain", [] { return std::make_unique<Plain>(); });
    SceneOptions open;
    open.params = {{"mode", mode}, {"continue", true}};
    engine.stage().gotoScene(GameScene::kName, open);
    engine.advance(3000);
    engine.stage().gotoScene("plain");
    engine.advance(100);
    if (watch.invariantViolations() > 0) std::abort();
    game.reset();
    return 0;
}
