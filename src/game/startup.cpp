#include "game/startup.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <optional>
#include <random>
#include <vector>

#include "game/app.h"
#include "game/fps-counter.h"
#include "game/game.h"
#include "game/run-report.h"
#include "game/settings.h"
#include "persistence/global-tables.h"
#include "persistence/inventory.h"
#include "platform/engine.h"
#include "platform/later-assets.h"
#include "platform/table-store.h"
#include "presentation/backgrounds.h"
#include "presentation/effect-generator.h"
#include "presentation/game-scene.h"
#include "presentation/swipe-audio.h"
#include "rules/level-manager.h"
#include "screens/menu.h"
#include "screens/modal.h"
#include "screens/splash.h"
#include "services/analytics.h"
#include "services/sgs.h"
#include "services/world-leaderboard.h"

namespace grimtrail {

bool planStartup(const CommandLine& cl, StartupPlan& plan, std::string& error) {
    // A game played in a browser page, replayed: the page's screen, as the page planned it.
    if (cl.device == "browser" && cl.screenWidth > 0 && cl.screenHeight > 0) {
        plan.device =
            makeDeviceConfig("Browser", "Web", "browser", "", cl.screenWidth, cl.screenHeight);
        plan.content = makeContentArea(plan.device, cl.screenWidth, cl.screenHeight);
        plan.imageSuffix = cl.imageSet;
        plan.imageSetScale = cl.imageSet == "@4x" ? 4 : cl.imageSet == "@2x" ? 2 : 1;
        return true;
    }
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

namespace {
// The splash stays this long before the menu replaces it.
constexpr double MENU_DELAY_MS = 3000;

// The browser's page shows the splash's picture itself while the code and the first files are
// on their way: the splash's time counts from then, and the game's splash stays only the rest.
// Anything but a time within those three seconds (none, a clock gone backwards) is not counted.
double splashDelayMs() {
    const double shown = laterAssets().splashShownMs;
    if (!(shown > 0)) return MENU_DELAY_MS;
    return shown >= MENU_DELAY_MS ? 0 : MENU_DELAY_MS - shown;
}

// The menu replaces the splash. In the browser its pictures may still be on their way on a slow
// line: the splash stays (the page shows how much has come) and the menu follows in the first
// frame after they are there. The wait draws nothing from the game's random numbers and the
// page lets no touch through to the splash, so a replay, which has every file at once, reaches
// the same game.
void showMenu(Game& g) {
    LaterAssets& later = laterAssets();
    if (later.menuPending) {
        if (!later.menuAwaited) g.log.line("the menu waits for its files");
        later.menuAwaited = true;
        g.startupRegistrations.push_back(g.engine.timers().scopedDelay(50, [&g] { showMenu(g); }));
        return;
    }
    later.menuAwaited = false;
    Stage& stage = g.engine.stage();
    stage.gotoScene(MenuScene::kName);
    // The splash is never shown again: its picture goes.
    stage.removeScene(SplashScene::kName);
}

// A seed no earlier launch is likely to have had: the system's entropy mixed with the clock, in
// case the entropy source is a fixed sequence. Kept to 63 bits so that `--seed N` can replay it.
uint64_t freshSeed() {
    std::random_device entropy;
    const uint64_t drawn = (uint64_t(entropy()) << 32) ^ entropy();
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return (drawn ^ static_cast<uint64_t>(now) * 0x9E3779B97F4A7C15ull) & 0x7FFFFFFFFFFFFFFFull;
}
}  // namespace

std::unique_ptr<Game> startGame(Engine& engine, const CommandLine& cl, const StartupPlan& plan,
                                const SceneSetup& setupScenes) {
    GameOptions o;
    o.seed = cl.seedGiven ? cl.seed : freshSeed();
    o.device = plan.device;
    o.documentsDir = cl.documents;
    o.zeusThunderEnable = cl.thunder;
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
                      (plan.imageSuffix.empty() ? std::string("base") : plan.imageSuffix) +
                      ", seed " + std::to_string(o.seed));
    // Past the file-size limit a write raises SIGXFSZ, which would end the game on the spot with
    // no word; ignored, the write fails with EFBIG and the save reports it and keeps the old file.
    std::signal(SIGXFSZ, SIG_IGN);
    auto game = std::make_unique<Game>(engine, o);
    Game& g = *game;
    // Every save killed half-way left its temporary file behind.
    g.tableStore->removeStaleTemporaries();
    loadGlobalTables(*g.GameData, g.state, g.gameConfig, g.audit);
    loadSettings(g);
    g.worldLeaderboard->configure(cl.leaderboardServer.value_or(g.settings->leaderboardServer));
    if (DEBUG_FPS || cl.debugFps) g.fpsCounter = std::make_unique<FpsCounter>(g);

    if (cl.logEvents) printServiceCalls(g, printLine);
    // 1000 ms after launch the sound and the services start, on a plain timer that nothing in the
    // game can pause or cancel. A game asked for on the command line opens only then: its board
    // takes touches at once, and a burst before the effects exist has no particles or sound.
    // What start-up registers on the engine calls into this game, so the game keeps the
    // handles: an engine that outlives it calls none of it.
    auto gameToOpen = std::make_shared<std::optional<SceneOptions>>();
    std::vector<Registration>& registered = g.startupRegistrations;
    registered.push_back(engine.timers().scopedDelay(1000, [&g, gameToOpen] {
        g.swipeAudio->init();
        g.musicManager->init();
        g.effectGenerator->init();
        g.inventory->init();
        g.analytics->init();
        g.sgs->init();
        if (*gameToOpen) {
            g.log.line("start-up done: opening the game");
            g.engine.stage().gotoScene(GameScene::kName, **gameToOpen);
        }
    }));

    registered.push_back(engine.stage().scopedScene(
        GameScene::kName, [&g] { return std::make_unique<GameScene>(g); }));
    registered.push_back(engine.stage().scopedScene(
        SplashScene::kName, [&g] { return std::make_unique<SplashScene>(g); }));
    registered.push_back(engine.stage().scopedScene(
        MenuScene::kName, [&g] { return std::make_unique<MenuScene>(g); }));
    registered.push_back(engine.stage().scopedScene(
        ModalHost::kName, [&g] { return std::make_unique<ModalHost>(g); }));
    // The executable's demo scenes name the first scene when a demo is asked for. Otherwise a
    // launch shows the splash from the first frame and the menu from 3000 ms, or with --mode M
    // opens a game of that mode as soon as sound, effects and services are up.
    FirstScene first = setupScenes(g, o.seed);
    // --autoplay alone plays a game itself (Time Attack without --mode); with --board-demo the
    // bot plays the demo.
    const bool demoAsked = cl.boardDemo || !cl.scene.empty();
    const bool gameAsked = !demoAsked && (cl.mode >= 0 || cl.autoplay);
    if (cl.continueGame && !gameAsked)
        engine.log().line("--continue: without --mode there is no game to continue");
    if (gameAsked) {
        const int mode = cl.mode >= 0 ? cl.mode : LevelManager::GAME_MODE_TIME_ATTACK;
        SceneOptions options;
        options.params = {.mode = mode, .continueGame = cl.continueGame};
        *gameToOpen = options;
        engine.log().line((cl.mode >= 0 ? "--mode " : "--autoplay: mode ") + std::to_string(mode) +
                          ": the game opens once sound, effects and services are up, at 1000 ms");
        return game;
    }
    if (!demoAsked) {
        engine.stage().gotoScene(SplashScene::kName);
        // Like the services' timer, a plain one that nothing in the game can pause or cancel.
        const double delay = splashDelayMs();
        if (delay < MENU_DELAY_MS)
            engine.log().line("the page showed the splash for " +
                              std::to_string(std::lround(MENU_DELAY_MS - delay)) +
                              " ms: the menu comes in " + std::to_string(std::lround(delay)) +
                              " ms");
        registered.push_back(engine.timers().scopedDelay(delay, [&g] { showMenu(g); }));
        return game;
    }
    engine.stage().gotoScene(first.name, first.options);
    return game;
}

std::vector<std::string> firstFramePictures(const CommandLine& cl) {
    const bool demoAsked = cl.boardDemo || !cl.scene.empty();
    if (demoAsked || cl.mode >= 0 || cl.autoplay) return {};
    return {SplashScene::SPLASH_IMAGE};
}

void onSuspend(Game& game) {
    game.app->onSuspend();
}
void onQuit(Game& game) {
    game.app->onQuit();
}

}  // namespace grimtrail
