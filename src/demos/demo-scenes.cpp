/*
 * Turns the command line into the scene to open first and, for plain autoplay, a bot. The two
 * functions are made to exclude each other: makeGameBot returns nothing once a demo is asked for,
 * and the board demo gets its autoplay flag through the scene parameters instead.
 */
#include "demos/demo-scenes.h"

#include <map>

#include "demos/backgrounds-demo.h"
#include "demos/board-demo.h"
#include "demos/diagnostic-board.h"
#include "demos/effects-demo.h"
#include "demos/game-bot.h"
#include "game/command-line.h"
#include "game/game.h"
#include "platform/engine.h"

namespace grimtrail {

FirstScene registerDemoScenes(Game& g, const CommandLine& cl, uint64_t seed) {
    Engine& engine = g.engine;
    const std::map<std::string, SceneFactory> demos = {
        {DiagnosticBoardScene::kName, [&g] { return std::make_unique<DiagnosticBoardScene>(g); }},
        {BackgroundsDemoScene::kName, [&g] { return std::make_unique<BackgroundsDemoScene>(g); }},
        {EffectsDemoScene::kName, [&g] { return std::make_unique<EffectsDemoScene>(g); }},
        {BoardDemoScene::kName, [&g] { return std::make_unique<BoardDemoScene>(g); }},
    };

    FirstScene first;
    first.name = cl.boardDemo ? BoardDemoScene::kName : DiagnosticBoardScene::kName;
    // A known scene name wins over the board demo flag. An unknown one leaves the choice made
    // above as it is.
    if (!cl.scene.empty()) {
        if (demos.count(cl.scene)) {
            first.name = cl.scene;
        } else {
            engine.log().line("WARNING: no scene called " + cl.scene + "; showing the board");
        }
    }
    // They go with the game they are made for.
    for (const auto& [name, factory] : demos)
        g.startupRegistrations.push_back(engine.stage().scopedScene(name, factory));
    // Tests the final name, so the board demo gets its parameters whichever option chose it.
    if (first.name == BoardDemoScene::kName)
        first.options.params = {.mode = cl.mode, .autoplay = cl.autoplay, .seed = seed};
    return first;
}

std::unique_ptr<GameBot> makeGameBot(Game& g, const CommandLine& cl, uint64_t seed) {
    // An unknown scene name also means no bot, since the text only has to be non-empty.
    if (!cl.autoplay || cl.boardDemo || !cl.scene.empty()) return nullptr;
    g.log.line("autoplay: the bot plays the game");
    // Its own draws, apart from the game's, so that the bot never changes what the game draws.
    auto bot = std::make_unique<GameBot>(g, seed ^ 0x5DEECE66Dull);
    bot->start();
    return bot;
}

}  // namespace grimtrail
