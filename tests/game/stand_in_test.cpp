#include <gtest/gtest.h>

#include "platform/display.h"
#include "presentation/backgrounds.h"
#include "presentation/game-scene.h"
#include "rules/game-helper.h"
#include "rules/level-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "services/analytics.h"
#include "services/zeus-thunder.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

TEST(StandIn, RecordsEveryCallWithItsArgumentsInOrder) {
    testing::TestGame t;
    Game& game = *t.game;
    GameScene scene(game);
    game.gameBoard = &scene;

    game.gameBoard->updateArcadeTileCounter(3);
    game.gameBoard->showAnnoucement("NO MOVES!");
    game.gameBoard->collectItems(Point{-12.5, 40}, 4, 1);
    game.gameBoard->updateArcadeTileCounter(0);
    game.swipeEngine->piecesDestroyed(true, 8, 2, true);
    game.swipeEngine->piecesDestroyed(false, 1);
    game.swipeEngine->addInfoForTut({{4, 2}});
    game.scorePanicManager->init(*game.levelManager);
    game.analytics->logEvent("design", {{"event_id", "Time Attack:complete"}, {"level", 7}});

    EXPECT_EQ(scene.calls(), (std::vector<std::string>{
                                 "updateArcadeTileCounter(3)",
                                 "showAnnoucement(\"NO MOVES!\")",
                                 "collectItems((-12.5, 40), 4, 1)",
                                 "updateArcadeTileCounter(0)",
                             }));
    EXPECT_EQ(scene.callCount("updateArcadeTileCounter"), 2);
    EXPECT_EQ(scene.callCount("shake"), 0);
    EXPECT_EQ(game.swipeEngine->calls(), (std::vector<std::string>{
                                             "piecesDestroyed(true, 8, 2, true)",
                                             "piecesDestroyed(false, 1, nothing, nothing)",
                                             "addInfoForTut([{4, 2}])",
                                         }));
    EXPECT_EQ(game.scorePanicManager->calls(), std::vector<std::string>{"init(levelManager)"});
    EXPECT_EQ(game.analytics->calls(),
              std::vector<std::string>{
                  R"(logEvent("design", {"event_id":"Time Attack:complete","level":7}))"});

    scene.clearCalls();
    EXPECT_TRUE(scene.calls().empty());
    EXPECT_EQ(scene.callCount("updateArcadeTileCounter"), 0);
}

TEST(StandIn, LogsEachOperationOnceSoItIsNotSilent) {
    testing::TestGame t;
    Game& game = *t.game;
    const auto logged = [&](const std::string& line) {
        int n = 0;
        for (const auto& l : t.log.lines()) n += l == line;
        return n;
    };

    game.ZeusThunder->showIcon();
    game.ZeusThunder->showIcon();
    game.ZeusThunder->refresh();
    game.ZeusThunder->clearCalls();
    game.ZeusThunder->showIcon();

    EXPECT_EQ(logged("stand-in: ZeusThunder.showIcon called"), 1);
    EXPECT_EQ(logged("stand-in: ZeusThunder.refresh called"), 1);
    EXPECT_EQ(game.ZeusThunder->callCount("showIcon"), 1);
}

TEST(StandIn, AnswersNeutrally) {
    testing::TestGame t;
    Game& game = *t.game;
    GameScene scene(game);

    EXPECT_FALSE(game.levelManager->isInArcadeMode());
    EXPECT_EQ(game.levelManager->getGameMode(), 0);
    EXPECT_EQ(game.levelManager->getSaveLevelData(), nlohmann::json::object());
    EXPECT_EQ(game.levelManager->getLeaderboardId(), std::nullopt);
    EXPECT_FALSE(game.swipeEngine->isStateReady());
    EXPECT_FALSE(game.swipeEngine->destroyArcadeTile(5));
    EXPECT_EQ(game.swipeEngine->getMaxBlockedTiles(), 0);
    EXPECT_EQ(game.pointsManager->trackPoints(5, true), 0);
    EXPECT_EQ(game.levelManager->getArcadeGameModeName(), "");

    const Point pumpkin = scene.getClosestPumpkinPos(-50, 10);
    EXPECT_EQ(pumpkin.x, 0);
    EXPECT_EQ(pumpkin.y, 0);

    const Color blend = game.colorManager->getGlobalBlendColor();
    EXPECT_EQ(blend.r, 1);
    EXPECT_EQ(blend.g, 1);
    EXPECT_EQ(blend.b, 1);
    EXPECT_EQ(blend.a, 1);

    for (const auto& layer : {scene.boardGroup, scene.gameGroup, scene.effectsGroup}) {
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->numChildren(), 0);
    }
    EXPECT_EQ(game.progressMeter->bar, nullptr);
    EXPECT_FALSE(game.swipeEngine->isShowingFirstTutorial);
}

}  // namespace
}  // namespace grimtrail
