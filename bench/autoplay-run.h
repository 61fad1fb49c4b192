// The real game launched headless with the bot playing, as `--headless --autoplay` starts it,
// on the null backend and a virtual clock, for the benchmarks that time play.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "demos/demo-scenes.h"
#include "demos/game-bot.h"
#include "game/command-line.h"
#include "game/game.h"
#include "game/run-report.h"
#include "game/startup.h"
#include "platform/engine.h"
#include "scratch-documents.h"

namespace grimtrail::bench {

struct AutoplayLaunch {
    int mode = 0;
    bool savesInMemory = true;
    std::string localTime;  // empty: the machine's
    // Called once the game is built, before the bot: what else watches the game (a recorder)
    // starts here, so that it sees what the bot's first frame does.
    std::function<void(Game&, const CommandLine&, uint64_t seed)> beforeBot;
};

struct AutoplayRun {
    Log log{false};
    ScratchDocuments documents;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RunWatch> watch;
    std::unique_ptr<GameBot> bot;
    std::unique_ptr<Game> game;

    explicit AutoplayRun(const AutoplayLaunch& launch) : documents(launch.savesInMemory) {
        CommandLine cl;
        cl.headless = true;
        cl.autoplay = true;
        cl.mode = launch.mode;
        cl.seed = 1;
        cl.seedGiven = true;
        cl.documents = documents.path;
        if (!launch.localTime.empty()) cl.localTime = launch.localTime;
        StartupPlan plan;
        std::string error;
        planStartup(cl, plan, error);
        EngineConfig cfg;
        cfg.content = plan.content;
        cfg.assetRoot = GRIMTRAIL_TEST_ASSETS;
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(),
                                          std::make_unique<NullBackend>(), cfg, log);
        game = startGame(*engine, cl, plan, [&](Game& g, uint64_t seed) {
            watch = std::make_unique<RunWatch>(g);
            if (launch.beforeBot) launch.beforeBot(g, cl, seed);
            bot = makeGameBot(g, cl, seed);
            return registerDemoScenes(g, cl, seed);
        });
    }
    ~AutoplayRun() {
        bot.reset();
        game.reset();
    }
    AutoplayRun(const AutoplayRun&) = delete;
    AutoplayRun& operator=(const AutoplayRun&) = delete;
};

}  // namespace grimtrail::bench
