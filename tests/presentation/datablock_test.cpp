/*
 * Checks the datablock's two sprite sheets and the animations it makes. The sheets are loaded,
 * looked up by frame name and, for the dialog one, unloaded and loaded again. The animations come
 * back unplaced and idle, so the test inserts them into the stage and plays them itself, then lets
 * the clock run and compares when each one ended.
 */
#include <gtest/gtest.h>

#include "platform/sprite-sheet.h"
#include "platform/sprite.h"
#include "presentation/datablock.h"
#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::TestGame;

TEST(Datablock, LoadsTheGameSheetOnceAndTheDialogSheetUntilUnloaded) {
    TestGame t;
    Datablock& d = *t.game->datablock;
    d.loadGameAssets();
    ASSERT_NE(d.gameSheetInfo, nullptr);
    EXPECT_TRUE(d.gameSheetInfo->getFrameIndex("purple"));
    EXPECT_TRUE(d.gameSheetInfo->getFrameIndex("zues-thunder"));
    EXPECT_FALSE(d.gameSheetInfo->getFrameIndex("no-such-frame"));
    EXPECT_EQ(d.gameSheet->sheetContentWidth, 512);
    const auto first = d.gameSheet;
    d.loadGameAssets();
    EXPECT_EQ(d.gameSheet, first);  // the first load is kept

    EXPECT_EQ(d.dialogSheetInfo, nullptr);
    d.loadDialogAssets();
    ASSERT_NE(d.dialogSheetInfo, nullptr);
    EXPECT_TRUE(d.dialogSheetInfo->getFrameIndex("close-button-pressed"));
    d.unloadDialogAssets();
    EXPECT_EQ(d.dialogSheet, nullptr);
    d.loadDialogAssets();
    EXPECT_NE(d.dialogSheet, nullptr);
}

TEST(Datablock, AnimationsHaveTheirFramesAndPasses) {
    TestGame t;
    Datablock& d = *t.game->datablock;
    // A row pairs an animation with its sequence name, frame width, frame count and playing time.
    struct Case {
        std::shared_ptr<SpriteObject> sprite;
        std::string sequence;
        double frameSize;
        int frames;
        double endsAtMs;  // 0: endless
    } cases[] = {
        {d.createPieceCollectEffectAnim(), "flare", 32, 8, 0},
        {d.createDestroyLockAnim(), "noLoop", 64, 8, 500},
        {d.createPieceMarkAnim(), "noLoop", 64, 8, 1000},
        {d.createFreezeTimerAnim(), "freeze", 64, 12, 500},
        {d.createFreezeTimerEndAnim(), "unfreeze", 64, 8, 500},
        {d.createSelectPieceEffectAnim(), "select", 64, 16, 0},
    };
    t.engine->runFrame(false);
    // Sized before the loop because the callbacks write into it by index. An animation that has
    // not ended keeps its 0.
    std::vector<double> ended(std::size(cases), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto& c = cases[i];
        ASSERT_NE(c.sprite, nullptr) << c.sequence;
        EXPECT_EQ(c.sprite->sequence(), c.sequence);
        EXPECT_EQ(c.sprite->width(), c.frameSize);
        EXPECT_EQ(c.sprite->sheet()->frames.size(), static_cast<size_t>(c.frames));
        EXPECT_EQ(c.sprite->parent(), nullptr);  // not placed
        EXPECT_FALSE(c.sprite->isPlaying());
        t.engine->stage().root()->insert(c.sprite);
        // The index is captured by value, as the loop variable moves on before any callback runs.
        // The stored time is absolute, so it matches endsAtMs only because playing starts near
        // engine time 0.
        c.sprite->onEnded = [&, i] { ended[i] = t.engine->nowMs(); };
        c.sprite->play();
    }
    // Twice the longest finite pass of 1000 ms, so what still plays after this is endless.
    t.advance(2000);
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].endsAtMs == 0) {
            EXPECT_TRUE(cases[i].sprite->isPlaying()) << cases[i].sequence;
        } else {
            // An end shows at a frame, so it may be off by about one frame of 1000/60 ms.
            EXPECT_NEAR(ended[i], cases[i].endsAtMs, 17) << cases[i].sequence;
        }
    }
}
