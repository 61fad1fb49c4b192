// The daily bonus of thunder bolts, given by the menu of a `--thunder` launch: on the first menu
// visit of a calendar day only, again on the first visit after midnight, and seen by the next
// game's icon. Without the switch the menu gives nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/game-save.h"
#include "persistence/inventory.h"
#include "platform/device.h"
#include "platform/stage.h"
#include "screens/menu.h"
#include "services/zeus-thunder.h"
#include "support/display-find.h"
#include "support/flow-game.h"
#include "support/test-game.h"

namespace grimtrail::testing {
namespace {

const std::string kBonusText =
    "You have been awarded a Daily Play Bonus of 3 Thunder Bolts ... these will really help you "
    "stay on top of your game.\n\nTap the bolt at any time to active the thunderous wrath of the "
    "Gods!";

struct DailyBonus : ::testing::Test {
    TempDir documents;
    std::optional<FlowGame> g;

    void launch(bool thunder, const char* localTime) {
        g.emplace(
            documents.path, -1, false,
            [&](Game& game) {
                game.state.isShowGameplayTut = false;
                game.state.showedTutorial = true;
                game.state.helpShownByMode()["2"] = true;
                game.engine.device().setLocalTime(*parseLocalTime(localTime), 0);
            },
            thunder);
        ASSERT_TRUE(g->runUntil(
            [&] {
                return g->engine->stage().currentSceneName() == MenuScene::kName &&
                       !g->engine->stage().isChangingScene();
            },
            5000));
        g->advance(500);  // the message's zoom, when there is one
    }
    int bolts() {
        const auto* item = g->game->inventory->getItem(ITEM_ID_ZEUS_THUNDER);
        return item ? item->value("quantity", 0) : 0;
    }
    bool showsBonus() {
        return g->overlay() && showsText(g->overlay()->viewPtr(), "Daily Play Bonus") &&
               showsText(g->overlay()->viewPtr(), kBonusText);
    }
    void closeMessage() {
        ASSERT_TRUE(g->press("close-button"));
        ASSERT_TRUE(g->runUntil(
            [&] { return g->overlay() == nullptr && !g->engine->stage().isChangingScene(); },
            1000));
    }
    // Play and Score Panic from the menu, until its level runs.
    void playScorePanic() {
        ASSERT_TRUE(g->press("play-button"));
        ASSERT_TRUE(g->runUntil([&] { return g->shows("score-panic-button"); }, 1000));
        g->advance(400);
        ASSERT_TRUE(g->press("score-panic-button"));
        // The game left through Menu was saved: the second time the question comes first.
        ASSERT_TRUE(g->runUntil([&] { return g->scene() || g->shows("continue-button"); }, 1000));
        if (!g->scene()) {
            g->advance(400);
            ASSERT_TRUE(g->press("continue-button"));
        }
        ASSERT_TRUE(g->runUntil([&] { return g->scene() && g->playing(); }, 8000));
    }
    // A game, and back to the menu through the pause dialog's Menu button: the next menu visit.
    void playAndReturn() {
        ASSERT_NO_FATAL_FAILURE(playScorePanic());
        g->backKey();
        ASSERT_TRUE(g->runUntil([&] { return g->shows("menu-button"); }, 1000));
        g->advance(400);
        ASSERT_TRUE(g->press("menu-button"));
        ASSERT_TRUE(g->runUntil(
            [&] {
                return g->engine->stage().currentSceneName() == MenuScene::kName &&
                       !g->engine->stage().isChangingScene();
            },
            3000));
        g->advance(500);
    }
};

TEST_F(DailyBonus, OnceADayAndAgainJustAfterMidnight) {
    ASSERT_NO_FATAL_FAILURE(launch(true, "2026-12-23T23:58"));
    ASSERT_TRUE(showsBonus());
    EXPECT_EQ(bolts(), 3);
    EXPECT_EQ(g->game->state.gaveDailyLoginItem.value().day, 23);
    ASSERT_NO_FATAL_FAILURE(closeMessage());

    // The same day: the menu gives nothing, and the game shows the bolts of the morning.
    ASSERT_NO_FATAL_FAILURE(playAndReturn());
    EXPECT_EQ(g->overlay(), nullptr);
    EXPECT_EQ(bolts(), 3);

    // Just after midnight it is a new day.
    g->engine->device().setLocalTime(*parseLocalTime("2026-12-24T00:00"), g->now());
    ASSERT_NO_FATAL_FAILURE(playAndReturn());
    EXPECT_TRUE(showsBonus());
    EXPECT_EQ(bolts(), 6);
    EXPECT_EQ(g->game->state.gaveDailyLoginItem.value().day, 24);
}

TEST_F(DailyBonus, TheNextGameSeesTheBolts) {
    ASSERT_NO_FATAL_FAILURE(launch(true, "2026-12-23T10:00"));
    ASSERT_NO_FATAL_FAILURE(closeMessage());
    ASSERT_NO_FATAL_FAILURE(playScorePanic());
    EXPECT_EQ(g->game->ZeusThunder->quantity(), 3);
    EXPECT_TRUE(showsText(g->scene()->boardGroup, "3"));
}

TEST_F(DailyBonus, SwitchedOffTheMenuGivesNothing) {
    ASSERT_NO_FATAL_FAILURE(launch(false, "2026-12-23T10:00"));
    EXPECT_EQ(g->overlay(), nullptr);
    EXPECT_EQ(g->game->inventory->getItem(ITEM_ID_ZEUS_THUNDER), nullptr);
    EXPECT_FALSE(g->game->state.gaveDailyLoginItem);
}

// The daily bonus: once a calendar day, three bolts, the day in state and its message; just
// after midnight it is a new day.
TEST(DailyBonusUnit, OnceADayWithItsMessage) {
    TempDir dir;
    TestGame t(1, {}, {}, dir.path);
    Game& g = *t.game;
    std::vector<SceneParams> messages;
    struct Recorder : Scene {
        Game& game;
        std::vector<SceneParams>& out;
        Recorder(Game& gm, std::vector<SceneParams>& o) : game(gm), out(o) {}
        void create(const SceneParams& params) override { out.push_back(params); }
    };
    t.engine->stage().registerScene("scripts.modal",
                                    [&] { return std::make_unique<Recorder>(g, messages); });
    g.inventory->init();
    t.engine->device().setLocalTime(*parseLocalTime("2026-12-23T23:59"), 0);
    g.ZeusThunder->giveLoginItem();
    ASSERT_NE(g.inventory->getItem(ITEM_ID_ZEUS_THUNDER), nullptr);
    EXPECT_EQ((*g.inventory->getItem(ITEM_ID_ZEUS_THUNDER))["quantity"], 3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].dialog, DialogId::message);
    EXPECT_EQ(messages[0].content.title, "Daily Play Bonus");
    EXPECT_TRUE(messages[0].content.text.starts_with(
        "You have been awarded a Daily Play Bonus of 3 Thunder Bolts ... "));
    const auto saved = g.GameData->loadState();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->gaveDailyLoginItem.value().day, 23);

    t.engine->stage().hideOverlay();
    g.ZeusThunder->giveLoginItem();  // the same day
    EXPECT_EQ((*g.inventory->getItem(ITEM_ID_ZEUS_THUNDER))["quantity"], 3);
    EXPECT_EQ(messages.size(), 1u);

    t.engine->device().setLocalTime(*parseLocalTime("2026-12-24T00:01"), t.engine->nowMs());
    g.ZeusThunder->giveLoginItem();
    EXPECT_EQ((*g.inventory->getItem(ITEM_ID_ZEUS_THUNDER))["quantity"], 6);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(g.state.gaveDailyLoginItem.value().day, 24);
}

}  // namespace
}  // namespace grimtrail::testing
