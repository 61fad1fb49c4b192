#include <gtest/gtest.h>

#include "platform/display.h"
#include "presentation/backgrounds.h"
#include "rules/level-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/tutorial.h"
#include "services/analytics.h"
#include "services/zeus-thunder.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

TEST(StandIn, RecordsEveryCallWithItsArgumentsInOrder) {
    testing::TestGame t;
    Game& game = *t.game;
    game.levelManager->setGameMode(3);
    game.levelManager->pieceColorDestroyed(4, 1, Point{-12.5, 40}, std::nullopt);
    game.levelManager->setGameMode(0);
    game.tutorial->addInfo({{4, 2}});
    game.analytics->logEvent("design", {{"event_id", "Time Attack:complete"}, {"level", 7}});

    const auto& levels = *game.levelManager;
    EXPECT_EQ(levels.calls(), (std::vector<std::string>{
                                  "setGameMode(3)",
                                  "pieceColorDestroyed(4, 1, (-12.5, 40), nothing)",
                                  "setGameMode(0)",
                              }));
    EXPECT_EQ(levels.callCount("setGameMode"), 2);
    EXPECT_EQ(levels.callCount("shake"), 0);
    EXPECT_EQ(game.tutorial->calls(), std::vector<std::string>{"addInfo([{4, 2}])"});
    // A stand-in passed as an argument reads as its singleton name.
    EXPECT_EQ(standInText(*game.levelManager), "levelManager");
    EXPECT_EQ(game.analytics->calls(),
              std::vector<std::string>{
                  R"(logEvent("design", {"event_id":"Time Attack:complete","level":7}))"});

    game.levelManager->clearCalls();
    EXPECT_TRUE(game.levelManager->calls().empty());
    EXPECT_EQ(game.levelManager->callCount("setGameMode"), 0);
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
    // Before the game scene sets a mode the board is a plain one.
    EXPECT_FALSE(game.levelManager->isInArcadeMode());
    EXPECT_EQ(game.levelManager->getGameMode(), LevelManager::GAME_MODE_SCORE_PANIC);
    EXPECT_EQ(game.levelManager->getSaveLevelData(), nlohmann::json::object());
    EXPECT_EQ(game.levelManager->getLeaderboardId(), std::nullopt);
    EXPECT_FALSE(game.swipeEngine->isStateReady());
    EXPECT_FALSE(game.swipeEngine->destroyArcadeTile(5));
    EXPECT_EQ(game.swipeEngine->getMaxBlockedTiles(), 0);
    EXPECT_EQ(game.levelManager->getArcadeGameModeName(), "");

    const Color blend = game.colorManager->getGlobalBlendColor();
    EXPECT_EQ(blend.r, 1);
    EXPECT_EQ(blend.g, 1);
    EXPECT_EQ(blend.b, 1);
    EXPECT_EQ(blend.a, 1);

    EXPECT_FALSE(game.swipeEngine->isShowingFirstTutorial);
}

}  // namespace
}  // namespace grimtrail
