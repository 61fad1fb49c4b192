// The stand-in dialog host over a game on the virtual clock: what each dialog shows, what
// each button does to the game beneath, the back key, touches held off the board, and what the
// host leaves behind when it closes.
#include <gtest/gtest.h>

#include "game/app.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "persistence/game-save.h"
#include "platform/widgets.h"
#include "presentation/datablock.h"
#include "presentation/game-scene.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/points-manager.h"
#include "rules/score-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/menu.h"
#include "screens/stand-in-modal.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

constexpr double kSettle = 400;  // past the overlay's 300 ms zoom

struct HostFixture {
    testing::TestGame t;
    Game& game;
    Engine& engine;

    HostFixture() : game(*t.game), engine(*t.engine) {
        Stage& stage = engine.stage();
        stage.registerScene(GameScene::kName, [this] { return std::make_unique<GameScene>(game); });
        stage.registerScene(MenuScene::kName, [this] { return std::make_unique<MenuScene>(game); });
        stage.registerScene(StandInModalHost::kName,
                            [this] { return std::make_unique<StandInModalHost>(game); });
    }
    GameScene& play(int mode) {
        SceneOptions o;
        o.params = {{"mode", mode}, {"continue", false}};
        engine.stage().gotoScene(GameScene::kName, o);
        engine.advance(20);
        return *game.gameBoard;
    }
    StandInModalHost* host() { return dynamic_cast<StandInModalHost*>(engine.stage().overlay()); }
    StandInModalHost& open(nlohmann::json params, bool modal = true) {
        SceneOptions o;
        o.effect = SceneEffect::zoomOutInFade;
        o.time = 300;
        o.isModal = modal;
        o.params = std::move(params);
        engine.stage().showOverlay(App::MODAL_SCENE, o);
        engine.advance(kSettle);
        return *host();
    }
    StandInModalHost& openGameOver(bool canRetry = true) {
        return open({{"target", "dialog"},
                     {"id", "gameOver"},
                     {"title", "Time Up!"},
                     {"text", "Sorry, you ran out of time!<br/><br/>Points scored: 1,234"},
                     {"canContinue", false},
                     {"canRetry", canRetry}});
    }
    // A finger down and up at a point of the content area, a frame apart.
    void tapAt(double x, double y) {
        engine.input().queueTouch(TouchPhase::began, x, y);
        engine.advance(20);
        engine.input().queueTouch(TouchPhase::ended, x, y);
        engine.advance(20);
    }
    void press(const std::string& label) {
        StandInModalHost* h = host();
        ASSERT_NE(h, nullptr) << "no dialog to press " << label << " on";
        for (const auto& b : h->buttons) {
            if (b->label().text() != label) continue;
            const Rect r = b->contentBounds();
            tapAt(r.x + r.w / 2, r.y + r.h / 2);
            engine.advance(kSettle);
            return;
        }
        FAIL() << "no button " << label;
    }
    static std::vector<std::string> labels(const StandInModalHost& h) {
        std::vector<std::string> out;
        for (const auto& b : h.buttons) out.push_back(b->label().text());
        return out;
    }
    bool back() { return engine.input().dispatchKey({"back", "up"}); }
};

using Labels = std::vector<std::string>;

TEST(StandInHost, EachDialogShowsItsTitleTextAndButtonsOnADarkBoard) {
    HostFixture f;
    f.play(LevelManager::GAME_MODE_TIME_ATTACK);
    struct Case {
        nlohmann::json params;
        std::string title, text;
        Labels buttons;
    };
    const Case cases[] = {
        {{{"target", "dialog"}, {"id", "pause"}}, "Game Paused", "", {"Menu", "Resume"}},
        {{{"target", "dialog"},
          {"id", "gameOver"},
          {"title", "Time Up!"},
          {"text", "Sorry!<br/><br/>Points scored: 1,234<br/><br/>Again?"},
          {"canRetry", true}},
         "Time Up!",
         "Sorry!\n\nPoints scored: 1,234\n\nAgain?",
         {"Menu", "Retry"}},
        {{{"target", "dialog"}, {"id", "gameOver"}, {"title", "Time Up!"}, {"text", "x"}},
         "Time Up!",
         "x",
         {"Menu"}},
        {{{"target", "help"}, {"id", "gameModeContext"}, {"mode", 1}},
         "Bone Collector",
         standInHelpText(1),
         {"OK"}},
        {{{"target", "dialog"}, {"id", "message"}, {"title", "Hello"}, {"text", "a<br/>b"}},
         "Hello",
         "a\nb",
         {"OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        StandInModalHost& h = f.open(c.params);
        EXPECT_EQ(h.title, c.title);
        EXPECT_EQ(h.text, c.text);
        EXPECT_EQ(HostFixture::labels(h), c.buttons);
        ASSERT_NE(h.darkBg, nullptr);
        EXPECT_DOUBLE_EQ(h.darkBg->fill.a, 0.7);
        EXPECT_GE(h.darkBg->width(), f.engine.content().viewableContentWidth());
        // The board comes from the dialog sheet, and every button lies on it.
        ASSERT_FALSE(h.board->children().empty());
        EXPECT_TRUE(h.board->children().front()->name.starts_with("dialog-board"));
        const Rect boardArea = h.board->children().front()->contentBounds();
        for (const auto& b : h.buttons) {
            const Rect r = b->contentBounds();
            EXPECT_TRUE(boardArea.contains(r.x, r.y) && boardArea.contains(r.x + r.w, r.y + r.h))
                << b->name;
        }
        f.engine.stage().hideOverlay();
        f.engine.advance(20);
    }
    // Every help page names its mode's goal in a paragraph of its own.
    for (int mode = 0; mode < 4; ++mode) EXPECT_FALSE(standInHelpText(mode).empty());
    EXPECT_EQ(standInModeName(3), "Time Attack");
    EXPECT_EQ(standInModeName(7), "Score Panic");
}

// Resume gives back exactly what the pause took: a step pending before the pause fires only
// after Resume, with the time it had left, and a call paused on its own stays paused.
TEST(StandInHost, ResumeAndTheBackKeyResumeExactlyWhatThePausePaused) {
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "Resume");
        HostFixture f;
        GameScene& scene = f.play(LevelManager::GAME_MODE_ARCADE);
        int pending = 0, onItsOwn = 0;
        f.game.kivtimer->performWithDelay(1000, [&] { ++pending; });
        auto held = f.game.kivtimer->performWithDelay(100, [&] { ++onItsOwn; });
        f.game.kivtimer->pause(held);
        f.engine.advance(500);

        scene.showPause();
        f.engine.advance(2000);
        ASSERT_NE(f.host(), nullptr);
        EXPECT_EQ(f.host()->id(), "pause");
        EXPECT_EQ(pending, 0) << "the game's steps wait while the dialog is up";

        if (byBackKey) {
            EXPECT_TRUE(f.back());
            f.engine.advance(kSettle);
        } else {
            f.press("Resume");
        }
        EXPECT_EQ(f.host(), nullptr);
        EXPECT_EQ(pending, 0) << "about 500 ms were left, and only 400 have run since";
        f.engine.advance(200);
        EXPECT_EQ(pending, 1);
        f.engine.advance(1000);
        EXPECT_EQ(onItsOwn, 0);
        EXPECT_TRUE(f.game.swipeEngine->didInit) << "the game was not ended";
        EXPECT_NE(f.game.swipeEngine->boardEngine(), nullptr);
    }
}

TEST(StandInHost, BackKeyLeavesTheGameOverDialogAndTheHelpAlone) {
    HostFixture f;
    f.play(LevelManager::GAME_MODE_SCORE_PANIC);
    f.openGameOver();
    EXPECT_TRUE(f.back());
    f.engine.advance(kSettle);
    ASSERT_NE(f.host(), nullptr);
    EXPECT_EQ(f.host()->id(), "gameOver");
    f.engine.stage().hideOverlay();

    f.open({{"target", "help"}, {"id", "gameModeContext"}, {"mode", 2}}, false);
    EXPECT_TRUE(f.back());
    f.engine.advance(kSettle);
    EXPECT_NE(f.host(), nullptr);
    EXPECT_EQ(f.engine.stage().currentSceneName(), GameScene::kName);
}

// Both dialogs' Menu end the game (with a save: no skip) and reach the menu; the game scene goes.
// The pause's Menu also cancels every step still pending; the game-over's leaves them.
TEST(StandInHost, MenuEndsTheGameAndReachesTheMenu) {
    struct Case {
        const char* id;
        bool cancelsAll;
    };
    for (const Case& c : {Case{"pause", true}, Case{"gameOver", false}}) {
        SCOPED_TRACE(c.id);
        HostFixture f;
        GameScene& scene = f.play(LevelManager::GAME_MODE_TIME_ATTACK);
        if (std::string(c.id) == "pause") {
            scene.showPause();
            f.engine.advance(kSettle);
        } else {
            f.openGameOver();
        }
        ASSERT_FALSE(f.game.GameData->loadGame(3)) << "nothing saved before the Menu";
        int pending = 0;
        f.game.kivtimer->performWithDelay(StandInModalHost::MENU_FADE_MS + 500, [&] { ++pending; });
        f.press("Menu");
        EXPECT_FALSE(f.game.swipeEngine->didInit) << "the game ended";
        EXPECT_EQ(f.game.levelManager->levelNo, 0);
        const auto record = f.game.GameData->loadGame(3);
        ASSERT_TRUE(record) << "ended with a save";
        EXPECT_EQ(record->at("levelData").at("level"), 1);
        EXPECT_EQ(f.game.swipeEngine->boardEngine(), nullptr) << "the controller let its board go";
        f.engine.advance(StandInModalHost::MENU_FADE_MS);
        EXPECT_EQ(f.host(), nullptr);
        EXPECT_EQ(f.engine.stage().currentSceneName(), MenuScene::kName);
        EXPECT_EQ(f.engine.stage().getScene(GameScene::kName), nullptr);
        EXPECT_EQ(f.game.gameBoard, nullptr);
        f.engine.advance(1000);
        EXPECT_EQ(pending, c.cancelsAll ? 0 : 1);
    }
}

// Retry ends the game without saving, then continues the mode's last save, or starts anew.
TEST(StandInHost, RetryContinuesTheLastSaveOrStartsANewGameInPlace) {
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "a saved game" : "no saved game");
        HostFixture f;
        GameScene& scene = f.play(LevelManager::GAME_MODE_TIME_ATTACK);
        const nlohmann::json levelData = {{"gameOver", false}, {"level", 4},
                                          {"score", 4321},     {"remainingTime", 77},
                                          {"mode", 3},         {"isActiveZenMode", false}};
        if (saved)
            f.game.GameData->saveGame(3, {{"levelPoints", 120}}, levelData, {{"piecesGroup", 1}});
        f.openGameOver();
        f.press("Retry");
        EXPECT_EQ(f.host(), nullptr);
        // The game ended without a save: the record is the one there was, or none.
        const auto record = f.game.GameData->loadGame(3);
        EXPECT_EQ(record.has_value(), saved);
        if (record) {
            EXPECT_EQ(record->at("levelData"), levelData);
        }
        EXPECT_TRUE(f.game.swipeEngine->didInit);
        EXPECT_EQ(f.game.swipeEngine->isLoadingGame, saved);
        if (saved) {
            EXPECT_EQ(f.game.levelManager->levelNo, 4);
            EXPECT_EQ(f.game.scoreManager->getScore(), 4321);
            EXPECT_EQ(f.game.timerManager->remainingTime, 77);
            EXPECT_EQ(f.game.pointsManager->levelPoints, 120);
        } else {
            EXPECT_EQ(f.game.levelManager->levelNo, 1) << "a new game";
            EXPECT_EQ(f.game.scoreManager->getScore(), 0);
        }
        EXPECT_EQ(f.game.gameBoard, &scene) << "the game restarts in the same scene";
        EXPECT_EQ(f.engine.stage().currentSceneName(), GameScene::kName);
    }
}

TEST(StandInHost, HelpsOkResumesTheGameAndStartsTheCountdown) {
    HostFixture f;
    GameScene& scene = f.play(LevelManager::GAME_MODE_GEM_COLLECTOR);
    LevelTimer& timer = *f.game.timerManager;
    timer.init(60, "level", *f.game.levelManager);
    int pending = 0;
    f.game.kivtimer->performWithDelay(300, [&] { ++pending; });
    // What the controller does when a mode's first board is filled.
    scene.pauseGame();
    timer.pause();
    SceneOptions o;
    o.effect = SceneEffect::fade;
    o.time = 1000;
    o.params = {{"target", "help"}, {"mode", 1}, {"id", "gameModeContext"}};
    f.engine.stage().showOverlay(App::MODAL_SCENE, o);
    f.engine.advance(3000);
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(timer.countdownTimer, nullptr);
    f.press("OK");
    EXPECT_EQ(f.host(), nullptr);
    EXPECT_NE(timer.countdownTimer, nullptr) << "the countdown runs again";
    EXPECT_EQ(pending, 1);
    const int left = timer.getRemainingTime();
    f.engine.advance(2100);
    EXPECT_EQ(timer.getRemainingTime(), left - 2);
}

// Under any dialog, the help's too (which is not a modal overlay), touches and taps reach
// neither the board nor any other listener beneath, and once the dialog is gone they do again.
// The board's own listener takes every touch, so a listener in its place stands for it.
TEST(StandInHost, TouchesDoNotReachTheBoardWhileADialogIsUp) {
    HostFixture f;
    const double cx = f.game.kiv->centerX, cy = f.game.kiv->centerY;
    int touches = 0, taps = 0;
    f.engine.input().addTouchListener([&](const TouchEvent&) { return ++touches, true; });
    f.engine.input().addTapListener([&](const TapEvent&) { return ++taps, true; });
    for (const bool modal : {true, false}) {
        SCOPED_TRACE(modal ? "modal" : "not modal");
        f.open(modal ? nlohmann::json{{"target", "dialog"}, {"id", "pause"}}
                     : nlohmann::json{{"target", "help"}, {"id", "gameModeContext"}, {"mode", 0}},
               modal);
        touches = taps = 0;
        f.tapAt(cx, cy + 150);
        f.tapAt(cx - 150, cy);
        f.tapAt(5, 5);
        EXPECT_EQ(touches, 0);
        EXPECT_EQ(taps, 0);
        f.engine.stage().hideOverlay();
        f.engine.advance(20);
        f.tapAt(cx, cy + 150);
        EXPECT_EQ(touches, 2);
        EXPECT_EQ(taps, 1);
    }
}

// Opening and closing each dialog, by each of its ways out, leaves no display object and no
// delayed call behind.
TEST(StandInHost, ClosingLeavesNoDisplayObjectsOrTimersOfTheHost) {
    HostFixture f;
    f.play(LevelManager::GAME_MODE_TIME_ATTACK);
    // The game beneath keeps still: its fill and announcement would count as the host's.
    const auto quiet = [&f] {
        f.game.swipeEngine->endGame(false, true);
        f.engine.advance(4100);
    };
    quiet();
    struct Case {
        nlohmann::json params;
        const char* button;
    };
    const Case cases[] = {
        {{{"target", "dialog"}, {"id", "pause"}}, "Resume"},
        {{{"target", "help"}, {"id", "gameModeContext"}, {"mode", 3}}, "OK"},
        {{{"target", "dialog"}, {"id", "message"}, {"title", "Hi"}, {"text", "there"}}, "OK"},
        {{{"target", "dialog"}, {"id", "gameOver"}, {"title", "Time Up!"}, {"canRetry", true}},
         "Retry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        const auto objects = f.engine.liveDisplayObjects();
        const int calls = f.game.kivtimer->registrySize();
        f.open(c.params);
        EXPECT_GT(f.engine.liveDisplayObjects(), objects);
        f.press(c.button);
        f.game.timerManager->stop();               // the help's OK started the level's countdown
        if (f.game.swipeEngine->didInit) quiet();  // Retry started a game in place
        f.engine.advance(20);
        EXPECT_EQ(f.host(), nullptr);
        EXPECT_EQ(f.engine.liveDisplayObjects(), objects);
        EXPECT_EQ(f.game.kivtimer->registrySize(), calls);
        EXPECT_EQ(f.game.datablock->dialogSheet, nullptr) << "the dialog sheet is let go";
    }
}

}  // namespace
}  // namespace grimtrail
