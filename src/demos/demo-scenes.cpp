#include "demos/demo-scenes.h"

#include <map>

#include "demos/backgrounds-demo.h"
#include "demos/board-demo.h"
#include "demos/diagnostic-board.h"
#include "demos/effects-demo.h"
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

    // The bot plays the board demo until the game scene exists.
    const bool boardDemo = cl.boardDemo || cl.autoplay;
    if (cl.autoplay && !cl.boardDemo) engine.log().line("autoplay: the bot plays the board demo");
    FirstScene first;
    first.name = boardDemo ? BoardDemoScene::kName : DiagnosticBoardScene::kName;
    if (!cl.scene.empty()) {
        if (demos.count(cl.scene)) {
            first.name = cl.scene;
        } else {
            engine.log().line("WARNING: no scene called " + cl.scene + "; showing the board");
        }
    }
    for (const auto& [name, factory] : demos) engine.stage().registerScene(name, factory);
    if (first.name == BoardDemoScene::kName)
        first.options.params = {{"mode", cl.mode}, {"autoplay", cl.autoplay}, {"seed", seed}};
    return first;
}

}  // namespace grimtrail
