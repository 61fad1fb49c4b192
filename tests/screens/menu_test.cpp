// The splash and the menu from launch on the virtual clock: when each scene comes, what the
// splash covers, what each menu button opens or asks of the game service and the event it
// logs, the mode choice that leaves for a game, the back key and a suspend in the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "game/app.h"
#include "game/modal-request.h"
#include "game/startup.h"
#include "kiv/timer.h"
#include "persistence/game-save.h"
#include "platform/particles.h"
#include "platform/widgets.h"
#include "presentation/effect-generator.h"
#include "presentation/game-scene.h"
#include "presentation/swipe-audio.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/menu.h"
#include "screens/splash.h"
#include "services/analytics.h"
#include "services/app-rater.h"
#include "services/local-analytics.h"
#include "services/sgs.h"
#include "support/files.h"
#include "support/program.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

using testing::TempDir;
using testing::TestEngine;

constexpr double kFrameMs = 1000.0 / 60;

// An overlay that keeps what it was opened with, and the request's callbacks, as the dialogs
// would; `eventsBefore` is how many analytics events had been logged when it opened.
struct RecordingModal : Scene {
    struct Opened {
        SceneOptions options;
        SceneParams params;
        ModalRequest request;
        long long eventsBefore = 0;
    };
    Game& game;
    std::vector<Opened>& opened;
    RecordingModal(Game& g, std::vector<Opened>& o) : game(g), opened(o) {}
    void create(const SceneParams& params) override {
        ModalRequest request = takeModalRequest(game);
        opened.push_back(
            {request.options, params, std::move(request), game.analytics->eventCount()});
    }
};

// A bare launch on a device preset, as the program makes it, with the overlay recorded.
struct Launch {
    TempDir documents;
    StartupPlan plan;
    std::unique_ptr<TestEngine> t;
    std::unique_ptr<Game> game;
    std::vector<RecordingModal::Opened> opened;

    explicit Launch(const std::string& device = "desktop") {
        CommandLine cl;
        cl.device = device;
        cl.seed = 1;
        cl.seedGiven = true;
        cl.documents = documents.path;
        std::string error;
        if (!planStartup(cl, plan, error)) throw std::runtime_error(error);
        t = std::make_unique<TestEngine>(plan.content);
        game = startGame(*t->engine, cl, plan, [](Game&, uint64_t) { return FirstScene{}; });
        Game& g = *game;
        engine().stage().registerScene(
            App::MODAL_SCENE, [this, &g] { return std::make_unique<RecordingModal>(g, opened); });
    }
    Engine& engine() { return *t->engine; }
    Stage& stage() { return engine().stage(); }
    MenuScene* menu() { return dynamic_cast<MenuScene*>(stage().getScene(MenuScene::kName)); }
    // Runs to the menu and past its appearing.
    MenuScene& toMenu() {
        engine().advance(MenuScene::kName == stage().currentSceneName() ? 0 : 3100);
        MenuScene* m = menu();
        if (!m) throw std::runtime_error("no menu at 3100 ms");
        return *m;
    }
    // A finger down and up at the centre of the button named `name`, a frame apart.
    bool tap(const std::string& name) {
        auto button = findButton(stage().root(), name);
        if (!button) return false;
        const Rect r = button->contentBounds();
        engine().input().queueTouch(TouchPhase::began, r.x + r.w / 2, r.y + r.h / 2);
        engine().advance(20);
        engine().input().queueTouch(TouchPhase::ended, r.x + r.w / 2, r.y + r.h / 2);
        engine().advance(20);
        return true;
    }
    nlohmann::json lastEvent() {
        const auto& events = game->analytics->loggedEvents();
        return events.empty() ? nlohmann::json() : events.back();
    }
};

// Splash at once, the services at 1000 ms and the menu at 3000 ms, on platform timers that the
// game's own cancel does not reach.
TEST(StartUpSequence, SplashAtOnceServicesAtOneSecondMenuAtThree) {
    Launch l;
    EXPECT_EQ(l.stage().currentSceneName(), SplashScene::kName) << "before the first frame";
    l.game->kivtimer->cancelAll();
    l.game->kivtimer->pauseAll();

    double servicesAt = -1, menuAt = -1;
    while (menuAt < 0 && l.engine().nowMs() < 4000) {
        l.engine().runFrame(false);
        const double now = l.engine().nowMs();
        if (servicesAt < 0 && l.game->analytics->client().started()) servicesAt = now;
        if (l.stage().currentSceneName() == MenuScene::kName) {
            menuAt = now;
        } else {
            ASSERT_EQ(l.stage().currentSceneName(), SplashScene::kName) << "at " << now;
        }
    }
    EXPECT_GE(servicesAt, 1000);
    EXPECT_LT(servicesAt, 1000 + kFrameMs);
    EXPECT_EQ(l.game->sgs->store(), Sgs::Store::desktop) << "the game service started";
    EXPECT_NE(l.game->effectGenerator->params("menu-ghost"), nullptr);
    EXPECT_GE(menuAt, 3000);
    EXPECT_LT(menuAt, 3000 + kFrameMs);
    EXPECT_EQ(l.stage().getScene(SplashScene::kName), nullptr) << "the splash is not kept";
}

// The splash covers the visible screen from its top edge on every shape of screen; what is
// left over goes past the bottom or the sides, evenly at the sides.
TEST(Splash, CoversTheScreenFromItsTopEdge) {
    for (const char* device : {"desktop", "iphone-4", "iphone-5", "ipad", "android-480"}) {
        SCOPED_TRACE(device);
        Launch l(device);
        l.engine().advance(20);
        auto* splash = dynamic_cast<SplashScene*>(l.stage().getScene(SplashScene::kName));
        ASSERT_NE(splash, nullptr);
        ASSERT_NE(splash->splash, nullptr);
        const ContentArea& c = l.engine().content();
        const double W = c.viewableContentWidth(), H = c.viewableContentHeight();
        const Rect shown = splash->splash->contentBounds();
        const double top = (c.contentHeight - H) / 2, left = (c.contentWidth - W) / 2;
        EXPECT_NEAR(shown.y, top, 1e-6);
        EXPECT_NEAR(shown.x + shown.w / 2, c.contentWidth / 2.0, 1e-6);
        EXPECT_GE(shown.w, W - 1e-6);
        EXPECT_GE(shown.h, H - 1e-6);
        EXPECT_TRUE(std::abs(shown.w - W) < 1e-6 || std::abs(shown.h - H) < 1e-6)
            << "scaled no more than to cover: " << shown.w << " x " << shown.h;
        EXPECT_LE(shown.x, left + 1e-6);
    }
    EXPECT_DOUBLE_EQ(SplashScene::splashScale(10, 20), 0.1) << "never below a tenth";
}

// Each button by touch: its overlay or its game-service screen first, then its event.
TEST(Menu, EachButtonOpensItsScreenAndThenLogsItsEvent) {
    Launch l;
    l.toMenu();
    struct Case {
        const char* button;
        SceneParams params;  // of the overlay
        const char* event;
    };
    // On the desktop the game's own game service shows its two screens as overlays.
    const Case cases[] = {
        {"play-button", {.dialog = DialogId::gameModes}, "Clicked:play"},
        {"options-button", {.dialog = DialogId::options}, "Clicked:options"},
        {"about-button",
         {.dialog = DialogId::credits, .content = {.title = "About Grimtrail"}},
         "Clicked:credits"},
        {"leader-board-button", {.target = ModalTarget::leaderboard}, "Clicked:leaderBoard"},
        {"achievement-button", {.target = ModalTarget::achievements}, "Clicked:achievements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const size_t overlays = l.opened.size();
        const long long events = l.game->analytics->eventCount();
        auto& audio = dynamic_cast<NullAudio&>(l.engine().audio());
        const uint64_t plays = audio.playCount();
        ASSERT_TRUE(l.tap(c.button));
        ASSERT_EQ(audio.playCount(), plays + 1) << "the button sound";
        EXPECT_NE(audio.history().back().path.find(SFX_HIT_BUTTON), std::string::npos);
        EXPECT_EQ(l.game->analytics->eventCount(), events + 1);
        EXPECT_EQ(l.lastEvent(),
                  (nlohmann::json{{"category", "design"}, {"fields", {{"event_id", c.event}}}}));
        ASSERT_EQ(l.opened.size(), overlays + 1);
        const auto& o = l.opened.back();
        EXPECT_EQ(o.params, c.params);
        EXPECT_EQ(o.options.effect, SceneEffect::zoomOutInFade);
        EXPECT_EQ(o.options.time, 300);
        EXPECT_TRUE(l.stage().overlayIsModal());
        EXPECT_EQ(o.eventsBefore, events) << "the event comes after the overlay opened";
        EXPECT_EQ(static_cast<bool>(o.request.gameModeSelected),
                  c.params.target == ModalTarget::dialog && c.params.dialog == DialogId::gameModes);
        l.stage().hideOverlay();
        l.engine().advance(20);
    }
}

// The art is drawn above the Play button and over all of it, and a tap there still plays.
TEST(Menu, PlayWorksThroughTheArtDrawnAboveIt) {
    Launch l;
    MenuScene& m = l.toMenu();
    ASSERT_NE(m.playBtn, nullptr);
    ASSERT_NE(m.menuArt, nullptr);
    const auto& children = m.artGroup->children();
    const auto at = [&](const DisplayObjectPtr& o) {
        return std::find(children.begin(), children.end(), o) - children.begin();
    };
    EXPECT_GT(at(m.menuArt), at(m.playBtn));
    const Rect art = m.menuArt->contentBounds(), play = m.playBtn->contentBounds();
    EXPECT_LE(art.x, play.x);
    EXPECT_GE(art.x + art.w, play.x + play.w);
    // The art's bottom is the screen's.
    const ContentArea& c = l.engine().content();
    EXPECT_NEAR(art.y + art.h, (c.contentHeight + c.viewableContentHeight()) / 2, 1e-6);
    ASSERT_TRUE(l.tap("play-button"));
    ASSERT_EQ(l.opened.size(), 1u);
    EXPECT_EQ(l.opened[0].params.dialog, DialogId::gameModes);
    l.engine().advance(500);
    EXPECT_GT(m.ghostEmitter->particleCount(), 0) << "the ghosts rise over the Play button";
}

// A mode chosen in the game-modes dialog: the menu goes before the fade, its music fades out
// over the fade, and the game of that mode opens with the choice to continue.
TEST(Menu, ChoosingAModeRemovesTheMenuAndFadesToTheGame) {
    Launch l;
    l.toMenu();
    auto& audio = dynamic_cast<NullAudio&>(l.engine().audio());
    l.engine().advance(3000);  // past the menu music's fade-in
    ASSERT_NE(audio.playingOn(MUSIC_CHANNEL).find("menu"), std::string::npos)
        << "the menu's music plays once it has appeared";
    const double loud = audio.audibleVolume(MUSIC_CHANNEL);
    ASSERT_GT(loud, 0);
    ASSERT_TRUE(l.tap("play-button"));
    ASSERT_EQ(l.opened.size(), 1u);
    l.stage().hideOverlay();  // the dialog closes itself as it reports the choice
    l.opened[0].request.gameModeSelected(2, true);
    EXPECT_EQ(l.stage().getScene(MenuScene::kName), nullptr) << "the menu goes before the fade";
    l.opened[0].request.gameModeSelected(1, false);  // a second choice is late: no second game
    l.engine().advance(1000);
    const double half = audio.audibleVolume(MUSIC_CHANNEL);
    EXPECT_GT(half, 0);
    EXPECT_LT(half, loud);
    l.engine().advance(1000 + 2 * kFrameMs);
    EXPECT_EQ(audio.audibleVolume(MUSIC_CHANNEL), 0);
    EXPECT_EQ(l.stage().currentSceneName(), GameScene::kName);
    ASSERT_NE(l.game->gameBoard, nullptr);
    EXPECT_EQ(l.game->gameBoard->mode(), 2);
}

// The back key on the splash and on the menu asks to quit; suspending there saves nothing.
TEST(Menu, BackKeyQuitsAndASuspendSavesNothing) {
    for (double at : {500.0, 3100.0}) {
        SCOPED_TRACE(at);
        Launch l;
        l.engine().advance(at);
        const auto files = [&] {
            std::vector<std::string> names;
            for (const auto& e : std::filesystem::directory_iterator(l.documents.path))
                names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        };
        const auto before = files();
        onSuspend(*l.game);
        l.engine().advance(100);
        EXPECT_EQ(files(), before);
        EXPECT_FALSE(l.engine().device().quitRequested());
        EXPECT_TRUE(l.engine().input().dispatchKey({"back", "up"}));
        EXPECT_TRUE(l.engine().device().quitRequested());
    }
}

// A menu shown again after a game is a new one, and a menu that goes leaves nothing behind.
TEST(Menu, ComesBackNewAndLeavesNothingBehind) {
    Launch l;
    MenuScene& first = l.toMenu();
    const auto ghost = std::weak_ptr<ParticleEmitter>(first.ghostEmitter);
    // The menu asks the rating prompt, which creates its counter when it first looks.
    EXPECT_EQ(l.game->state.rewardCheckCount, 0);
    l.game->state.rewardCheckCount.reset();
    ASSERT_TRUE(l.tap("play-button"));
    l.stage().hideOverlay();
    l.opened[0].request.gameModeSelected(0, false);
    l.engine().advance(MenuScene::GAME_FADE_MS + 100);
    EXPECT_TRUE(ghost.expired()) << "the ghost emitter goes with the menu";
    EXPECT_EQ(findButton(l.stage().root(), "play-button"), nullptr);

    // Back as the pause dialog's Menu goes: the game ends and its scene goes before the fade.
    l.game->swipeEngine->endGame(true);
    l.game->swipeEngine->destroy();
    l.stage().removeScene(GameScene::kName);
    SceneOptions back;
    back.effect = SceneEffect::fade;
    back.time = 2000;
    l.stage().gotoScene(MenuScene::kName, back);
    l.engine().advance(2100);
    ASSERT_NE(l.menu(), nullptr);
    EXPECT_NE(findButton(l.stage().root(), "play-button"), nullptr);
    EXPECT_EQ(l.game->state.rewardCheckCount, 0) << "asked on every showing";
}

// The real program from a bare launch, touched where the menu's buttons are: each game-service
// screen is asked for and then its event is logged (the back key closes the screen), and Play
// logs its own.
TEST(Menu, TheProgramFromLaunchTakesTheButtonsTouches) {
    Launch probe;
    probe.toMenu();
    std::string script;
    double t = 3300;
    for (const char* name : {"leader-board-button", "achievement-button", "play-button"}) {
        auto button = findButton(probe.stage().root(), name);
        ASSERT_NE(button, nullptr) << name;
        const Rect r = button->contentBounds();
        for (const char* phase : {"began", "ended"}) {
            script += nlohmann::json{{"t", t},
                                     {"type", "touch"},
                                     {"phase", phase},
                                     {"x", r.x + r.w / 2},
                                     {"y", r.y + r.h / 2}}
                          .dump() +
                      "\n";
            t += 50;
        }
        t += 200;
        // The game service's screen lies over the menu until the back key closes it.
        if (std::string(name) != "play-button") {
            script +=
                nlohmann::json{{"t", t}, {"type", "key"}, {"keyName", "back"}, {"phase", "up"}}
                    .dump() +
                "\n";
            t += 500;
        }
    }
    TempDir dir;
    testing::writeFile(dir.path + "/touches.jsonl", script);
    const testing::ProgramRun run = testing::runProgram(
        {"--headless", "--seed", "1", "--documents", dir.path + "/documents", "--run-for", "6000",
         "--log-events", "--script", dir.path + "/touches.jsonl"});
    ASSERT_FALSE(run.hung) << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> events;
    for (const std::string& line : run.linesWith("{\"")) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.contains("sgs") && j["sgs"]["call"].get<std::string>().starts_with("show"))
            events.push_back(j["sgs"]["call"]);
        if (j.contains("analytics") && j["analytics"]["category"] == "design")
            events.push_back(j["analytics"]["event_id"]);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"showLeaderboard", "Clicked:leaderBoard",
                                                "showAchievements", "Clicked:achievements",
                                                "Clicked:play"}))
        << run.output;
}

}  // namespace
}  // namespace grimtrail
