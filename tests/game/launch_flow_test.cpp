// A bare launch, as the program makes one without --mode, played on the virtual clock through
// touches at the buttons' centres and the back key only: the splash, the menu at 3000 ms, Play
// and the game modes, the question a saved game brings and each of its answers, the pause
// dialog's Menu back to the menu, and the back key on the menu that quits.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "persistence/game-save.h"
#include "platform/device.h"
#include "platform/later-assets.h"
#include "rules/score-manager.h"
#include "screens/menu.h"
#include "screens/splash.h"
#include "support/display-find.h"
#include "support/files.h"
#include "support/flow-game.h"

namespace grimtrail {
namespace {

using testing::FlowGame;
using testing::showsText;
using testing::TempDir;

constexpr const char* kModeButtons[] = {"zombie-strike-button", "bone-collector-button",
                                        "score-panic-button", "time-attack-button"};
constexpr const char* kQuestion = "Continue the previous game\nor start a new game?";

// A player past the tutorial and every mode's help, so that a game opens straight onto its
// board.
void seasoned(Game& game) {
    game.state.isShowGameplayTut = false;
    game.state.showedTutorial = true;
    for (int mode = 0; mode < 4; ++mode) game.state.helpShownByMode()[std::to_string(mode)] = true;
}

struct Launch {
    TempDir documents;
    std::optional<FlowGame> g;

    Launch() { g.emplace(documents.path, -1, false, seasoned); }
    std::string sceneName() { return g->engine->stage().currentSceneName(); }
    bool onMenu() {
        return sceneName() == MenuScene::kName && !g->engine->stage().isChangingScene() &&
               !g->overlay();
    }
    // From the splash to the menu, checked on every frame.
    void toMenu() {
        ASSERT_EQ(sceneName(), SplashScene::kName) << "the splash before the first frame";
        while (sceneName() == SplashScene::kName && g->now() < 3100) g->frames(1);
        EXPECT_GE(g->now(), 3000) << "the splash stays until 3000 ms";
        ASSERT_EQ(sceneName(), MenuScene::kName);
        ASSERT_TRUE(g->runUntil([&] { return onMenu(); }, 1000));
    }
    // Play, then the mode's button in the game modes.
    void chooseMode(int mode) {
        ASSERT_TRUE(g->press("play-button"));
        ASSERT_TRUE(g->runUntil([&] { return g->shows(kModeButtons[mode]); }, 1000));
        g->advance(400);  // past the dialog's zoom
        ASSERT_TRUE(g->press(kModeButtons[mode]));
    }
    // The game scene of `mode` has opened and its level has begun: the countdown ticks. (A
    // game that ended keeps the handle of its cancelled countdown, so a tick is the proof.)
    void untilPlaying(int mode) {
        ASSERT_TRUE(g->runUntil([&] { return g->scene() && g->playing(); }, 8000))
            << "no game running at " << g->now() << " ms";
        EXPECT_EQ(g->scene()->mode(), mode);
        const int left = g->timer().remainingTime;
        ASSERT_TRUE(g->runUntil([&] { return g->timer().remainingTime < left; }, 3000))
            << "the countdown does not run";
    }
    int score() { return g->game->session->scoreManager.getScore(); }
};

// The browser's menu files late: the splash stays past its 3000 ms until they are there, and
// the menu comes then. The wait takes nothing from the game's random numbers, so that a
// replay, which has every file at once, plays the same game.
TEST(LaunchFlow, TheMenuWaitsOnTheSplashForItsLateFilesAndTheWaitMovesNothing) {
    struct Reset {
        ~Reset() { laterAssets() = {}; }
    } reset;
    Launch waited;
    laterAssets().menuPending = true;
    waited.g->advance(6000);
    EXPECT_EQ(waited.sceneName(), SplashScene::kName) << "the splash stays while the files are out";
    EXPECT_TRUE(laterAssets().menuAwaited);
    laterAssets().menuPending = false;
    waited.g->frames(5);
    EXPECT_EQ(waited.sceneName(), MenuScene::kName) << "the menu follows once they are there";
    EXPECT_FALSE(laterAssets().menuAwaited);
    ASSERT_TRUE(waited.g->runUntil([&] { return waited.onMenu(); }, 1000));

    Launch direct;
    direct.toMenu();
    EXPECT_EQ(waited.g->game->random.next(), direct.g->game->random.next());
}

// The browser's page showed the splash's picture before the game started: the game's splash
// stays only the rest of the three seconds, never less than nothing nor more than all of them,
// and the menu it brings is the same, with the same random numbers left for the game, though it
// may come before the services start.
TEST(LaunchFlow, TheSplashStaysWhatIsLeftOfTheThreeSecondsThePageShowedIt) {
    struct Reset {
        ~Reset() { laterAssets() = {}; }
    } reset;
    Launch direct;
    direct.toMenu();
    const uint64_t drawn = direct.g->game->random.next();
    const struct {
        double shownMs, menuFromMs, menuByMs;
    } cases[] = {
        {1200, 1800, 1900},  // the rest of the three seconds
        {2999, 1, 100},
        {3000, 0, 100},  // its time was up before the first frame
        {60000, 0, 100},
        {-500, 3000, 3100},  // a clock gone backwards counts nothing
        {std::numeric_limits<double>::quiet_NaN(), 3000, 3100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("shown for " + std::to_string(c.shownMs) + " ms");
        laterAssets() = {};
        laterAssets().splashShownMs = c.shownMs;
        Launch l;
        ASSERT_EQ(l.sceneName(), SplashScene::kName) << "the splash before the first frame";
        while (l.sceneName() == SplashScene::kName && l.g->now() < 3200) l.g->frames(1);
        EXPECT_GE(l.g->now(), c.menuFromMs);
        EXPECT_LE(l.g->now(), c.menuByMs);
        ASSERT_EQ(l.sceneName(), MenuScene::kName);
        ASSERT_TRUE(l.g->runUntil([&] { return l.onMenu(); }, 1000));
        // A menu that came first has the services started under it, a second after launch.
        l.g->advance(std::max(0.0, 3100 - l.g->now()));
        EXPECT_EQ(l.g->game->random.next(), drawn);
    }
}

// Each mode without a saved game starts at once from the game modes, at level 1 with no score;
// its pause dialog's Menu saves it and returns to the menu, where the back key quits.
TEST(LaunchFlow, SplashMenuPlayAndEachModeStartsAtOnceAndMenuSavesIt) {
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(kModeButtons[mode]);
        Launch l;
        ASSERT_NO_FATAL_FAILURE(l.toMenu());
        ASSERT_NO_FATAL_FAILURE(l.chooseMode(mode));
        EXPECT_FALSE(l.g->shows("continue-button")) << "nothing to continue: no question";
        ASSERT_NO_FATAL_FAILURE(l.untilPlaying(mode));
        EXPECT_EQ(l.g->levels().getCurrentLevelNo(), 1);
        EXPECT_EQ(l.score(), 0);
        const int limit = l.g->timer().time;
        l.g->advance(2000);

        l.g->backKey();
        ASSERT_TRUE(l.g->runUntil([&] { return l.g->shows("menu-button"); }, 1000));
        const int left = l.g->timer().remainingTime;
        ASSERT_LT(left, limit);
        l.g->advance(1400);  // the dialog's zoom, and time that must not count
        ASSERT_TRUE(l.g->press("menu-button"));
        ASSERT_TRUE(l.g->runUntil([&] { return l.onMenu(); }, 3000));
        EXPECT_EQ(l.g->scene(), nullptr) << "the game scene is gone";
        const auto saved = l.g->game->GameData->loadGame(mode);
        ASSERT_TRUE(saved);
        ASSERT_TRUE(saved->levelData);
        EXPECT_EQ(saved->levelData->mode, mode);
        EXPECT_EQ(saved->levelData->remainingTime, left)
            << "the Menu saved the game as it was paused";

        EXPECT_FALSE(l.g->engine->device().quitRequested());
        l.g->backKey();
        EXPECT_TRUE(l.g->engine->device().quitRequested()) << "the back key on the menu quits";
    }
}

// A mode with a saved game asks first. Continue opens it with its score and level, New Game
// starts level 1 with no score, and closing the question (its close button or the back key)
// starts nothing and shows the game modes again.
TEST(LaunchFlow, ASavedGameAsksAndEachAnswerDoesItsPart) {
    enum class Then { continued, fresh, modes };
    struct Case {
        const char* answer;  // a button, or "back" for the back key
        Then then;
    };
    const Case cases[] = {{"continue-button", Then::continued},
                          {"new-game-button", Then::fresh},
                          {"close-button", Then::modes},
                          {"back", Then::modes}};
    constexpr int mode = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Launch l;
        ASSERT_NO_FATAL_FAILURE(l.toMenu());
        // A real game of the mode, left through the pause's Menu, and then given a later level
        // and a score, so that a continued game shows it came from the save.
        ASSERT_NO_FATAL_FAILURE(l.chooseMode(mode));
        ASSERT_NO_FATAL_FAILURE(l.untilPlaying(mode));
        l.g->backKey();
        ASSERT_TRUE(l.g->runUntil([&] { return l.g->shows("menu-button"); }, 1000));
        l.g->advance(400);
        ASSERT_TRUE(l.g->press("menu-button"));
        ASSERT_TRUE(l.g->runUntil([&] { return l.onMenu(); }, 3000));
        auto record = l.g->game->GameData->loadGame(mode);
        ASSERT_TRUE(record);
        ASSERT_TRUE(record->levelData);
        record->levelData->level = 3;
        record->levelData->score = 4321;
        l.g->game->GameData->saveGame(mode, *record);

        ASSERT_NO_FATAL_FAILURE(l.chooseMode(mode));
        ASSERT_TRUE(l.g->runUntil([&] { return l.g->shows("continue-button"); }, 1000));
        l.g->advance(400);
        EXPECT_TRUE(showsText(l.g->overlay()->viewPtr(), kQuestion));
        EXPECT_FALSE(l.g->shows(kModeButtons[0])) << "the game modes hide behind the question";
        EXPECT_EQ(l.sceneName(), MenuScene::kName) << "no game before the answer";

        if (std::string(c.answer) == "back") {
            l.g->backKey();
        } else {
            ASSERT_TRUE(l.g->press(c.answer));
        }
        if (c.then == Then::modes) {
            ASSERT_TRUE(l.g->runUntil([&] { return l.g->shows(kModeButtons[0]); }, 1000));
            EXPECT_FALSE(l.g->shows("continue-button"));
            l.g->advance(2500);
            EXPECT_EQ(l.sceneName(), MenuScene::kName) << "no game started";
            EXPECT_EQ(l.g->scene(), nullptr);
            EXPECT_TRUE(l.g->shows(kModeButtons[mode]));
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(l.untilPlaying(mode));
        const bool continued = c.then == Then::continued;
        EXPECT_EQ(l.g->levels().getCurrentLevelNo(), continued ? 3 : 1);
        EXPECT_EQ(l.score(), continued ? 4321 : 0);
        EXPECT_EQ(l.g->scene()->scoreText->text(), continued ? "4,321" : "0");
    }
}

}  // namespace
}  // namespace grimtrail
