// The splash, the menu, every dialog and every help page drawn by the real renderer on each
// screen shape, with the real fonts' measures: nothing on a dialog overlaps anything else on
// it, everything lies on its board, the help pages scroll, and the menu's buttons lie apart on
// the visible screen. GRIMTRAIL_SHOTS=DIR keeps the pictures for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/app.h"
#include "game/modal-request.h"
#include "persistence/game-save.h"
#include "platform/widgets.h"
#include "screens/dialog.h"
#include "screens/help.h"
#include "screens/menu.h"
#include "screens/modal.h"
#include "screens/splash.h"
#include "support/scene-shot.h"
#include "support/screenshots.h"
#include "support/tables-json.h"
#include "support/test-game.h"

using namespace grimtrail;

namespace {

// Touching by a unit or so (the game-modes rows are laid out that tight) is not overlapping.
bool overlaps(const Rect& a, const Rect& b, double slack = 1.5) {
    return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h &&
           b.y + slack < a.y + a.h;
}

// Inside the board's dark panel, clear of its frame: the frame is 9 units of the board's picture,
// which the dialogs scale by 1.2.
bool inside(const Rect& outer, const Rect& r, double inset = 11) {
    return r.x >= outer.x + inset && r.y >= outer.y + inset &&
           r.x + r.w <= outer.x + outer.w - inset && r.y + r.h <= outer.y + outer.h - inset;
}

std::string describe(const DisplayObjectPtr& o) {
    if (auto t = std::dynamic_pointer_cast<TextObject>(o)) return "text \"" + t->text() + "\"";
    return o->name.empty() ? "(unnamed)" : o->name;
}

struct Item {
    DisplayObjectPtr object;
    bool scrolls;  // inside a scroll view: it may lie below the view until scrolled to
};

// The things a dialog shows on its board: its group's children but the board, and the items of
// a scroll view.
std::vector<Item> items(const GroupObject& group) {
    std::vector<Item> out;
    for (const auto& c : group.children()) {
        // The scroll hint lies over the text's foot on purpose; it is checked on its own.
        if (!c->isVisible || c->name.starts_with("dialog-board") || c->name == "scroll-hint")
            continue;
        if (auto view = std::dynamic_pointer_cast<ScrollView>(c)) {
            for (const auto& inner : view->content().children())
                if (inner->name != "spacer") out.push_back({inner, true});
            continue;
        }
        out.push_back({c, false});
    }
    return out;
}

// Everything a dialog or a page shows lies on its board, clear of everything else on it.
void expectLaidOut(const GroupObject& group) {
    const Rect board = group.children().front()->contentBounds();
    // A scroll view shows its lines down to its bottom edge, so that edge must lie on the
    // board's panel too, clear of the frame.
    for (const auto& c : group.children()) {
        if (!std::dynamic_pointer_cast<ScrollView>(c)) continue;
        const Rect v = c->contentBounds();
        EXPECT_GE(v.y, board.y + 11) << describe(c) << "'s top crosses the board's frame";
        EXPECT_LE(v.y + v.h, board.y + board.h - 11)
            << describe(c) << "'s bottom crosses the board's frame";
    }
    const auto shown = items(group);
    for (size_t i = 0; i < shown.size(); ++i) {
        const DisplayObjectPtr& o = shown[i].object;
        Rect a = o->contentBounds();
        Rect within = board;
        if (shown[i].scrolls) {
            within.y = a.y - 20;
            within.h = a.h + 40;
        }
        if (o->name != "close-button") {
            EXPECT_TRUE(inside(within, a)) << describe(o) << " leaves the board";
        }
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(overlaps(a, shown[j].object->contentBounds()))
                << describe(o) << " overlaps " << describe(shown[j].object);
        }
    }
}

// The game-modes rows: each mode button sits at its own x right of its Info button, and the
// gap between the two is the same on every row and leaves them clearly apart.
void expectEvenModeGaps(const GroupPtr& group) {
    const std::vector<std::pair<std::string, double>> modes = {{"zombie-strike-button", 10},
                                                               {"bone-collector-button", 10},
                                                               {"score-panic-button", 4},
                                                               {"time-attack-button", 3}};
    std::vector<Rect> infos;
    for (const auto& c : group->children())
        if (c->name == "information-button") infos.push_back(c->contentBounds());
    ASSERT_EQ(infos.size(), modes.size());
    const Rect board = group->children().front()->contentBounds();
    const double centre = board.x + board.w / 2;
    std::optional<double> firstGap;
    for (const auto& [name, x] : modes) {
        SCOPED_TRACE(name);
        const auto button = findButton(group, name);
        ASSERT_NE(button, nullptr);
        const Rect r = button->contentBounds();
        EXPECT_NEAR(r.x + r.w / 2 - centre, x, 0.5) << "not at its offset";
        const Rect* info = nullptr;
        for (const Rect& i : infos)
            if (std::abs((i.y + i.h / 2) - (r.y + r.h / 2)) < 1) info = &i;
        ASSERT_NE(info, nullptr) << "no Info button on the row";
        const double gap = r.x - (info->x + info->w);
        EXPECT_GE(gap, 4) << "touches its Info button";
        if (!firstGap) firstGap = gap;
        EXPECT_NEAR(gap, *firstGap, 0.5) << "uneven gaps";
    }
}

using ScreenShots = grimtrail::testing::PresetScreenShots;

}  // namespace

TEST_P(ScreenShots, EveryDialogAndHelpPageIsLaidOutOnItsBoard) {
    grimtrail::testing::SceneShot shot(*preset, LevelManager::GAME_MODE_SCORE_PANIC, scratch.path);
    ASSERT_TRUE(shot.opened);
    Engine& engine = *shot.engine;
    Game& g = *shot.game;
    g.app->tovaloUrl = "https://tovalo.example";
    g.app->fbUrl = "https://social.example/tovalo";
    g.app->twitterUrl = "https://micro.example/tovalo";
    g.app->fbAppUrl = "https://social.example/grimtrail";
    g.app->fbAppUrlText = "Grimtrail on Facebook";
    engine.stage().registerScene(ModalHost::kName, [&g] { return std::make_unique<ModalHost>(g); });
    // The mode's own context help would open over the first board and take the overlay.
    g.state.showedGameContextHelp = std::map<std::string, bool>{{"2", true}};
    engine.advance(500);

    std::vector<std::pair<std::string, SceneParams>> shown = {
        {"options", {.dialog = DialogId::options}},
        {"pause", {.dialog = DialogId::pause}},
        {"gameModes", {.dialog = DialogId::gameModes}},
        {"gameOver",
         {.dialog = DialogId::gameOver,
          .content = {.title = "Time Up!",
                      .text = "Sorry, you ran out of time!<br/><br/>Points scored: "
                              "1,234,567<br/><br/>Would you like to try again?",
                      .canRetry = true}}},
        {"message",
         {.dialog = DialogId::message,
          .content = {.title = "Daily Bonus",
                      .text = "Welcome back! Here is a thunder bolt for you.<br/>Come back "
                              "tomorrow for more."}}},
        {"credits", {.dialog = DialogId::credits, .content = {.title = "About Grimtrail"}}},
        {"appRater", {.dialog = DialogId::appRater}},
    };
    for (int mode = 0; mode < 4; ++mode) {
        shown.push_back(
            {"help-" + std::to_string(mode),
             {.mode = mode, .target = ModalTarget::help, .helpPage = HelpPage::gameModeDesc}});
        shown.push_back(
            {"context-help-" + std::to_string(mode),
             {.mode = mode, .target = ModalTarget::help, .helpPage = HelpPage::gameModeContext}});
    }
    // The continue question comes last: the game modes' Bone Collector with a saved game.
    shown.push_back({"continue", {.dialog = DialogId::gameModes}});
    for (const auto& [id, params] : shown) {
        SCOPED_TRACE(id);
        if (id == "continue")
            g.GameData->saveGame(
                1, grimtrail::testing::savedGameOf({{"levelData", {{"level", 2}, {"mode", 1}}},
                                                    {"pointData", {{"levelPoints", 1}}},
                                                    {"boardData", nlohmann::json()}}));
        ModalRequest r;
        r.options.isModal = true;
        r.options.params = params;
        ASSERT_TRUE(showModal(g, std::move(r)));
        engine.advance(400);
        const auto press = [&](const std::string& name) {
            auto b = findButton(engine.stage().overlay()->viewPtr(), name);
            ASSERT_NE(b, nullptr) << name;
            const Rect at = b->contentBounds();
            engine.input().queueTouch(TouchPhase::began, at.x + at.w / 2, at.y + at.h / 2);
            engine.advance(20);
            engine.input().queueTouch(TouchPhase::ended, at.x + at.w / 2, at.y + at.h / 2);
            engine.advance(400);
        };
        if (id == "continue") {
            ASSERT_NO_FATAL_FAILURE(press("bone-collector-button"));
            ASSERT_NE(findButton(engine.stage().overlay()->viewPtr(), "continue-button"), nullptr);
        }
        auto* host = dynamic_cast<ModalHost*>(engine.stage().overlay());
        ASSERT_NE(host, nullptr);
        GroupPtr group;
        Help* help = dynamic_cast<Help*>(host->handler);
        if (auto* d = dynamic_cast<Dialog*>(host->handler)) {
            group = d->getTopDialog()->group;
        } else {
            ASSERT_NE(help, nullptr);
            group = help->page;
        }
        ASSERT_NE(group, nullptr);
        expectLaidOut(*group);
        if (id == "gameModes") expectEvenModeGaps(group);
        engine.runFrame(true);
        EXPECT_TRUE(shot.host.saveScreenshot(file("dialog-" + id)));
        if (help) {
            // A finger drags the text up: the page scrolls. Until it has been scrolled to its
            // end the page says so, on its panel.
            ScrollView& view = *help->scrollView;
            EXPECT_GT(view.content().contentBounds().h, view.viewHeight());
            ASSERT_NE(help->scrollHint, nullptr) << "no scroll hint on a page that scrolls";
            EXPECT_TRUE(help->scrollHint->isVisible);
            EXPECT_TRUE(inside(group->children().front()->contentBounds(),
                               help->scrollHint->contentBounds()));
            const Rect v = view.contentBounds();
            const double x = v.x + v.w / 2, y = v.y + v.h - 20;
            engine.input().queueTouch(TouchPhase::began, x, y);
            for (int i = 1; i <= 10; ++i) {
                engine.advance(20);
                engine.input().queueTouch(TouchPhase::moved, x, y - 15.0 * i);
            }
            engine.advance(20);
            engine.input().queueTouch(TouchPhase::ended, x, y - 150);
            engine.advance(1000);
            EXPECT_GT(view.scrollY(), 50) << "the page scrolls";
            engine.runFrame(true);
            EXPECT_TRUE(shot.host.saveScreenshot(file("dialog-" + id + "-scrolled")));
            view.scrollTo(view.maxScroll());
            engine.advance(20);
            EXPECT_FALSE(help->scrollHint->isVisible) << "the hint stays at the text's end";
        }
        engine.stage().hideOverlay();
        engine.advance(20);
    }
}

// The splash, then the menu once it has appeared: its five buttons lie apart and on the
// visible screen.
TEST_P(ScreenShots, SplashAndMenu) {
    grimtrail::testing::SceneShot shot(*preset, LevelManager::GAME_MODE_SCORE_PANIC, scratch.path);
    ASSERT_TRUE(shot.opened);
    Engine& engine = *shot.engine;
    Game& g = *shot.game;
    Stage& stage = engine.stage();
    stage.registerScene(SplashScene::kName, [&g] { return std::make_unique<SplashScene>(g); });
    stage.registerScene(MenuScene::kName, [&g] { return std::make_unique<MenuScene>(g); });
    stage.registerScene(ModalHost::kName, [&g] { return std::make_unique<ModalHost>(g); });
    engine.advance(100);
    stage.gotoScene(SplashScene::kName);
    engine.advance(100);
    stage.removeScene(GameScene::kName);
    engine.runFrame(true);
    EXPECT_TRUE(shot.host.saveScreenshot(file("splash")));

    stage.gotoScene(MenuScene::kName);
    stage.removeScene(SplashScene::kName);
    engine.advance(3000);
    auto* menu = dynamic_cast<MenuScene*>(stage.getScene(MenuScene::kName));
    ASSERT_NE(menu, nullptr);
    const ContentArea& c = engine.content();
    const Rect screen{(c.contentWidth - c.viewableContentWidth()) / 2,
                      (c.contentHeight - c.viewableContentHeight()) / 2, c.viewableContentWidth(),
                      c.viewableContentHeight()};
    const std::vector<DisplayObjectPtr> buttons = {menu->playBtn, menu->optionsBtn,
                                                   menu->creditsBtn, menu->leaderboardBtn,
                                                   menu->achievementsBtn};
    for (size_t i = 0; i < buttons.size(); ++i) {
        ASSERT_NE(buttons[i], nullptr);
        const Rect a = buttons[i]->contentBounds();
        EXPECT_TRUE(inside(screen, a, 0)) << describe(buttons[i]) << " leaves the screen";
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlaps(a, buttons[j]->contentBounds()))
                << describe(buttons[i]) << " overlaps " << describe(buttons[j]);
    }
    engine.runFrame(true);
    EXPECT_TRUE(shot.host.saveScreenshot(file("menu")));
}

INSTANTIATE_TEST_SUITE_P(Presets, ScreenShots,
                         ::testing::Values("desktop", "iphone-4", "ipad", "ipad-retina"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             std::string name = p.param;
                             std::erase(name, '-');
                             return name;
                         });
