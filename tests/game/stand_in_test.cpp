#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/stand-in.h"
#include "platform/display.h"
#include "presentation/backgrounds.h"
#include "rules/level-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/tutorial.h"
#include "services/zeus-thunder.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

// A module not built yet whose operation takes a record of fields.
struct RecordsFields : StandIn {
    explicit RecordsFields(Game& game) : StandIn(game, "recorder") {}
    void logEvent(const std::string& category, const nlohmann::json& fields) {
        record("logEvent", category, fields);
    }
};

TEST(StandIn, RecordsEveryCallWithItsArgumentsInOrder) {
    testing::TestGame t;
    Game& game = *t.game;
    game.ZeusThunder->setIconPos(3, 0.5);
    game.ZeusThunder->init(nullptr, nullptr);
    game.ZeusThunder->setIconPos(-12.5, 40);
    RecordsFields recorder(game);
    recorder.logEvent("design", {{"event_id", "Time Attack:complete"}, {"level", 7}});

    const auto& thunder = *game.ZeusThunder;
    EXPECT_EQ(thunder.calls(), (std::vector<std::string>{
                                   "setIconPos(3, 0.5)",
                                   "init(nothing, nothing)",
                                   "setIconPos(-12.5, 40)",
                               }));
    EXPECT_EQ(thunder.callCount("setIconPos"), 2);
    EXPECT_EQ(thunder.callCount("refresh"), 0);
    // A stand-in passed as an argument reads as its singleton name.
    EXPECT_EQ(standInText(*game.ZeusThunder), "ZeusThunder");
    EXPECT_EQ(recorder.calls(),
              std::vector<std::string>{
                  R"(logEvent("design", {"event_id":"Time Attack:complete","level":7}))"});

    game.ZeusThunder->clearCalls();
    EXPECT_TRUE(game.ZeusThunder->calls().empty());
    EXPECT_EQ(game.ZeusThunder->callCount("setIconPos"), 0);
}

// A long run calls its stand-ins millions of times: only the latest calls are kept as text, and
// the counts go on.
TEST(StandIn, KeepsTheLatestCallsAndCountsThemAll) {
    testing::TestGame t;
    Game& game = *t.game;
    const long long n = StandIn::kKeptCalls * 3 + 7;
    for (long long i = 0; i < n; ++i) game.ZeusThunder->setIconPos(static_cast<double>(i), 0);
    game.ZeusThunder->refresh();

    const auto calls = game.ZeusThunder->calls();
    ASSERT_EQ(calls.size(), StandIn::kKeptCalls);
    EXPECT_EQ(calls.front(), "setIconPos(" + std::to_string(n - StandIn::kKeptCalls + 1) + ", 0)");
    EXPECT_EQ(calls[calls.size() - 2], "setIconPos(" + std::to_string(n - 1) + ", 0)");
    EXPECT_EQ(calls.back(), "refresh()");
    EXPECT_EQ(game.ZeusThunder->callCount("setIconPos"), n);
    EXPECT_EQ(game.ZeusThunder->callCount("refresh"), 1);
    EXPECT_EQ(game.ZeusThunder->totalCalls(), n + 1);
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
    EXPECT_EQ(game.ZeusThunder->getIconPosition(), std::nullopt);
    EXPECT_FALSE(game.swipeEngine->isStateReady());
    EXPECT_FALSE(game.swipeEngine->destroyArcadeTile(5));
    EXPECT_EQ(game.swipeEngine->getMaxBlockedTiles(), 0);

    const Color blend = game.colorManager->getGlobalBlendColor();
    EXPECT_EQ(blend.r, 1);
    EXPECT_EQ(blend.g, 1);
    EXPECT_EQ(blend.b, 1);
    EXPECT_EQ(blend.a, 1);

    EXPECT_FALSE(game.swipeEngine->isShowingFirstTutorial);
}

}  // namespace
}  // namespace grimtrail
