// The thunder power-up in a launched game, driven by touches at the icon's centre: the switch
// off (nothing of it exists) and on (the icon, a strike per mode, what a strike spends and
// saves, the second a strike holds the icon, and the message when no bolt is left).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "persistence/game-save.h"
#include "persistence/inventory.h"
#include "platform/table-store.h"
#include "rules/collectible-item-manager.h"
#include "rules/score-manager.h"
#include "services/zeus-thunder.h"
#include "support/display-find.h"
#include "support/files.h"
#include "support/flow-game.h"

namespace grimtrail::testing {
namespace {

using nlohmann::json;

struct Thunder : ::testing::Test {
    TempDir documents;
    std::optional<FlowGame> g;

    // A seasoned player's game of `mode` holding `bolts`, until its level runs. `plant` may
    // change the save files first.
    void launch(int mode, int bolts, bool thunder = true,
                const std::function<void(Game&)>& plant = {}) {
        g.emplace(
            documents.path, mode, false,
            [&](Game& game) {
                if (plant) plant(game);
                game.state.isShowGameplayTut = false;
                game.state.showedTutorial = true;
                game.state.helpShownByMode()[std::to_string(mode)] = true;
                if (bolts > 0) {
                    json item = game.inventory->createItem(ITEM_ID_ZEUS_THUNDER);
                    item["quantity"] = bolts;
                    game.inventory->addItem(item);
                }
            },
            thunder);
        ASSERT_TRUE(g->runUntil([&] { return g->playing(); }, 10000));
    }
    ZeusThunderPowerUp& thunder() { return *g->game->ZeusThunder; }
    DisplayObjectPtr icon() { return findNamed(g->engine->stage().root(), "zues-thunder-1"); }
    // A finger down and up at the icon's centre.
    void tapIcon() {
        const auto p = thunder().getIconPosition();
        ASSERT_TRUE(p);
        const Point at{g->game->kiv->centerPosX(p->x), g->game->kiv->centerY + p->y};
        g->touch(TouchPhase::began, at);
        g->frames(2);
        g->touch(TouchPhase::ended, at);
        g->frames(1);
    }
    int savedBolts() {
        const auto saved = g->game->GameData->loadInventory();
        if (!saved) return -1;
        const json bolts = saved->value("items", json::object()).value("1", json());
        return bolts.is_object() ? bolts.value("quantity", -1) : -1;
    }
    std::string countShown(int bolts) {
        return findText(g->scene()->boardGroup, std::to_string(bolts)) ? "shown" : "not shown";
    }
    double iconShade() {
        auto button = std::dynamic_pointer_cast<GroupObject>(icon());
        return button->children().front()->tint.r;
    }
    // Until every fireball of the strike has landed and the board has settled again.
    void untilSettled() {
        ASSERT_TRUE(g->runUntil(
            [&] { return g->board().randomDestroyCount == 0 && g->board().isBoardReady(true); },
            4000));
    }
};

TEST(ThunderSwitch, OffUnlessTheCommandLineAsks) {
    std::string error;
    EXPECT_FALSE(parseCommandLine({"--mode", "2"}, error)->thunder);
    EXPECT_TRUE(parseCommandLine({"--thunder", "--mode", "2"}, error)->thunder);
    EXPECT_NE(commandLineHelp().find("--thunder"), std::string::npos);
}

TEST_F(Thunder, SwitchedOffNothingOfItExists) {
    launch(LevelManager::GAME_MODE_SCORE_PANIC, 3, false);
    EXPECT_FALSE(g->game->ZEUS_THUNDER_ENABLE);
    EXPECT_EQ(icon(), nullptr);
    EXPECT_EQ(findNamed(g->engine->stage().root(), "zues-thunder"), nullptr);
    thunder().init(g->scene()->boardGroup, g->scene()->effectsGroup);
    thunder().showIcon();
    thunder().activate();
    EXPECT_EQ(icon(), nullptr);
    EXPECT_EQ(thunder().getIconPosition(), std::nullopt);
    g->advance(1500);
    EXPECT_EQ(g->board().randomDestroyCount, 0);
    EXPECT_EQ(g->sounds("fire-blast"), 0);
    EXPECT_EQ(savedBolts(), 3) << "nothing spent";
}

TEST_F(Thunder, TheIconSitsLeftOfThePauseButtonAndShowsTheBolts) {
    launch(LevelManager::GAME_MODE_ARCADE, 2);
    ASSERT_NE(icon(), nullptr);
    const auto pause = findNamed(g->scene()->boardGroup, "pause-button");
    ASSERT_NE(pause, nullptr);
    EXPECT_DOUBLE_EQ(icon()->x, pause->x - 36);
    EXPECT_DOUBLE_EQ(icon()->y, pause->y + 14);
    const auto bolt = findNamed(g->scene()->boardGroup, "zues-thunder");
    ASSERT_NE(bolt, nullptr);
    EXPECT_DOUBLE_EQ(bolt->x, icon()->x + 26);
    EXPECT_DOUBLE_EQ(bolt->y, icon()->y + 16);
    EXPECT_DOUBLE_EQ(bolt->xScale, 0.8);
    // The count stands on a badge of its own, drawn above the bolt, off the bolt's middle and
    // clear of the pause button.
    const auto count = findText(g->scene()->boardGroup, "2");
    ASSERT_NE(count, nullptr);
    const auto badge = findNamed(g->scene()->boardGroup, "zues-thunder-badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_DOUBLE_EQ(count->x, badge->x);
    EXPECT_DOUBLE_EQ(count->y, badge->y);
    const auto& layer = g->scene()->boardGroup->children();
    const auto depth = [&](const DisplayObjectPtr& o) {
        return std::find(layer.begin(), layer.end(), o) - layer.begin();
    };
    EXPECT_LT(depth(bolt), depth(badge));
    EXPECT_LT(depth(badge), depth(count));
    EXPECT_GE(std::hypot(badge->x - bolt->x, badge->y - bolt->y), 12) << "over the bolt's middle";
    const Rect b = badge->contentBounds(), p = pause->contentBounds();
    EXPECT_TRUE(b.y >= p.y + p.h || b.x + b.w <= p.x) << "the badge lies on the pause button";
    EXPECT_DOUBLE_EQ(iconShade(), 1);
}

// The inventory file is the player's: bolts that are no number count as none, with a line in
// the log, and the record is left as it was.
TEST_F(Thunder, BoltsThatAreNoNumberCountAsNone) {
    launch(LevelManager::GAME_MODE_SCORE_PANIC, 0, true, [](Game& game) {
        game.GameData->saveInventory({{"items", {{"1", {{"id", 1}, {"quantity", "lots"}}}}}});
    });
    EXPECT_EQ(thunder().quantity(), 0);
    EXPECT_TRUE(g->t->log.contains("the thunder bolts in inventory-data have no quantity"));
    EXPECT_DOUBLE_EQ(iconShade(), 0.3);
    tapIcon();
    EXPECT_EQ(g->board().randomDestroyCount, 0);
    // The game reads no such count, but the player's file keeps it, and a copy is kept before
    // any save replaces it.
    TableStore& store = *g->game->tableStore;
    EXPECT_EQ(store.load("inventory-data")->at("items").at("1").at("quantity"), "lots");
    EXPECT_EQ(TableStore::parse(slurp(store.pathOf("inventory-data") + ".corrupt-1"))
                  ->at("items")
                  .at("1")
                  .at("quantity"),
              "lots");
}

// A strike in each mode: what it aims at, the bolt it spends (saved at once), and Time Attack,
// where the board takes no strike and nothing is spent.
TEST_F(Thunder, OneStrikeInEachMode) {
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        g.reset();
        std::filesystem::remove_all(documents.path);
        std::filesystem::create_directories(documents.path);
        ASSERT_NO_FATAL_FAILURE(launch(mode, 3));
        Game& game = *g->game;
        const int tiles = g->board().tilesCount;
        const int score = game.session->scoreManager.getScore();
        int kind = 0, remained = 0;
        for (int v = 1; v <= 5; ++v)
            if (game.session->collectibleItemManager.getRemainedItem(v) > remained)
                kind = v, remained = game.session->collectibleItemManager.getRemainedItem(v);

        tapIcon();
        const int aimed = g->board().randomDestroyCount;
        if (mode == LevelManager::GAME_MODE_TIME_ATTACK) {
            EXPECT_EQ(aimed, 0);
            EXPECT_EQ(thunder().quantity(), 3);
            EXPECT_EQ(savedBolts(), 3);
            g->advance(1500);
            EXPECT_EQ(g->sounds("fire-blast"), 0);
            continue;
        }
        EXPECT_EQ(aimed, ZeusThunderPowerUp::STRIKE_TARGETS) << "a fresh board has five targets";
        EXPECT_EQ(thunder().quantity(), 2);
        EXPECT_EQ(savedBolts(), 2);
        EXPECT_EQ(countShown(2), "shown");
        ASSERT_NO_FATAL_FAILURE(untilSettled());
        EXPECT_EQ(g->sounds("fire-blast"), aimed);
        switch (mode) {
            case LevelManager::GAME_MODE_ARCADE:
                EXPECT_EQ(g->board().tilesCount, tiles - aimed);
                break;
            case LevelManager::GAME_MODE_GEM_COLLECTOR:
                EXPECT_EQ(game.session->collectibleItemManager.getRemainedItem(kind),
                          remained - aimed);
                break;
            default:
                EXPECT_EQ(game.session->scoreManager.getScore(), score + 10 * aimed);
        }
        EXPECT_TRUE(g->board().checkInvariants().empty());
    }
}

// A second tap within the second after a strike spends nothing; once the board has settled the
// icon takes taps again, and the last bolt leaves it grey.
TEST_F(Thunder, TwoTapsWithinASecondSpendOneBolt) {
    launch(LevelManager::GAME_MODE_SCORE_PANIC, 2);
    tapIcon();
    EXPECT_EQ(thunder().quantity(), 1);
    g->advance(200);
    ASSERT_TRUE(g->board().isBoardReady(true)) << "the board would take a strike";
    tapIcon();
    EXPECT_EQ(thunder().quantity(), 1);
    EXPECT_EQ(g->board().randomDestroyCount, ZeusThunderPowerUp::STRIKE_TARGETS);
    EXPECT_EQ(g->overlay(), nullptr);
    ASSERT_NO_FATAL_FAILURE(untilSettled());
    tapIcon();
    EXPECT_EQ(thunder().quantity(), 0);
    EXPECT_EQ(savedBolts(), 0);
    EXPECT_DOUBLE_EQ(iconShade(), 0.3);
    EXPECT_EQ(countShown(0), "shown");
}

// With no bolt the icon is grey; a tap shows the message over a paused game, and closing it
// lets the game go on.
TEST_F(Thunder, NoBoltShowsTheMessageAndPausesTheGame) {
    launch(LevelManager::GAME_MODE_TIME_ATTACK, 0);
    EXPECT_DOUBLE_EQ(iconShade(), 0.3);
    EXPECT_EQ(countShown(0), "shown");
    tapIcon();
    ASSERT_TRUE(g->runUntil([&] { return g->shows("close-button"); }, 1000));
    EXPECT_NE(findText(g->overlay()->viewPtr(), "Thunder Bolt"), nullptr);
    EXPECT_NE(
        findText(g->overlay()->viewPtr(), "Come back tomorrow to receive 3 Thunder Bolt items."),
        nullptr);
    const int left = g->timer().getRemainingTime();
    g->advance(3000);
    EXPECT_EQ(g->timer().getRemainingTime(), left) << "the countdown waits under the message";
    EXPECT_EQ(thunder().quantity(), 0);

    ASSERT_TRUE(g->press("close-button"));
    ASSERT_TRUE(g->runUntil([&] { return g->overlay() == nullptr; }, 1000));
    g->advance(2500);
    EXPECT_LT(g->timer().getRemainingTime(), left) << "the countdown goes on after the message";
    EXPECT_EQ(savedBolts(), -1) << "no bolt record was ever stored";

    // The back key closes the message as its button does.
    tapIcon();
    ASSERT_TRUE(g->runUntil([&] { return g->shows("close-button"); }, 1000));
    g->advance(400);
    const int held = g->timer().getRemainingTime();
    g->backKey();
    ASSERT_TRUE(g->runUntil([&] { return g->overlay() == nullptr; }, 1000));
    g->advance(2500);
    EXPECT_LT(g->timer().getRemainingTime(), held);
}

}  // namespace
}  // namespace grimtrail::testing
