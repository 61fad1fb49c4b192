// Save files of arbitrary content, met by a launch that continues a game. The first byte picks
// the file (its low three bits: 0 to 3 the saved game of that mode, 4 "state-data", 5
// "config-data", 6 "audit-data", 7 "inventory-data"; a table's launch continues mode (byte / 8)
// % 4); the rest is the file. Start-up, a few seconds of play and a suspend must never crash,
// the board must keep its standing rules, and what the game saves must read back as a table.
// The assets are those named by GRIMTRAIL_ASSETS when set (the game plays on without them, as it
// must).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/command-line.h"
#include "game/game.h"
#include "game/run-report.h"
#include "game/startup.h"
#include "persistence/game-save.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/table-store.h"

using namespace grimtrail;

namespace {

const std::string& documents() {
    static const std::string dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "grimtrail-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir;
}

const char* const kTables[] = {"state-data", "config-data", "audit-data", "inventory-data"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int file = data[0] % 8;
    const int mode = file < 4 ? file : (data[0] / 8) % 4;
    const std::string name = file < 4 ? GameSave::gameFileName(mode) : kTables[file - 4];
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(documents(), ec))
        std::filesystem::remove_all(e.path(), ec);
    {
        std::ofstream out(documents() + "/" + name + TableStore::kExtension, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }

    CommandLine cl;
    cl.headless = true;
    cl.mode = mode;
    cl.continueGame = true;
    cl.documents = documents();
    cl.seedGiven = true;
    cl.seed = 1;
    StartupPlan plan;
    std::string error;
    if (!planStartup(cl, plan, error)) std::abort();
    Log log(false);
    EngineConfig config;
    config.content = plan.content;
    if (const char* assets = std::getenv("GRIMTRAIL_ASSETS")) config.assetRoot = assets;
    Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(), config, log);
    std::unique_ptr<RunWatch> watch;
    auto game = startGame(engine, cl, plan, [&watch](Game& g, uint64_t) {
        watch = std::make_unique<RunWatch>(g);
        return FirstScene{};
    });
    if (!game || !watch) std::abort();
    engine.advance(4000);
    onSuspend(*game);
    engine.advance(100);
    if (watch->invariantViolations() > 0) std::abort();
    game.reset();

    // Whatever the game wrote over the input is a table again.
    auto written =
        readTextFile(documents() + "/" + GameSave::gameFileName(mode) + TableStore::kExtension,
                     TableStore::kMaxFileBytes);
    if (written && !TableStore::parse(*written, &error)) std::abort();
    return 0;
}
