/*
 * Describes the mode through fixed data and a time limit. It keeps no count and its one objective
 * override, pieceColorDestroyed, does nothing, so turning the tiles and deciding the win happen
 * outside this class.
 */
#include "rules/modes/zombie-strike.h"

#include "rules/level-manager.h"

namespace grimtrail {

int ZombieStrike::number() const {
    return LevelManager::GAME_MODE_ARCADE;
}
std::string ZombieStrike::getGameModeName() const {
    return "Zombie Strike";
}
// Differs from the title on purpose of use: the player reads "Zombie Strike", while the events and
// serviceIds go by arcade.
std::optional<std::string> ZombieStrike::getGameModeText() const {
    return "Arcade";
}

const ModeHudLayout& ZombieStrike::hud() const {
    static const ModeHudLayout layout = [] {
        ModeHudLayout l;
        l.title = "Zombie Strike";
        l.attackScore = ModeHudLayout::AttackScore::underMeter;
        l.tileCounter = true;
        // No collect target is set and pieceColorDestroyed is empty, so this mode sends no flares
        // whose landing could move the score text; it has to follow the awards.
        l.scoreOnAward = true;
        return l;
    }();
    return layout;
}

const std::string& ZombieStrike::helpText() const {
    static const std::string text =
        std::string(
            "A band of hungry zombies has crept into the graveyard and sucked the colour right "
            "out of the tiles.\n\n"
            "Your task is to bring the colour back. Every grey tile on the board must be turned "
            "back to its old self to win the level, and the clock is ticking all the while, so "
            "don't dawdle!\n\n"
            "Swipe across three or more neighbouring pieces of the same colour to match them. "
            "Each matched piece that lies on a grey tile paints its tile back, and the pieces "
            "above tumble down to fill the gaps.\n\n"
            "The progress bar at the top of the screen fills as the tiles come back to life, and "
            "the number just below it tells you how many grey tiles are still waiting to be "
            "saved.\n\n") +
        HOW_TO_SWIPE_HELP;
    return text;
}

std::optional<ModeServiceIds> ZombieStrike::serviceIds() const {
    return ModeServiceIds{"ARCADE", "arcade", "gt_leaderboard_arcade"};
}
std::optional<ModeButton> ZombieStrike::menuButton() const {
    return ModeButton{"zombie-strike-button", 10, -40};
}

int ZombieStrike::getTimerLimit(int levelNo) const {
    // Level 1 gets 185 seconds and level 19 gets 275; the formula would give 280 at level 20, so
    // the cap joins on without a jump.
    return levelNo < 20 ? 180 + 5 * levelNo : 280;
}

}  // namespace grimtrail
