// Each game scene plays one GameSession. A second game starts with nothing left of the first,
// and a scene that goes mid-game takes its game's pending calls with it: the countdown, the
// game-over dialog's call and the flights of its collections.
#include <gtest/gtest.h>

#include <string>

#include "platform/stage.h"
#include "presentation/game-scene.h"
#include "rules/game-events.h"
#include "rules/game-session.h"
#include "soak/soak-support.h"

namespace grimtrail::testing {
namespace {

constexpr int kMode = LevelManager::GAME_MODE_GEM_COLLECTOR;

// What the rules still report, counted.
struct Heard : GameEventListener {
    using GameEventListener::on;
    int countdown = 0, landed = 0, thawed = 0;
    void on(const CountdownChanged&) override { ++countdown; }
    void on(const CountdownTick&) override { ++countdown; }
    void on(const CollectionLanded&) override { ++landed; }
    void on(const TimerUnfrozen&) override { ++thawed; }
};

void seasoned(Game& game) {
    game.state.isShowGameplayTut = false;
    game.state.showedTutorial = true;
    game.state.helpShownByMode()[std::to_string(kMode)] = true;
}

// A game of Bone Collector in play with something of everything a session holds: points, a
// frozen countdown, a bone on its way to its counter and a level completed.
void playSome(FlowGame& g) {
    ASSERT_TRUE(g.runUntil([&] { return g.playing(); }, 8000)) << "the level did not start";
    g.levels().pointsAwarded(700, 3, std::nullopt, std::nullopt);
    g.levels().freezeLevelTimer(10);
    g.levels().pieceColorDestroyed(1, 3, {0, 0}, true);
    ASSERT_EQ(g.levels().pendingCollectionCount(), 1u);
    ASSERT_GT(g.session().scoreManager.getScore(), 0);
    ASSERT_TRUE(g.timer().isFrozen);
}

TEST(GameSession, ASecondGameStartsWithNothingOfTheFirst) {
    TempDir documents;
    FlowGame g(documents.path, kMode, false, seasoned);
    Heard heard;
    const Registration listening = g.game->gameEvents.listen(heard);
    playSome(g);
    const GameSession* first = g.game->session.get();
    g.scene()->showPause();
    ASSERT_TRUE(leaveToMenu(g));
    EXPECT_EQ(g.game->session, nullptr) << "the session went with its scene";
    const int landed = heard.landed;
    g.advance(2000);
    EXPECT_EQ(heard.landed, landed) << "the first game's bone landed after it ended";

    ASSERT_TRUE(startFromMenu(g, kMode, false));
    ASSERT_TRUE(g.runUntil([&] { return g.playing(); }, 8000)) << "the second level did not start";
    ASSERT_NE(g.game->session, nullptr);
    const GameSession& second = g.session();
    EXPECT_NE(&second, first);
    EXPECT_EQ(second.scoreManager.getScore(), 0);
    EXPECT_EQ(second.levelNo, 1);
    EXPECT_FALSE(second.levelCompleted);
    EXPECT_FALSE(second.gameOver);
    EXPECT_FALSE(second.isLoadingGame);
    EXPECT_EQ(second.pointsManager.levelPoints, 0);
    EXPECT_FALSE(second.levelTimer.isFrozen);
    EXPECT_EQ(second.levelTimer.freezeTime, 0);
    EXPECT_EQ(second.levelTimer.time, 120) << "level 1 of Bone Collector";
    EXPECT_GE(second.levelTimer.remainingTime, 115);
    EXPECT_EQ(g.levels().pendingCollectionCount(), 0u);
    EXPECT_FALSE(second.isPaused()) << "the first game's pause is not the second's";
    EXPECT_EQ(second.collectibleItemManager.getItemQty(1), 0);
    EXPECT_EQ(g.announced("GET READY!"), 2) << "each game announces its first level";
}

// The scene goes without the dialog's ending of the game (a scene change, a quit): nothing of
// its game fires after it.
TEST(GameSession, ASceneLeftMidGameLeavesNothingToFire) {
    TempDir documents;
    FlowGame g(documents.path, kMode, false, seasoned);
    playSome(g);
    // The freeze would thaw in two ticks; the bone of playSome is still on its way.
    g.levels().freezeLevelTimer(2);

    // Time up: the game-over dialog is due half a second later.
    g.levels().processGameOver();
    Heard heard;
    const Registration listening = g.game->gameEvents.listen(heard);
    g.engine->stage().removeScene(GameScene::kName);
    EXPECT_EQ(g.game->session, nullptr);
    g.advance(5000);
    EXPECT_EQ(heard.countdown, 0) << "the countdown ran on";
    EXPECT_EQ(heard.landed, 0) << "a bone landed";
    EXPECT_EQ(heard.thawed, 0) << "the freeze thawed";
    EXPECT_EQ(g.overlay(), nullptr) << "the game-over dialog opened over no game";
    EXPECT_EQ(g.levels().pendingCollectionCount(), 0u);
}

}  // namespace
}  // namespace grimtrail::testing
