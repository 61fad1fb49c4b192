#include <gtest/gtest.h>

#include <filesystem>

#include "game/app.h"
#include "persistence/game-save.h"
#include "presentation/game-scene.h"
#include "rules/level-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::TestGame;

namespace {
struct Plain : Scene {};
struct Modal : Scene, BackButtonHandler {
    // Refers to the test's own counter, so the count outlives the dialog, which the stage
    // destroys.
    int& handled;
    explicit Modal(int& h) : handled(h) {}
    void handleBackButton() override { ++handled; }
};

// Sends one key event and returns whether a handler took it; by default this is the release of the
// back key.
bool back(Engine& e, const std::string& key = "back", const std::string& phase = "up") {
    return e.input().dispatchKey({key, phase});
}
}  // namespace

TEST(BackKey, RoutedToTheDialogThenThePauseThenClosing) {
    TestGame t;
    Engine& e = *t.engine;
    Game& g = *t.game;
    int handled = 0, dialogs = 0;
    e.stage().registerScene("scripts.menu", [] { return std::make_unique<Plain>(); });
    e.stage().registerScene(App::GAME_SCENE, [&g] { return std::make_unique<GameScene>(g); });
    e.stage().registerScene(App::MODAL_SCENE, [&] {
        // Counts dialogs made, so a pause dialog opened by the back key shows up as one more.
        ++dialogs;
        return std::make_unique<Modal>(handled);
    });

    // In the game with a dialog open: only the dialog's own handling runs.
    e.stage().gotoScene(App::GAME_SCENE);
    ASSERT_NE(g.gameBoard, nullptr);
    e.stage().showOverlay(App::MODAL_SCENE);
    EXPECT_TRUE(back(e));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(dialogs, 1) << "no pause dialog over the open one";
    EXPECT_FALSE(e.device().quitRequested());

    // In the game without a dialog: the pause dialog. Other keys and the down phase pass.
    e.stage().hideOverlay();
    EXPECT_FALSE(back(e, "back", "down"));
    EXPECT_FALSE(back(e, "a"));
    EXPECT_FALSE(back(e, "9"));  // not a simulator
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(back(e));
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(e.stage().overlayIsModal());
    e.stage().hideOverlay();

    // In the menu: the application closes.
    e.stage().gotoScene("scripts.menu");
    // Once the scene is removed gameBoard is null, so the back key finds neither a dialog nor a
    // game and asks to quit.
    e.stage().removeScene(App::GAME_SCENE);
    EXPECT_EQ(g.gameBoard, nullptr);
    EXPECT_TRUE(back(e));
    EXPECT_TRUE(e.device().quitRequested());
}

TEST(BackKey, NineActsAsBackOnlyInTheSimulator) {
    DeviceConfig sim;
    sim.environment = "simulator";
    TestGame t(1, sim);
    // No scene is open here, so the key goes straight to the quit request.
    EXPECT_TRUE(back(*t.engine, "9"));
    EXPECT_TRUE(t.engine->device().quitRequested());
}

TEST(Suspend, SavesTheRunningGameThroughTheController) {
    TestGame t;
    Game& g = *t.game;
    const auto saved = [&] { return g.GameData->loadGame(g.levelManager->getGameMode()); };
    g.app->onSuspend();
    EXPECT_FALSE(saved()) << "no game runs yet";

    g.swipeEngine->init(t.engine->newGroup(), t.engine->newGroup(), t.engine->newGroup());
    for (auto suspend : {&App::onSuspend, &App::onQuit}) {
        // The folder is emptied before each handler runs, so onQuit cannot pass on the file that
        // onSuspend wrote.
        for (const auto& f : std::filesystem::directory_iterator(t.documents.path))
            std::filesystem::remove(f.path());
        (g.app.get()->*suspend)();
        ASSERT_TRUE(saved());
        EXPECT_TRUE(saved()->boardData);
    }
}
