/*
 * Checks the order in which the stage calls a scene's lifecycle methods during scene changes and
 * overlays. Each test registers factories for scenes that append to a shared log, drives the
 * engine by virtual time, and compares the log with the expected calls. The log is cleared between
 * steps, so each comparison covers one change alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::TestEngine;

namespace {
// Scene that writes each lifecycle call as "id:event", such as "menu:show-will". It holds the log
// by reference, so the vector must outlive the scene; the tests declare it ahead of the engine,
// which is therefore destroyed first.
struct Recorder : Scene {
    std::vector<std::string>& log;
    std::string id;
    Recorder(std::vector<std::string>& l, std::string i) : log(l), id(std::move(i)) {}
    void create(const SceneParams&) override { log.push_back(id + ":create"); }
    void show(ScenePhase p, const SceneParams&) override {
        log.push_back(id + (p == ScenePhase::will ? ":show-will" : ":show-did"));
    }
    void hide(ScenePhase p) override {
        log.push_back(id + (p == ScenePhase::will ? ":hide-will" : ":hide-did"));
    }
    void destroy() override { log.push_back(id + ":destroy"); }
};
}  // namespace

TEST(Stage, SceneChangePhasesAndFadeOutsideThePause) {
    std::vector<std::string> log;
    TestEngine t;
    auto& e = *t.engine;
    e.stage().registerScene("menu", [&] { return std::make_unique<Recorder>(log, "menu"); });
    e.stage().registerScene("game", [&] { return std::make_unique<Recorder>(log, "game"); });
    e.stage().gotoScene("menu");
    EXPECT_EQ(log, (std::vector<std::string>{"menu:create", "menu:show-will", "menu:show-did"}));
    log.clear();
    SceneOptions fade;
    fade.effect = SceneEffect::fade;
    fade.time = 2000;
    e.stage().gotoScene("game", fade);
    e.transitions().pauseAll();  // the game's pause leaves the stage's fades alone
    e.transitions().cancelAll();
    EXPECT_TRUE(e.stage().isChangingScene());
    // A fade that had been paused or cancelled above would not complete in these 2000 ms, and the
    // change would stay open.
    e.advance(2000);
    EXPECT_FALSE(e.stage().isChangingScene());
    EXPECT_EQ(log, (std::vector<std::string>{"game:create", "game:show-will", "menu:hide-will",
                                             "menu:hide-did", "game:show-did"}));
    EXPECT_EQ(e.stage().currentSceneName(), "game");
    log.clear();
    // The change only hid the menu scene, with no destroy in the log; removing it is what destroys
    // it.
    e.stage().removeScene("menu");
    EXPECT_EQ(log, (std::vector<std::string>{"menu:destroy"}));
}

TEST(Stage, OverlayIsMadeAfreshAndDestroyedWhenHidden) {
    std::vector<std::string> log;
    TestEngine t;
    auto& e = *t.engine;
    e.stage().registerScene("modal", [&] { return std::make_unique<Recorder>(log, "modal"); });
    SceneOptions zoom;
    zoom.effect = SceneEffect::zoomOutInFade;
    zoom.time = 300;
    // Counted before the overlay exists, so the final comparison also catches the rectangle added
    // to its view below.
    const auto before = e.liveDisplayObjects();
    e.stage().showOverlay("modal", zoom);
    e.newRect(&e.stage().overlay()->view(), 0, 0, 10, 10);
    e.advance(300);
    EXPECT_EQ(log, (std::vector<std::string>{"modal:create", "modal:show-will", "modal:show-did"}));
    EXPECT_DOUBLE_EQ(e.stage().overlay()->view().xScale, 1);
    log.clear();
    e.stage().hideOverlay(SceneEffect::zoomInOutFade, 300);
    // The overlay stops being current at once, although its closing zoom has yet to run.
    EXPECT_EQ(e.stage().overlay(), nullptr);
    // One frame of 1000/60 ms more than the 300 ms effect needs.
    e.advance(320);
    EXPECT_EQ(log,
              (std::vector<std::string>{"modal:hide-will", "modal:hide-did", "modal:destroy"}));
    EXPECT_EQ(e.liveDisplayObjects(), before);  // the overlay's objects are gone
}

// An overlay hidden before its zoom has ended (a back key pressed twice at once) ends the change
// with it: the touches beneath come back, and the hidden overlay never shows itself.
TEST(Stage, AnOverlayHiddenWhileItZoomsInLeavesNoChangeBehind) {
    // Covers a hide with no animation and one whose own effect follows the interrupted zoom.
    for (SceneEffect hide : {SceneEffect::none, SceneEffect::zoomInOutFade}) {
        std::vector<std::string> log;
        TestEngine t;
        auto& e = *t.engine;
        e.stage().registerScene("modal", [&] { return std::make_unique<Recorder>(log, "modal"); });
        SceneOptions zoom;
        zoom.effect = SceneEffect::zoomOutInFade;
        zoom.time = 300;
        zoom.isModal = true;
        e.stage().showOverlay("modal", zoom);
        e.advance(100);
        e.stage().hideOverlay(hide, 300);
        // Outlasts both the 200 ms left of the opening zoom and the 300 ms hide, so a late
        // show-did would be in the log by now.
        e.advance(400);
        EXPECT_FALSE(e.stage().isChangingScene());
        EXPECT_EQ(std::count(log.begin(), log.end(), "modal:show-did"), 0);
        EXPECT_EQ(log.back(), "modal:destroy");
        // A second overlay opens and shows as usual.
        e.stage().showOverlay("modal", zoom);
        e.advance(320);
        EXPECT_FALSE(e.stage().isChangingScene());
        EXPECT_EQ(log.back(), "modal:show-did");
    }
}
