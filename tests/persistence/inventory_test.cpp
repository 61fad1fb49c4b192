/*
 * Takes a test game's inventory through adding, using, saving and reloading items, and through
 * files and records it cannot use. Items are JSON records with a numeric id and a quantity, and
 * each test calls init before it touches the inventory. What was saved is checked through a second
 * game on the same folder or through GameData.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "persistence/game-save.h"
#include "persistence/inventory.h"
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
        // The quantity is an amount to add, not a new total: 2 and then 3 give the 5 expected
        // below. The title is not stored.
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
    // The first game is gone by now, so the values can only come from the folder.
    TestGame again(1, {}, {}, dir.path);
    EXPECT_EQ(again.game->GameData->loadInventory(),
              (json{{"items", {{"1", {{"id", 1}, {"quantity", 4}}}}}}));
    again.game->inventory->init();
    EXPECT_EQ((*again.game->inventory->getItem(1))["quantity"], 4);
}

TEST(Inventory, StartsEmptyWithoutAFileOrItems) {
    // The null entry plants no file; the others are valid JSON without a usable items table.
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
    // The text "1" is no id, even though it spells a number.
    for (const json& bad : {json{{"id", 1}}, json{{"quantity", 3}},
                            json{{"id", "1"}, {"quantity", 3}}, json(nullptr)}) {
        t.log.clear();
        inv.addItem(bad);
        EXPECT_EQ(t.log.lines().size(), 1u) << bad;
    }
    EXPECT_EQ(inv.getItem(1), nullptr);
    // A refused record must not cause a save either, so there is still no inventory to load.
    EXPECT_FALSE(t.game->GameData->loadInventory());
}
