#include "game/startup.h"

#include "game/game.h"
#include "platform/engine.h"
#include "screens/board-demo.h"
#include "screens/diagnostic-board.h"

namespace grimtrail {

bool planStartup(const CommandLine& cl, StartupPlan& plan, std::string& error) {
    if (cl.device != "desktop") {
        error = "unknown device " + cl.device;
        return false;
    }
    plan.content = ContentArea{};
    plan.device.aspectRatio =
        static_cast<double>(plan.content.screenHeight) / plan.content.screenWidth;
    plan.imageSuffix = "@2x";
    plan.imageSetScale = 2;
    return true;
}

std::unique_ptr<Game> startGame(Engine& engine, const CommandLine& cl, const StartupPlan& plan) {
    GameOptions o;
    o.seed = cl.seedGiven ? cl.seed : 1;
    o.device = plan.device;
    if (!cl.localTime.empty()) {
        auto t = parseLocalTime(cl.localTime);
        if (!t) {
            engine.log().line("ERROR: --local-time wants YYYY-MM-DDTHH:MM, got " + cl.localTime);
        } else {
            engine.device().setLocalTime(*t, 0);
        }
    }
    auto game = std::make_unique<Game>(engine, o);
    Game& g = *game;
    engine.stage().registerScene(DiagnosticBoardScene::kName,
                                 [&g] { return std::make_unique<DiagnosticBoardScene>(g); });
    engine.stage().registerScene(BoardDemoScene::kName,
                                 [&g] { return std::make_unique<BoardDemoScene>(g); });
    if (cl.boardDemo) {
        SceneOptions demo;
        demo.params = {{"mode", cl.mode}};
        engine.stage().gotoScene(BoardDemoScene::kName, demo);
        return game;
    }
    // Until the splash and the menu exist, the game opens on the board's geometry.
    engine.stage().gotoScene(DiagnosticBoardScene::kName);
    return game;
}

void onSuspend(Game&) {}
void onQuit(Game&) {}

}  // namespace grimtrail
