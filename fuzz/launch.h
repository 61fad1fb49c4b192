// A launch of the game on files of the fuzzer's making, shared by the targets that fuzz what is
// read from the documents directory. Each launch starts from a folder holding only the given
// files and plays the paths where saved tables are used later: the menu with the thunder
// power-up on (its daily bonus reads the saved date), a continued game of a mode, a level played
// to its completion (counters, scores, achievements, analytics events), a suspend. It must never
// crash, the board must keep its standing rules, and every table the game writes must read back
// as a table. The assets are those named by GRIMTRAIL_ASSETS when set (the game plays on without
// them, as it must).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "game/command-line.h"
#include "game/game.h"
#include "game/run-report.h"
#include "game/startup.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/table-store.h"
#include "rules/level-manager.h"
#include "scratch.h"
#include "services/sgs.h"

namespace grimtrail::fuzzing {

inline const std::string& documents() {
    return scratch();
}

// Table name to file content.
using Files = std::map<std::string, std::string>;

struct Launch {
    int mode = 0;
    bool throughMenu = false;  // first a launch that shows the menu (the daily bonus)
    bool completeLevel = true;
    bool showServices = false;  // the leaderboards and achievements screens after the level
};

namespace detail {

inline std::unique_ptr<Game> start(Engine& engine, const CommandLine& cl, const StartupPlan& plan,
                                   std::unique_ptr<RunWatch>& watch) {
    auto game = startGame(engine, cl, plan, [&watch](Game& g, uint64_t) {
        watch = std::make_unique<RunWatch>(g);
        return FirstScene{};
    });
    if (!game || !watch) std::abort();
    return game;
}

// Every table file in the folder that the game wrote (it differs from what the fuzzer put there)
// reads back as a table.
inline void checkWritten(const Files& given) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(documents(), ec)) {
        const auto name = e.path().filename().string();
        if (e.path().extension() != TableStore::kExtension || name[0] == '.') continue;
        auto text = readTextFile(e.path().string(), TableStore::kMaxFileBytes);
        if (!text) continue;
        const auto it = given.find(e.path().stem().string());
        if (it != given.end() && it->second == *text) continue;
        if (!TableStore::parse(*text)) std::abort();
    }
}

}  // namespace detail

inline void run(const Files& files, const Launch& launch) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(documents(), ec))
        std::filesystem::remove_all(e.path(), ec);
    for (const auto& [name, bytes] : files) {
        std::ofstream out(documents() + "/" + name + TableStore::kExtension, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    CommandLine cl;
    cl.headless = true;
    cl.documents = documents();
    cl.seedGiven = true;
    cl.seed = 1;
    cl.thunder = true;
    cl.localTime = "2027-01-02T10:00";
    StartupPlan plan;
    std::string error;
    if (!planStartup(cl, plan, error)) std::abort();
    EngineConfig config;
    config.content = plan.content;
    if (const char* assets = std::getenv("GRIMTRAIL_ASSETS")) config.assetRoot = assets;

    if (launch.throughMenu) {
        Log log(false);
        Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(), config,
                      log);
        std::unique_ptr<RunWatch> watch;
        auto game = detail::start(engine, cl, plan, watch);
        engine.advance(4500);  // the menu shows at 3000 ms and gives the bonus once it is in
        onSuspend(*game);
        engine.advance(100);
    }

    cl.mode = launch.mode;
    cl.continueGame = true;
    Log log(false);
    Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(), config, log);
    std::unique_ptr<RunWatch> watch;
    auto game = detail::start(engine, cl, plan, watch);
    engine.advance(4000);  // the board is filled and the level runs
    if (launch.completeLevel) {
        // What meeting the mode's objective does.
        game->levelManager->completeLevel();
        engine.advance(3000);  // the level-up: the board falls away and the next one fills
    }
    if (launch.showServices) {
        game->sgs->showLeaderboard();
        engine.advance(500);
        game->sgs->showAchievements();
        engine.advance(500);
    }
    onSuspend(*game);
    engine.advance(100);
    if (watch->invariantViolations() > 0) std::abort();
    game.reset();
    detail::checkWritten(files);
}

}  // namespace grimtrail::fuzzing
