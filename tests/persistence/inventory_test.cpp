#include <gtest/gtest.h>

#include <fstream>

#include "persistence/game-save.h"
#include "persistence/inventory.h"
#include "platform/device.h"
#include "platform/stage.h"
#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::TempDir;
using grimtrail::testing::TestGame;
using nlohmann::json;

TEST(Inventory, AddItemAddsToTheStoredRecordAndSaves) {
    TempDir dir;
    {
        TestGame t(1, {}, {}, dir.path);
        Inventory& inv = *t.game->inventory;
        inv.init();
        EXPECT_EQ(inv.getItem(ITEM_ID_ZEUS_THUNDER), nullptr);

        json bolts = inv.createItem(ITEM_ID_ZEUS_THUNDER);
        EXPECT_EQ(bolts, (json{{"id", 1}, {"quantity", 0}, {"title", "Thunder Bolt"}}));
        bolts["quantity"] = 2;
        inv.addItem(bolts);
        bolts["quantity"] = 3;
        inv.addItem(bolts);
        // One record, holding only id and quantity.
        ASSERT_NE(inv.getItem(ITEM_ID_ZEUS_THUNDER), nullptr);
        EXPECT_EQ(*inv.getItem(ITEM_ID_ZEUS_THUNDER), (json{{"id", 1}, {"quantity", 5}}));
        EXPECT_EQ(inv.getItem(2), nullptr);
        EXPECT_EQ(inv.createItem(2), (json{{"id", 2}, {"quantity", 0}}));

        // The caller may use an item and save.
        (*inv.getItem(ITEM_ID_ZEUS_THUNDER))["quantity"] = 4;
        inv.save();
        EXPECT_TRUE(t.log.lines().empty());
    }
    TestGame again(1, {}, {}, dir.path);
    EXPECT_EQ(again.game->GameData->loadInventory(),
              (json{{"items", {{"1", {{"id", 1}, {"quantity", 4}}}}}}));
    again.game->inventory->init();
    EXPECT_EQ((*again.game->inventory->getItem(1))["quantity"], 4);
}

TEST(Inventory, StartsEmptyWithoutAFileOrItems) {
    const char* files[] = {nullptr, "{}", R"({"items": "none"})", R"({"other": 1})"};
    for (const char* file : files) {
        TempDir dir;
        if (file) std::ofstream(dir.path + "/inventory-data.json") << file;
        TestGame t(1, {}, {}, dir.path);
        t.game->inventory->init();
        EXPECT_EQ(t.game->inventory->getItem(1), nullptr) << (file ? file : "no file");
    }
}

TEST(Inventory, RefusesARecordWithoutIdOrQuantity) {
    TestGame t;
    Inventory& inv = *t.game->inventory;
    inv.init();
    for (const json& bad : {json{{"id", 1}}, json{{"quantity", 3}},
                            json{{"id", "1"}, {"quantity", 3}}, json(nullptr)}) {
        t.log.clear();
        inv.addItem(bad);
        EXPECT_EQ(t.log.lines().size(), 1u) << bad;
    }
    EXPECT_EQ(inv.getItem(1), nullptr);
    EXPECT_FALSE(t.game->GameData->loadInventory());
}

// The daily bonus: once a calendar day, three bolts, the day in state and its message; just
// after midnight it is a new day.
TEST(Inventory, DailyBonusOnceADay) {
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
    g.inventory->giveLoginItem();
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
    g.inventory->giveLoginItem();  // the same day
    EXPECT_EQ((*g.inventory->getItem(ITEM_ID_ZEUS_THUNDER))["quantity"], 3);
    EXPECT_EQ(messages.size(), 1u);

    t.engine->device().setLocalTime(*parseLocalTime("2026-12-24T00:01"), t.engine->nowMs());
    g.inventory->giveLoginItem();
    EXPECT_EQ((*g.inventory->getItem(ITEM_ID_ZEUS_THUNDER))["quantity"], 6);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(g.state.gaveDailyLoginItem.value().day, 24);
}
