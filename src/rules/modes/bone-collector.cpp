/*
 * Plays the mode in which a level is won by gathering the required number of pieces of each kind.
 * The mode object keeps no state of its own: counts live in the context's item manager, and
 * figures go out through its HUD, which may be null. Starting or loading a level sets the
 * requirements. Destroyed pieces are first handed to the HUD and counted when `itemCollected` is
 * called, whose result tells whether the level's collections are complete.
 */
#include "rules/modes/bone-collector.h"

#include "board/swipe-constants.h"
#include "rules/collectible-item-manager.h"
#include "rules/level-manager.h"

namespace grimtrail {

int BoneCollector::number() const {
    // Saved files and the command line know the mode by this number, and `findGameMode` looks it
    // up by it, so it must stay stable and unique.
    return LevelManager::GAME_MODE_GEM_COLLECTOR;
}
std::string BoneCollector::getGameModeName() const {
    return "Bone Collector";
}
std::optional<std::string> BoneCollector::getGameModeText() const {
    return "Gem Collector";
}

const ModeHudLayout& BoneCollector::hud() const {
    static const ModeHudLayout layout = [] {
        ModeHudLayout l;
        l.title = "Bone Collector";
        l.progressMeter = false;
        l.collectibles = ModeHudLayout::Collectibles::boneSlots;
        l.collectTarget = ModeHudLayout::CollectTarget::boneSlot;
        return l;
    }();
    return layout;
}

const std::string& BoneCollector::helpText() const {
    // The explicit `std::string` is needed because `+` cannot join a literal to the `const char*`
    // of the shared swipe help.
    static const std::string text =
        std::string(
            "A kindly old bone collector woke up to find that grave robbers had stolen his bones "
            "and scattered them all over the graveyard.\n\n"
            "Help him get every last bone back! A level is won once all the bone collections at "
            "the top of the screen are complete, but hurry: the clock is running, and it waits "
            "for no one.\n\n"
            "Swipe across three or more neighbouring bones of the same colour and the same type "
            "to match them. The matched bones fly up into their collection, and new pieces drop "
            "down to take their place.\n\n"
            "The number under each collection shows how many bones it still needs. When a "
            "collection is complete, a tick appears on it.\n\n") +
        HOW_TO_SWIPE_HELP;
    return text;
}

std::optional<ModeServiceIds> BoneCollector::serviceIds() const {
    return ModeServiceIds{"GEM_COLLECTOR", "gem_collector", "gt_leaderboard_gemcollector"};
}
std::optional<ModeButton> BoneCollector::menuButton() const {
    return ModeButton{"bone-collector-button", 10, -5};
}

int BoneCollector::getTimerLimit(int levelNo) const {
    return CollectibleItemManager::getTimeLimitForLevel(levelNo);
}

void BoneCollector::setUp(const ModeContext& context) const {
    context.items.init(false);
}

// Each kind's requirement of the level, and what is left of it on its slot.
static void requireBones(const ModeContext& context, int levelNo) {
    // Kinds count from 1 up to and including MAX_PIECES. The requirement is stored even without a
    // HUD, and before the remainder is read for the slot.
    CollectibleItemManager& items = context.items;
    for (int kind = 1; kind <= MAX_PIECES; ++kind) {
        items.setRequiredItemQty(kind, items.getRequiredItemQtyForLevel(kind, levelNo));
        if (context.hud)
            context.hud->updateCollectibleItemsCount(kind, items.getRemainedItem(kind));
    }
}

void BoneCollector::newLevel(const ModeContext& context, int levelNo) const {
    context.items.reset();
    context.items.prepareForLevel(levelNo);
    requireBones(context, levelNo);
}

void BoneCollector::pieceColorDestroyed(const ModeContext& context, Point position, int value,
                                        int count) const {
    // Nothing is counted here, so the remainder stays unchanged while the pieces are in flight.
    if (context.hud) context.hud->collectItems(position, value, count);
}

bool BoneCollector::itemCollected(const ModeContext& context, int value, int count) const {
    CollectibleItemManager& items = context.items;
    // Counting comes first, so that both the slot and the returned result reflect the pieces just
    // landed.
    items.collectedItem(value, count);
    if (context.hud) context.hud->updateCollectibleItemsCount(value, items.getRemainedItem(value));
    return !items.hasRemainedItems();
}

void BoneCollector::saveLevelData(const ModeContext& context, LevelBlock& block) const {
    const CollectibleItemManager& items = context.items;
    // `emplace` replaces a record already in the block. Requirements are not saved; loading works
    // them out again from the level number.
    CollectibleItemsRecord& bones = block.collectibleItems.emplace();
    bones.steps = items.getSteps();
    for (int kind = 1; kind <= MAX_PIECES; ++kind) bones.itemQty[kind] = items.getItemQty(kind);
}

void BoneCollector::loadLevelData(const ModeContext& context, const LevelBlock& block,
                                  int levelNo) const {
    // A block without a record loads like an empty one, with every quantity 0.
    const CollectibleItemsRecord bones = block.collectibleItems.value_or(CollectibleItemsRecord{});
    CollectibleItemManager& items = context.items;
    items.reset();
    for (int kind = 1; kind <= MAX_PIECES; ++kind) {
        const auto qty = bones.itemQty.find(kind);
        // A missing kind counts as 0, and so does a quantity that does not fit an int, such as
        // 3000000000.
        items.setItemQty(
            kind, qty == bones.itemQty.end() ? 0 : savedWholeNumber(qty->second).value_or(0));
    }
    items.prepareForLevel(levelNo);
    items.setSteps(savedWholeNumber(bones.steps));
    // Comes after the saved quantities are set, so the slots show what is still left.
    requireBones(context, levelNo);
}

}  // namespace grimtrail
