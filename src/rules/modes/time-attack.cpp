/*
 * Runs a level as a count of collected pieces, kept in the context's CollectibleItemManager under
 * the single key that getItemAnyValue returns, so colour plays no part. newLevel resets the
 * manager and sets the requirement, itemCollected books the landed pieces and reports when nothing
 * remains, and completeLevel resets again. A saved game holds just the quantity; loadLevelData
 * puts it back and works out the requirement from the level number.
 */
#include "rules/modes/time-attack.h"

#include "rules/collectible-item-manager.h"
#include "rules/level-manager.h"

namespace grimtrail {

int TimeAttack::number() const {
    return LevelManager::GAME_MODE_TIME_ATTACK;
}
std::string TimeAttack::getGameModeName() const {
    return "Time Attack";
}
std::optional<std::string> TimeAttack::getGameModeText() const {
    return "Time Attack";
}

const ModeHudLayout& TimeAttack::hud() const {
    static const ModeHudLayout layout = [] {
        ModeHudLayout l;
        l.title = "Time Attack";
        // With the percentage bar off, the bottle takes over its work: it is where the flares fly
        // and where the remaining number stands.
        l.progressMeter = false;
        l.collectibles = ModeHudLayout::Collectibles::bottle;
        l.attackScore = ModeHudLayout::AttackScore::besideBottle;
        l.collectTarget = ModeHudLayout::CollectTarget::bottle;
        return l;
    }();
    return layout;
}

const std::string& TimeAttack::helpText() const {
    static const std::string text =
        std::string(
            "High in his tower the good doctor is brewing a potion to keep his wicked other self "
            "asleep, and he needs your help before the night is out.\n\n"
            "Every match you make pours a little more into his potion. Fill the big bottle to "
            "the brim to finish the level, and keep an eye on the clock: it runs the whole "
            "time.\n\n"
            "Swipe across three or more neighbouring pieces of the same colour to match them. "
            "The matched pieces are poured into the bottle, and fresh pieces drop in from "
            "above.\n\n"
            "The bottle at the top of the screen shows how full the potion is. Each new level "
            "must be brewed again from an empty bottle against a clock that keeps on running, and "
            "in the end it always runs out, so make every point count.\n\n"
            "Look out for the timer power-ups: each one freezes the timer for a little while and "
            "gives you precious time to brew.\n\n") +
        HOW_TO_SWIPE_HELP;
    return text;
}

std::optional<ModeServiceIds> TimeAttack::serviceIds() const {
    return ModeServiceIds{"TIME_ATTACK", "time_attack", "gt_leaderboard_timeattack"};
}
std::optional<ModeButton> TimeAttack::menuButton() const {
    return ModeButton{"time-attack-button", 3, 65};
}

// The level number is ignored: resetTimerEachLevel returns false for this mode, so one limit
// covers the whole game.
int TimeAttack::getTimerLimit(int) const {
    return LevelManager::TIME_ATTACK_TIME_LIMIT;
}

void TimeAttack::setUp(const ModeContext& context) const {
    context.items.init(true);
}

// The flasks asked for in the level, and the bottle showing what is left of them.
static void requireFlasks(const ModeContext& context, int levelNo) {
    CollectibleItemManager& items = context.items;
    const int any = items.getItemAnyValue();
    // The requirement is set before the remaining amount is read, or the bottle would show a
    // figure based on the old requirement.
    items.setRequiredItemQty(any, items.getRequiredItemQtyForLevel(any, levelNo));
    if (context.hud) context.hud->updateCollectibleItemAnyQty(items.getRemainedItem(any));
}

void TimeAttack::newLevel(const ModeContext& context, int levelNo) const {
    context.items.reset();
    context.items.prepareForLevel(levelNo);
    // Runs last because it feeds the bottle, which must not show the amounts of the level before.
    requireFlasks(context, levelNo);
}

void TimeAttack::completeLevel(const ModeContext& context) const {
    context.items.reset();
}

// The piece's value is left unnamed because every flask is booked under the one any-value; count
// lets a single call book several pieces.
bool TimeAttack::itemCollected(const ModeContext& context, int, int count) const {
    CollectibleItemManager& items = context.items;
    const int any = items.getItemAnyValue();
    items.collectedItem(any, count);
    if (context.hud) context.hud->updateCollectibleItemAnyQty(items.getRemainedItem(any));
    return !items.hasRemainedItems();
}

void TimeAttack::saveLevelData(const ModeContext& context, LevelBlock& block) const {
    const CollectibleItemManager& items = context.items;
    block.collectibleAnyItems.emplace().itemAnyQty = items.getItemQty(items.getItemAnyValue());
}

void TimeAttack::loadLevelData(const ModeContext& context, const LevelBlock& block,
                               int levelNo) const {
    CollectibleItemManager& items = context.items;
    items.reset();
    // A missing record, a missing quantity and one beyond an int all load as 0.
    items.setItemQty(items.getItemAnyValue(),
                     block.collectibleAnyItems
                         ? savedWholeNumber(block.collectibleAnyItems->itemAnyQty).value_or(0)
                         : 0);
    // Follows the restored quantity because it also refreshes the bottle, which would otherwise
    // leave out the flasks already collected.
    requireFlasks(context, levelNo);
}

}  // namespace grimtrail
