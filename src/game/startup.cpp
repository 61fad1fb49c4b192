#include "game/startup.h"

#include "game/app.h"
#include "game/game.h"
#include "persistence/global-tables.h"
#include "persistence/inventory.h"
#include "platform/engine.h"
#include "presentation/backgrounds.h"
#include "presentation/effect-generator.h"
#include "presentation/swipe-audio.h"
#include "services/analytics.h"
#include "services/sgs.h"

namespace grimtrail {

bool planStartup(const CommandLine& cl, StartupPlan& plan, std::string& error) {
    const auto preset = findDevicePreset(cl.device);
    if (!preset) {
        error = "unknown device " + cl.device + "; one of:";
        for (const auto& n : devicePresetNames()) error += " " + n;
        return false;
    }
    plan.device = preset->config;
    plan.content = makeContentArea(plan.device, preset->pixelWidth, preset->pixelHeight);
    const ImageSet set = chooseImageSet(plan.device, preset->pixelWidth, preset->pixelHeight,
                                        {plan.content.contentWidth, plan.content.contentHeight});
    plan.imageSuffix = set.suffix;
    plan.imageSetScale = set.scale;
    return true;
}

std::unique_ptr<Game> startGame(Engine& engine, const CommandLine& cl, const StartupPlan& plan,
                                const SceneSetup& setupScenes) {
    GameOptions o;
    o.seed = cl.seedGiven ? cl.seed : 1;
    o.device = plan.device;
    o.documentsDir = cl.documents;
    if (!cl.localTime.empty()) {
        auto t = parseLocalTime(cl.localTime);
        if (!t) {
            engine.log().line("ERROR: --local-time wants YYYY-MM-DDTHH:MM, got " + cl.localTime);
        } else {
            engine.device().setLocalTime(*t, 0);
        }
    }
    engine.log().line("device " + cl.device + ": " +
                      std::to_string(plan.device.aspectRatio).substr(0, 5) + " aspect, content " +
                      std::to_string(plan.content.contentWidth) + "x" +
                      std::to_string(plan.content.contentHeight) + " on " +
                      std::to_string(plan.content.screenWidth) + "x" +
                      std::to_string(plan.content.screenHeight) + " pixels, image set " +
                      (plan.imageSuffix.empty() ? std::string("base") : plan.imageSuffix));
    auto game = std::make_unique<Game>(engine, o);
    Game& g = *game;
    loadGlobalTables(g);

    // 1000 ms after launch the sound and the services start, on a plain timer that nothing in the
    // game can pause or cancel.
    engine.timers().performWithDelay(1000, [&g] {
        g.swipeAudio->init();
        g.musicManager->init();
        g.effectGenerator->init();
        g.inventory->init();
        g.analytics->init();
        g.sgs->init();
    });

    // Flags that belong to the parts of the game still to come say so instead of doing nothing.
    if (cl.mode >= 0 && !cl.boardDemo && !cl.autoplay)
        engine.log().line("--mode: the game scene is not built yet; --board-demo --mode " +
                          std::to_string(cl.mode) + " shows that mode's board");
    if (cl.continueGame)
        engine.log().line("--continue: the game scene is not built yet; nothing to continue");
    if (cl.logEvents)
        engine.log().line(
            "--log-events: analytics and the game service are not built yet; no events to print");

    const FirstScene first = setupScenes(g, o.seed);
    engine.stage().gotoScene(first.name, first.options);
    return game;
}

void onSuspend(Game& game) {
    game.app->onSuspend();
}
void onQuit(Game& game) {
    game.app->onQuit();
}

}  // namespace grimtrail
