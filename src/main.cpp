// grimtrail: command line, choice of clock (real or virtual), start-up and the frame loop.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "demos/demo-scenes.h"
#include "demos/game-bot.h"
#include "game/asset-folder.h"
#include "game/command-line.h"
#include "game/game.h"
#include "game/replay.h"
#include "game/run-report.h"
#include "game/settings.h"
#include "game/startup.h"
#include "persistence/game-save.h"
#include "platform/engine.h"
#include "platform/input-script.h"
#include "platform/table-store.h"
#include "rules/modes/game-mode.h"
#include "sdl/frame-stats.h"
#include "sdl/sdl-audio.h"
#include "sdl/sdl-backend.h"
#include "sdl/sdl-host.h"
#include "services/world-leaderboard.h"
#ifdef __EMSCRIPTEN__
#include "net/fetch-transport.h"
#include "web-loop.h"
#else
#include "net/http-module-loader.h"
#endif

using namespace grimtrail;

namespace {

constexpr double kLastAnswerMs = 5000;

// A window that fits the desktop: the device's shape at up to 85 % of the display's height.
void defaultWindowSize(int screenW, int screenH, int& w, int& h) {
    SDL_DisplayMode dm;
    int maxH = 900;
    if (SDL_GetDesktopDisplayMode(0, &dm) == 0 && dm.h > 0) maxH = static_cast<int>(dm.h * 0.85);
    h = std::min(screenH, maxH);
    w = std::max(1, screenW * h / screenH);
}

}  // namespace

int main(int argc, char** argv) {
    const double mainAt = msSinceProcessStart();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = parseCommandLine(args, error);
    if (!parsed) {
        std::fprintf(stderr, "grimtrail: %s\n", error.c_str());
        return 2;
    }
    CommandLine cl = *parsed;
    if (cl.help) {
        std::fputs(commandLineHelp().c_str(), stdout);
        return 0;
    }
    Log log;

    StartupPlan plan;
    if (!planStartup(cl, plan, error)) {
        std::fprintf(stderr, "grimtrail: %s\n", error.c_str());
        return 2;
    }
#ifdef __EMSCRIPTEN__
    // The page's assets are preloaded at the path the build gave them.
    planWebPage(cl, plan, log);
    if (cl.assets.empty()) cl.assets = GRIMTRAIL_DEFAULT_ASSETS;
#else
    std::string executableDir;
    if (char* base = SDL_GetBasePath()) {
        executableDir = base;
        SDL_free(base);
    }
    if (cl.assets.empty()) {
        cl.assets =
            findAssetFolder(executableDir, GRIMTRAIL_INSTALLED_ASSETS, GRIMTRAIL_DEFAULT_ASSETS);
    }
#endif

    // A replay plays the sessions of its log on a virtual clock, each in a scratch folder, and
    // prints the summary line the last one ends with.
    if (!cl.replay.empty()) {
        if (!cl.headless) {
            std::fprintf(stderr, "grimtrail: --replay plays without a window: add --headless\n");
            return 2;
        }
        auto replayLog = readReplayLog(cl.replay, error);
        if (!replayLog) {
            std::fprintf(stderr, "grimtrail: %s\n", error.c_str());
            return 2;
        }
        // Text is measured as the window measures it, so a touch lands where it landed.
        SdlHost host(log);
        bool opened = false;
        ReplayOptions options;
        options.assets = cl.assets;
        options.log = &log;
        options.backend = [&](const StartupPlan& p) -> std::unique_ptr<RenderBackend> {
            if (!opened &&
                !host.open(true, p.content.screenWidth, p.content.screenHeight, 0, 0, "Grimtrail"))
                return std::make_unique<NullBackend>();
            opened = true;
            return host.makeBackend(cl.assets);
        };
        const ReplayResult result = playReplay(*replayLog, options);
        printLine(nlohmann::json{{"summary", result.summary}}.dump());
        if (!result.ok) {
            log.line("ERROR: the replay does not end as the game did: " + result.problem);
            return 1;
        }
        log.line("replay: " + std::to_string(replayLog->sessions.size()) + " session(s), " +
                 std::to_string(result.frames) + " frames, as recorded");
        return 0;
    }

    // The script is read before anything opens: a run that asked for input it cannot have is
    // refused like a bad flag instead of playing on without it.
    std::unique_ptr<ScriptPlayer> script;
    if (!cl.script.empty()) {
        auto s = readInputScript(cl.script, error);
        if (!s) {
            std::fprintf(stderr, "grimtrail: %s\n", error.c_str());
            return 2;
        }
        for (const auto& e : s->errors) log.line("WARNING: " + e);
        script = std::make_unique<ScriptPlayer>(std::move(*s));
    }

    EngineConfig ec;
    ec.content = plan.content;
    ec.assetRoot = cl.assets;
    ec.imageSuffix = plan.imageSuffix;
    ec.imageSetScale = plan.imageSetScale;

    SdlHost host(log);
    host.markLaunch("main", mainAt);
#ifndef __EMSCRIPTEN__
    // The first frame's pictures are decoded while the window and its renderer are made, which
    // takes far longer. A page has no thread to spare: it decodes them when they are asked for.
    if (!cl.headless) {
        std::vector<std::string> pictures;
        for (const auto& p : firstFramePictures(cl)) pictures.push_back(Engine::imageFile(ec, p));
        host.decodeAhead(std::move(pictures));
    }
#endif
    int ww = cl.windowWidth, wh = cl.windowHeight;
    if (!cl.headless) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0 && (ww == 0 || wh == 0)) {
            defaultWindowSize(plan.content.screenWidth, plan.content.screenHeight, ww, wh);
        }
    }
    if (!host.open(cl.headless, plan.content.screenWidth, plan.content.screenHeight, ww, wh,
                   "Grimtrail"))
        return 1;
    if (cl.frameStats) host.recordFrameStats();
    std::unique_ptr<FrameClock> clock;
    RealClock* realClock = nullptr;
    if (cl.headless) {
        clock = std::make_unique<VirtualClock>();
    } else {
        auto rc = std::make_unique<RealClock>();
        realClock = rc.get();
        clock = std::move(rc);
    }
    Engine engine(std::move(clock), host.makeBackend(cl.assets), ec, log);
    host.markLaunch("engine");
    // Only the window hands links to the system: a headless run (tests, the bot) opens nothing
    // on the machine it runs on. SDL passes the link to the desktop's opener as one argument,
    // never through a shell, and only the links the game opens get that far.
    if (!cl.headless) {
        engine.device().openURLHook = [](const std::string& url) {
            return isOpenableLink(url) && SDL_OpenURL(url.c_str()) == 0;
        };
    }
    // The window is heard through SDL_mixer; headless runs keep the engine's silent channels, so
    // they stay the same from run to run. Without an audio device the window is silent too.
    // Nothing is heard before start-up's first second, so the device, which can take a while
    // to open, is opened once the first frame (the splash) is shown.
    bool audioOpened = cl.headless;

    // Made before the first scene, so that the scene's board is watched from its first step;
    // it outlives the game, whose teardown may still report steps.
    std::unique_ptr<RunWatch> watch;
    std::unique_ptr<GameBot> bot;
    // Every game is recorded, demos aside. The recorded run's day and hour follow its own clock
    // from launch on, so that its replay sees them too.
    std::unique_ptr<ReplayRecorder> recorder;
    const bool record = !cl.boardDemo && cl.scene.empty();
    nlohmann::json startTables;
    PlayerIdentity player;
    uint64_t nonce = 0;
    if (record) {
        if (cl.localTime.empty()) {
            const LocalTime now = engine.device().localTime();
            cl.localTime =
                formatLocalTime(now.year, now.month, now.day, now.hour, now.min, now.sec);
        }
        TableStore before(resolveDocumentsDirectory(cl.documents), log);
        startTables = GameSave::gameTables(before, gameModeNumbers());
        player = GameSave::loadOrCreatePlayer(before, log);
        // A seed drawn for this player, so that a leaderboard can tell whose game it is.
        if (!cl.seedGiven) {
            std::random_device entropy;
            nonce = ((uint64_t(entropy()) << 32) ^ entropy()) | 1;
            cl.seed = playerSeed(player.id, nonce);
            cl.seedGiven = true;
        }
    }
    auto game = startGame(engine, cl, plan, [&](Game& g, uint64_t seed) {
        watch = std::make_unique<RunWatch>(g);
        if (record) {
            recorder = std::make_unique<ReplayRecorder>(g, cl, seed, std::move(startTables),
                                                        player.id, nonce);
            recorder->summary = [&watch] { return watch->summary(); };
        }
        bot = makeGameBot(g, cl, seed);
        return registerDemoScenes(g, cl, seed);
    });
    if (!game || !watch) return 1;
    host.markLaunch("game");
    if (WorldLeaderboard& world = *game->worldLeaderboard; world.configured()) {
#ifdef __EMSCRIPTEN__
        world.connect(makeFetchTransport(world.server()));
#else
        // The module comes from the program's own folder, at the place the build put it; when
        // it cannot be loaded, the offline line says why and the game plays on offline.
        std::string why;
        auto transport = loadHttpTransport(httpModulePath(executableDir, GRIMTRAIL_HTTP_MODULE),
                                           world.server(), why);
        world.connect(std::move(transport), why);
#endif
    }
    // After the start-up line, which names the seed first.
    log.line("assets: " + cl.assets);

    auto shots = cl.screenshots;
    std::stable_sort(shots.begin(), shots.end(),
                     [](const Screenshot& a, const Screenshot& b) { return a.atMs < b.atMs; });
    size_t nextShot = 0;
    bool shotFailed = false;
    double runFor = cl.runForMs;
    if (cl.headless && runFor < 0) {
        // Headless without a limit: long enough for every screenshot and the whole script.
        runFor = shots.empty() ? 10000 : shots.back().atMs;
        if (script) runFor = std::max(runFor, script->lastEventTime() + 1000);
    }

    bool suspended = false;
    HostEvents events;
    auto suspendGame = [&] {
        if (recorder) recorder->suspend();
        onSuspend(*game);
        if (recorder) recorder->flush();
    };
    auto quitGame = [&] {
        if (recorder) recorder->quit();
        onQuit(*game);
        if (recorder) recorder->flush();
    };
    events.onSuspend = [&] {
        suspended = true;
        if (realClock) realClock->suspend();
        suspendGame();
    };
    events.onResume = [&] {
        suspended = false;
        if (realClock) realClock->resume();
        if (recorder) recorder->resume();
    };
    events.onQuit = quitGame;

    // One frame; false once the run is over. The desktop calls it in a loop, the browser once per
    // animation frame, where nothing may block.
    auto frame = [&]() -> bool {
        if (!cl.headless) {
            if (!host.pumpEvents(engine, plan.content, events)) return false;
            if (suspended) {
#ifndef __EMSCRIPTEN__
                SDL_WaitEventTimeout(nullptr, 100);  // no game time passes while suspended
#endif
                return true;
            }
        }
        if (script) {
            for (const auto& e : script->due(engine.nowMs())) {
                switch (e.type) {
                    case ScriptEvent::Type::touch:
                        engine.input().queueTouch(e.phase, e.x, e.y);
                        break;
                    case ScriptEvent::Type::key:
                        engine.input().queueKey(e.keyName, e.keyPhase);
                        break;
                    case ScriptEvent::Type::suspend:
                        suspendGame();
                        break;
                    case ScriptEvent::Type::resume:
                        if (recorder) recorder->resume();
                        break;
                }
            }
        }
        // Headless runs draw only the frames they must.
        const double nextFrameMs =
            engine.frameCount() == 0 ? 0 : engine.nowMs() + unitsToMs(UNITS_PER_FRAME);
        const bool shotDue = nextShot < shots.size() && shots[nextShot].atMs <= nextFrameMs + 1e-9;
        engine.runFrame(!cl.headless || shotDue);
        if (recorder) recorder->afterFrame();
        while (nextShot < shots.size() && shots[nextShot].atMs <= engine.nowMs() + 1e-9) {
            if (host.saveScreenshot(shots[nextShot].path)) {
                log.line("screenshot " + shots[nextShot].path + " at " +
                         std::to_string(static_cast<long>(engine.nowMs())) + " ms");
            } else {
                shotFailed = true;
            }
            ++nextShot;
        }
        if (!cl.headless) {
            host.present();
            if (!audioOpened) {
                audioOpened = true;
                if (auto audio = SdlAudio::open(log)) engine.setAudio(std::move(audio));
                host.markLaunch("audio");
            }
#ifndef __EMSCRIPTEN__
            host.waitForFrame();
#endif
        }
        if (runFor >= 0 && engine.nowMs() >= runFor) return false;
        if (engine.device().quitRequested()) {
            quitGame();
            return false;
        }
        return true;
    };
#ifdef __EMSCRIPTEN__
    runWebFrameLoop(frame, WebPage{engine, *game, *watch, plan.content, events.onSuspend,
                                   events.onResume, [&recorder] {
                                       if (recorder) recorder->hostSaved();
                                   }});
#else
    while (frame()) {
    }
#endif
    // Read while the modules still exist, printed once the game is gone so that it is the last
    // line of the run.
    nlohmann::json summary = watch->summary();
    if (bot) summary.update(bot->report());
    if (recorder) recorder->flush();
    // A send on its way may have its answer in a moment: without it the game would be sent
    // again at the next launch (and the server would say it has it).
    game->worldLeaderboard->finish(kLastAnswerMs);
    recorder.reset();
    bot.reset();
    game.reset();
    if (cl.headless) printLine(nlohmann::json{{"summary", summary}}.dump());
    if (cl.frameStats) printLine(nlohmann::json{{"frameStats", host.frameStatsSummary()}}.dump());
    // A headless run exists for its screenshots: one that could not be written fails the run, as
    // does a board that broke its standing rules.
    return runExitStatus(cl.headless, shotFailed, watch->invariantViolations());
}
