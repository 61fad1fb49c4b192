#include "web-loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "board/swipe-engine.h"
#include "board/swipe-index.h"
#include "board/swipe-utils.h"
#include "demos/bot-moves.h"
#include "game/app.h"
#include "game/command-line.h"
#include "game/game.h"
#include "game/run-report.h"
#include "game/startup.h"
#include "kiv/kiv-utils.h"
#include "persistence/saved-game-codec.h"
#include "platform/engine.h"
#include "platform/later-assets.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/widgets.h"
#include "presentation/swipe-audio.h"
#include "rules/game-session.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/modes/game-mode.h"
#include "rules/score-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/tutorial.h"
#include "services/world-leaderboard.h"

#ifndef GRIMTRAIL_WEB_IMAGE_SET
#define GRIMTRAIL_WEB_IMAGE_SET "@2x"
#endif

namespace grimtrail {

namespace {

// What the last background save kept of a game in play; the next is written when one of them
// has changed.
struct KeptProgress {
    int mode = -1, level = -1, remainingSeconds = -1;
    long long score = -1;
    bool operator==(const KeptProgress&) const = default;
};

struct Running {
    std::function<bool()> frame;
    WebPage page;
    bool hidden = false;
    std::string answer;  // what the last query returned, kept until the next one
    KeptProgress kept;
};
Running* running = nullptr;

// The viewport in CSS pixels and its pixel ratio, as the page reports them.
EM_JS(double, pageViewportWidth, (), { return window.innerWidth; });
EM_JS(double, pageViewportHeight, (), { return window.innerHeight; });
EM_JS(double, pagePixelRatio, (), { return window.devicePixelRatio || 1; });
// The most pixels per CSS pixel the page wants drawn, or 0 for the game's own limit.
EM_JS(double, pageMaxPixelRatio, (), {
    var r = Module.grimtrailMaxPixelRatio;
    return typeof r == 'number' && isFinite(r) ? r : 0;
});
EM_JS(void, pageShowScreen, (int w, int h), {
    if (Module.grimtrailScreen) Module.grimtrailScreen(w, h);
});
// Which of the later downloads are not there yet: 1, the game's files; 2, the music and the
// menu's other pictures; 4, the menu's own files.
EM_JS(int, pageLaterPending, (),
      { return Module.grimtrailLaterPending ? Module.grimtrailLaterPending() : 0; });
// How long the page has shown the splash's picture, in ms, or 0 if it has not.
EM_JS(double, pageSplashShownMs, (), {
    var at = Module.grimtrailSplashShownAt;
    return typeof at == 'number' && isFinite(at) ? Math.max(0, performance.now() - at) : 0;
});
EM_JS(void, pageGameClosed, (), {
    if (Module.grimtrailClosed) Module.grimtrailClosed();
});

// A browser may freeze a hidden tab before the save made as it was hidden has reached its
// storage, and discard it later; a reload or a closed tab may not wait for it either. So while a
// level is played its progress is saved whenever it has moved on (a settled move, a second of the
// countdown) and the board is at rest. The save itself is a small file in memory; the write to
// the browser's storage runs in the background.
void keepProgress(Running& r) {
    Game& game = r.page.game;
    if (r.hidden || !game.swipeEngine || !game.levelManager || !game.session || !game.gameBoard)
        return;
    if (!r.page.engine.stage().getScene(App::GAME_SCENE)) {
        r.kept = {};
        return;
    }
    const LevelManager& levels = *game.levelManager;
    const GameSession& session = *game.session;
    BoardEngine* board = game.swipeEngine->boardEngine();
    if (session.gameOver || session.levelNo < 1 || !board || !board->isBoardReady(true)) return;
    const KeptProgress now{levels.gameMode, session.levelNo,
                           session.timerManager.getRemainingTime(),
                           static_cast<long long>(session.scoreManager.score)};
    if (now == r.kept) return;
    const bool first = r.kept.mode < 0;
    r.kept = now;
    // A game that has just come up was saved as its board became ready.
    if (first) return;
    game.swipeEngine->saveGame();
    if (r.page.onBackgroundSave) r.page.onBackgroundSave();
}

void mainLoopStep(void*) {
    if (!running) return;
    if (!running->frame()) {
        emscripten_cancel_main_loop();
        pageGameClosed();
        return;
    }
    keepProgress(*running);
}

nlohmann::json screenPoint(const ContentArea& content, double x, double y) {
    const Point p = content.contentToScreen(x, y);
    return {p.x, p.y};
}

// The centre of a cell in screen pixels; the cell must be on the board.
nlohmann::json cellPoint(Game& game, const ContentArea& content, int r, int c) {
    const Point* p = game.swipeUtils->getPiecePos(r, c);
    return screenPoint(content, game.kiv->centerPosX(p->x), game.kiv->centerPosY(p->y));
}

// The cells of the path a finger is drawing, as centres in screen pixels, in the order taken.
nlohmann::json selectedPath(Game& game, const ContentArea& content) {
    nlohmann::json out = nlohmann::json::array();
    if (!game.gameBoard || !game.swipeEngine || !game.swipeEngine->boardEngine()) return out;
    const BoardEngine& board = *game.swipeEngine->boardEngine();
    for (int i = 1; i <= board.selectingList.length(); i++) {
        const auto index = board.selectingList.objectAtIndex(i);
        if (!index || !game.swipeUtils->getPiecePos(index->row, index->col)) break;
        out.push_back(cellPoint(game, content, index->row, index->col));
    }
    return out;
}

// A path of three like neighbouring pieces, in screen pixels, when the board takes touches.
nlohmann::json playablePath(Game& game, const ContentArea& content) {
    if (!game.gameBoard || !game.swipeEngine || !game.swipeEngine->boardEngine())
        return nlohmann::json::array();
    BoardEngine& board = *game.swipeEngine->boardEngine();
    if (!board.isBoardReady(true) || !game.tutorial) return nlohmann::json::array();
    auto point = [&](int r, int c) { return cellPoint(game, content, r, c); };
    // The tutorial takes only the path it shows.
    const Tutorial& tutorial = *game.tutorial;
    if (tutorial.isShowing) {
        nlohmann::json out = nlohmann::json::array();
        const size_t entry = static_cast<size_t>(tutorial.step - 1);
        if (tutorial.step >= 1 && entry < tutorial.tutInfo.indices.size() && !tutorial.waiting) {
            for (const TutorialCell& cell : tutorial.tutInfo.indices[entry]) {
                if (!game.swipeUtils->getPiecePos(cell.row, cell.col))
                    return nlohmann::json::array();
                out.push_back(point(cell.row, cell.col));
            }
        }
        return out;
    }
    // The bots' search, on a generator of its own: a query must not move the game's draws.
    Random rng(1);
    nlohmann::json out = nlohmann::json::array();
    for (const BotCell& cell : findLongPath(board, rng, 3)) {
        if (!game.swipeUtils->getPiecePos(cell.row, cell.col)) return nlohmann::json::array();
        out.push_back(point(cell.row, cell.col));
    }
    return out;
}

}  // namespace

void planWebPage(CommandLine& cl, StartupPlan& plan, Log& log) {
    const double cssW = std::max(1.0, pageViewportWidth());
    const double cssH = std::max(1.0, pageViewportHeight());
    const double deviceRatio = std::clamp(pagePixelRatio(), 0.5, 8.0);
    // A phone's browser fills its pixels in software or on a small GPU, and a frame's cost grows
    // with them: at 3 pixels per CSS pixel the menu and the game fell well short of 60 frames a
    // second where 2 kept it. The canvas holds at most kWebMaxPixelRatio pixels per CSS pixel
    // and the page scales it up; the pictures are the double set, drawn 1:1 at 2, so only the
    // text loses a little edge on a 3x screen.
    const double asked = pageMaxPixelRatio();
    const double cap = asked > 0 ? std::clamp(asked, 0.5, 8.0) : kWebMaxPixelRatio;
    const double ratio = std::min(deviceRatio, cap);
    // The game stands upright: a landscape viewport (a desktop browser, a turned tablet) gets a
    // portrait screen of its full height, letterboxed.
    const double screenCssH = cssH;
    const double screenCssW = cssW <= cssH ? cssW : std::min(cssW, std::floor(cssH * 9 / 16));
    const int pw = std::max(1, static_cast<int>(std::lround(screenCssW * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(screenCssH * ratio)));
    plan.device = makeDeviceConfig("Browser", "Web", "browser", "", pw, ph);
    plan.content = makeContentArea(plan.device, pw, ph);
    const ImageSet wanted = chooseImageSet(plan.device, pw, ph,
                                           {plan.content.contentWidth, plan.content.contentHeight});
    // One image set is preloaded, so that a first visit stays small; the one the screen asks
    // for is named for comparison.
    plan.imageSuffix = GRIMTRAIL_WEB_IMAGE_SET;
    plan.imageSetScale = plan.imageSuffix == "@4x" ? 4 : plan.imageSuffix == "@2x" ? 2 : 1;
    log.line("web: viewport " + std::to_string(static_cast<int>(cssW)) + "x" +
             std::to_string(static_cast<int>(cssH)) + " at pixel ratio " +
             std::to_string(deviceRatio).substr(0, 4) + ", drawn at " +
             std::to_string(ratio).substr(0, 4) + ": screen " + std::to_string(pw) + "x" +
             std::to_string(ph) + ", image set " +
             (plan.imageSuffix.empty() ? std::string("base") : plan.imageSuffix) +
             " (the screen would take " + (wanted.suffix.empty() ? "base" : wanted.suffix) + ")");
    cl.device = "browser";  // the start-up line names the device it lays out for
    // The window is the canvas' pixels, one for each of the screen's; the page gives it its box
    // in CSS pixels, and touches are read as fractions of that box. The replay log keeps the
    // screen and the image set, so that a desktop replay lays the game out as the page did.
    cl.screenWidth = pw;
    cl.screenHeight = ph;
    cl.imageSet = plan.imageSuffix;
    cl.windowWidth = pw;
    cl.windowHeight = ph;
    if (cl.documents.empty()) cl.documents = "/documents";
    if (cl.assets.empty()) cl.assets = "/assets";
    pageShowScreen(static_cast<int>(std::lround(screenCssW)),
                   static_cast<int>(std::lround(screenCssH)));
    const int later = pageLaterPending();
    laterAssets().gamePending = (later & 1) != 0;
    laterAssets().morePending = (later & 2) != 0;
    laterAssets().menuPending = (later & 4) != 0;
    // Whole milliseconds, as the replay log keeps them, so that a replay's menu comes in the
    // same frame.
    laterAssets().splashShownMs = std::min(3000.0, std::round(pageSplashShownMs()));
}

void runWebFrameLoop(std::function<bool()> frame, WebPage page) {
    running = new Running{std::move(frame), std::move(page), false, {}, {}};
    // The page tells the game when it goes out of sight (grimtrail_web_suspend below): it knows
    // more ways than the visibility event (the page hidden or frozen, the phone turned).
    // 0: the browser's animation frames pace the loop. 1: main ends here without unwinding.
    emscripten_set_main_loop_arg(mainLoopStep, nullptr, 0, 1);
    __builtin_unreachable();
}

}  // namespace grimtrail

using grimtrail::running;

extern "C" {

// The browser's back gesture, handed on as the device's back key where the game has a use for
// it (a dialog to close, a game to pause): 1. Elsewhere (the splash, the menu) a phone's back key
// would close the game; a page instead goes back to where the player came from, so the page is
// told to let the browser have the gesture: 0.
EMSCRIPTEN_KEEPALIVE int grimtrail_web_back() {
    if (!running) return 0;
    grimtrail::Stage& stage = running->page.engine.stage();
    const grimtrail::Scene* overlay = stage.overlay();
    const bool used = (overlay && overlay->sceneName() == grimtrail::App::MODAL_SCENE) ||
                      stage.getScene(grimtrail::App::GAME_SCENE) != nullptr;
    if (!used) return 0;
    running->page.engine.input().queueKey("back", "down");
    running->page.engine.input().queueKey("back", "up");
    return 1;
}

// The page is out of sight (hidden, frozen, being left, or covered while the phone is turned):
// the game saves at once, so that the write to the browser's storage starts in the same event
// handler, and its clock stops. Called again while out of sight, it saves again: a page being
// left after it was hidden may have nothing newer, but the save costs little.
EMSCRIPTEN_KEEPALIVE void grimtrail_web_suspend() {
    if (!running) return;
    if (!running->hidden) {
        running->hidden = true;
        running->page.onSuspend();
    }
}

EMSCRIPTEN_KEEPALIVE void grimtrail_web_resume() {
    if (!running || !running->hidden) return;
    running->hidden = false;
    running->page.onResume();
}

// The page's later downloads: how much of the game's part has arrived, and which part is now
// mounted in the file system (1, the game's files; 2, the music and the menu's other pictures;
// 4, the menu's files). Until then the game does not open those files: the menu waits on the
// splash, a game chosen waits on the game-modes dialog, the music starts on arrival.
EMSCRIPTEN_KEEPALIVE void grimtrail_web_later_progress(double arrived, double total) {
    grimtrail::laterAssets().arrivedBytes = arrived;
    grimtrail::laterAssets().totalBytes = total;
}

EMSCRIPTEN_KEEPALIVE void grimtrail_web_later_arrived(int part) {
    grimtrail::LaterAssets& later = grimtrail::laterAssets();
    if (part == 1) {
        later.gamePending = false;
        if (running && running->page.game.swipeAudio)
            running->page.game.swipeAudio->effectsArrived();
    }
    if (part == 4) later.menuPending = false;
    if (part == 2) {
        later.morePending = false;
        if (running && running->page.game.swipeAudio) running->page.game.swipeAudio->musicArrived();
    }
}

// What the page (and its test) can read of the game: the scene and what lies over it, the run's
// summary, the screen's size, a playable path and the path being drawn in screen pixels. JSON text,
// valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* grimtrail_web_state() {
    if (!running) return "{}";
    grimtrail::WebPage& p = running->page;
    nlohmann::json s = {
        {"scene", p.engine.stage().currentSceneName()},
        // Touches reach the scene only when neither holds.
        {"overlay", p.engine.stage().overlay() != nullptr},
        {"changingScene", p.engine.stage().isChangingScene()},
        {"frames", p.engine.frameCount()},
        {"nowMs", p.engine.nowMs()},
        {"hidden", running->hidden},
        {"later",
         {{"menu", grimtrail::laterAssets().menuPending},
          {"game", grimtrail::laterAssets().gamePending},
          {"more", grimtrail::laterAssets().morePending},
          // The splash's time is up and the menu waits for its files.
          {"menuAwaited", grimtrail::laterAssets().menuAwaited}}},
        {"screen", {p.content.screenWidth, p.content.screenHeight}},
        {"summary", p.watch.summary()},
        {"path", grimtrail::playablePath(p.game, p.content)},
        {"selected", grimtrail::selectedPath(p.game, p.content)},
    };
    // The board as a save keeps it, so that a continued game can be compared with the one left.
    if (p.game.swipeEngine && p.engine.stage().getScene(grimtrail::App::GAME_SCENE)) {
        if (grimtrail::BoardEngine* board = p.game.swipeEngine->boardEngine())
            s["board"] = grimtrail::encodeBoardBlock(board->getSaveBoardData());
    }
    if (const grimtrail::Tutorial* t = p.game.tutorial.get()) {
        s["tutorial"] = {{"showing", t->isShowing}, {"step", t->step}, {"waiting", t->waiting}};
    }
    // What the Leaderboard screen draws from: the server's tables as last told, and the queue.
    if (const grimtrail::WorldLeaderboard* w = p.game.worldLeaderboard.get();
        w && w->configured()) {
        using S = grimtrail::WorldLeaderboard::Status;
        const S status = w->status();
        nlohmann::json boards = nlohmann::json::array();
        for (const int m : grimtrail::gameModeNumbers()) {
            nlohmann::json top = nlohmann::json::array();
            for (const grimtrail::WorldScore& e : w->board(m).top)
                top.push_back({{"rank", e.rank}, {"name", e.name}, {"score", e.score}});
            boards.push_back(top);
        }
        s["world"] = {{"status", status == S::online    ? "online"
                                 : status == S::offline ? "offline"
                                                        : "waiting"},
                      {"queued", w->queuedGames()},
                      {"player", w->player().name},
                      {"boards", boards}};
    }
    running->answer = s.dump();
    return running->answer.c_str();
}

// The centre of the front-most enabled button of that name, in screen pixels, or null.
EMSCRIPTEN_KEEPALIVE const char* grimtrail_web_button(const char* name) {
    if (!running || !name) return "null";
    grimtrail::WebPage& p = running->page;
    const auto button = grimtrail::findButton(p.engine.stage().root(), name);
    if (!button) return "null";
    const grimtrail::Rect b = button->contentBounds();
    running->answer = grimtrail::screenPoint(p.content, b.x + b.w / 2, b.y + b.h / 2).dump();
    return running->answer.c_str();
}

}  // extern "C"
