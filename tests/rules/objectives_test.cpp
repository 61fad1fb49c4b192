/*
 * Checks the arithmetic of the level objectives: how many bones or flasks a level asks for, the
 * Score Panic target, the time limits, the steps, and the progress made. The managers are mostly
 * used on their own, without a scene or a running game. A level has to be prepared and its
 * requirements set before remainders and progress mean anything, and a reset takes them away
 * again.
 */
#include <gtest/gtest.h>

#include "rules/collectible-item-manager.h"
#include "rules/level-manager.h"
#include "rules/score-panic-manager.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

// Bones follow 20 + 1.5 × (level - 1), cut to a whole number and capped at 999: level 20 gives
// 48.5, so 48. The target is 1000 + 100 × (level - 1). The expected steps fit 29 + level plus a
// fifth of that for every full ten levels, rounded up: level 45 gives 74 + 4 × 14.8 = 133.2, so
// 134.
TEST(Objectives, QuantitiesAndTimeLimitsPerLevel) {
    struct Case {
        int level, bones, flasks, target, boneSeconds, panicSeconds, steps;
    };
    CollectibleItemManager items;
    ScorePanicManager panic;
    for (const Case& c : {
             Case{1, 20, 100, 1000, 120, 80, 30}, Case{5, 26, 100, 1400, 160, 100, 34},
             Case{20, 48, 100, 2900, 310, 175, 69},
             Case{45, 86, 100, 5400, 560, 300, 134},  // the time limit reaches its cap
             Case{50, 93, 100, 5900, 610, 300, 158},
             // (29 + 53) × 0.2 added five times lands a hair above 164 in floating point.
             Case{53, 98, 100, 6200, 640, 300, 164}, Case{654, 999, 100, 66300, 6650, 300, 9562},
             Case{700, 999, 100, 70900, 7110, 300, 10935},  // the bone cap holds
         }) {
        SCOPED_TRACE(c.level);
        for (int kind = 1; kind <= 5; ++kind)
            EXPECT_EQ(items.getRequiredItemQtyForLevel(kind, c.level), c.bones);
        EXPECT_EQ(items.getRequiredItemQtyForLevel(items.getItemAnyValue(), c.level), c.flasks);
        panic.setAttackScoreForLevel(c.level);
        EXPECT_EQ(panic.getAttackScore(), c.target);
        EXPECT_EQ(CollectibleItemManager::getTimeLimitForLevel(c.level), c.boneSeconds);
        EXPECT_EQ(ScorePanicManager::getTimeLimitForLevel(c.level), c.panicSeconds);
        items.prepareForLevel(c.level);
        EXPECT_EQ(items.getSteps(), c.steps);
    }
    // The last level below the cap: 20 + 1.5 × 652 = 998. The next one comes to 999.5 and is cut
    // to 999.
    EXPECT_EQ(items.getRequiredItemQtyForLevel(3, 653), 998);
}

// The level manager's setup for a "Bone Collector" level.
CollectibleItemManager boneLevel(int level) {
    CollectibleItemManager items;
    items.init(false);
    items.prepareForLevel(level);
    // Required quantities are kept apart from the formula: they are stored for each kind here, and
    // the remainders are measured against the stored values.
    for (int kind = 1; kind <= 5; ++kind)
        items.setRequiredItemQty(kind, items.getRequiredItemQtyForLevel(kind, level));
    return items;
}

TEST(Objectives, BonesOfAKindCountOnButTheRemainderStopsAtZero) {
    CollectibleItemManager items = boneLevel(3);
    EXPECT_EQ(items.getRemainedItem(2), 23);
    // Level 3 asks for 23. With 22 one is missing; 1 and 4 more make 27, and the remainder stays
    // at 0 instead of falling to -4.
    items.collectedItem(2, 22);
    EXPECT_EQ(items.getRemainedItem(2), 1);
    items.collectedItem(2, 1);
    items.collectedItem(2, 4);
    EXPECT_EQ(items.getItemQty(2), 27);
    EXPECT_EQ(items.getRemainedItem(2), 0);
    EXPECT_EQ(items.getRemainedItem(1), 23);  // kinds are kept apart
}

TEST(Objectives, TheLevelIsDoneOnlyWhenEveryKindIsComplete) {
    CollectibleItemManager items = boneLevel(1);
    for (int kind = 1; kind <= 4; ++kind) items.collectedItem(kind, 20);
    items.collectedItem(5, 19);
    EXPECT_TRUE(items.hasRemainedItems());
    items.collectedItem(5, 1);
    EXPECT_FALSE(items.hasRemainedItems());
    // Flasks are not bones: the any-colour item does not hold a bone level open.
    items.setRequiredItemQty(items.getItemAnyValue(), 100);
    EXPECT_FALSE(items.hasRemainedItems());
}

TEST(Objectives, TimeAttackCountsEveryValueAsAFlask) {
    CollectibleItemManager items;
    items.init(true);
    items.prepareForLevel(12);
    EXPECT_EQ(items.getSteps(), 1);
    // This getter also writes: it has to be called before hasRemainedItems(), which otherwise
    // finds no requirement to compare the flasks with.
    EXPECT_EQ(items.getItemAnyProgress(), 0);  // sets the requirement of 100
    items.collectedItem(items.getItemAnyValue(), 99);
    EXPECT_TRUE(items.hasRemainedItems());
    EXPECT_EQ(items.getItemAnyProgress(), 99);
    // Anything outside the bone kinds lands on the flask count.
    items.collectedItem(0, 1);
    EXPECT_EQ(items.getItemQty(8), 100);
    EXPECT_FALSE(items.hasRemainedItems());
    // The flask count goes to 105, but progress stops at 100 and the remainder at 0.
    items.collectedItem(101, 5);
    EXPECT_EQ(items.getItemAnyProgress(), 100);
    EXPECT_EQ(items.getRemainedItem(8), 0);

    // Clears counts and requirements but keeps the choice made by init(true), so a new level needs
    // no second init().
    items.reset();
    EXPECT_EQ(items.getItemQty(8), 0);
    EXPECT_FALSE(items.hasRemainedItems());  // nothing is asked for before the next level
    EXPECT_TRUE(items.anyItem);
}

TEST(Objectives, StepsRestoredFromASavedLevel) {
    CollectibleItemManager items = boneLevel(7);
    EXPECT_EQ(items.getSteps(), 36);
    items.setSteps(12);
    EXPECT_EQ(items.getSteps(), 12);
    // An empty value, as from a saved level without steps, gives 100, not the 36 that level 7
    // would prepare.
    items.setSteps(std::nullopt);
    EXPECT_EQ(items.getSteps(), 100);
    EXPECT_TRUE(items.isItem3Value(3));
    EXPECT_FALSE(items.isItem3Value(4));
    EXPECT_TRUE(items.isItemAnyValue(8));
}

TEST(Objectives, ScorePanicProgressTowardTheTarget) {
    testing::TestGame t;
    ScorePanicManager& panic = t.game->session->scorePanicManager;
    panic.init(*t.game->levelManager);
    EXPECT_EQ(panic.observer, t.game->levelManager.get());
    panic.reset();
    // The target is 0 after a reset, so progress has to answer 0 without dividing by it.
    panic.addScore(40);  // a late award after the level was completed: no target yet
    EXPECT_EQ(panic.getProgress(), 0);

    panic.reset();
    panic.setAttackScoreForLevel(2);
    EXPECT_EQ(panic.getProgress(), 0);
    // 1090 of 1100 is 99.09 %, floored to 99, so the meter cannot look complete while 10 points
    // are missing.
    panic.addScore(1090);
    EXPECT_EQ(panic.getProgress(), 99);
    EXPECT_EQ(panic.getAttackScore() - panic.getScore(), 10);
    panic.addScore(10);
    EXPECT_EQ(panic.getProgress(), 100);
    panic.setScore(290);
    panic.setAttackScoreForLevel(1);
    // 290 / 1000 × 100 comes to a hair under 29 in double precision, and flooring makes it 28;
    // multiplying first would give 29.
    EXPECT_EQ(panic.getProgress(), 28);  // the division comes first
}

}  // namespace
}  // namespace grimtrail
