// The modes of play behind their one interface: the lookup by number, and the names and limits
// each mode answers with (the level sequence and the HUD built from them are tested with the
// level manager and the game scene).
#include <gtest/gtest.h>

#include "rules/modes/game-mode.h"

namespace grimtrail {
namespace {

// Walks one row per mode and checks the lookup, the list and the mode's own answers against each
// other. A missing mode is a fatal failure, because every later check dereferences the pointer
// that findGameMode returned.
TEST(GameMode, EachNumberFindsItsModeWithItsNamesAndLimits) {
    struct Case {
        int number;
        const char* title;
        const char* text;
        int firstLevelSeconds;
        bool resetEachLevel;
        const char* pieceSet;
        ThunderTarget thunder;
    };
    const Case cases[] = {
        {0, "Zombie Strike", "Arcade", 185, true, "arcade-", ThunderTarget::greyTiles},
        {1, "Bone Collector", "Gem Collector", 120, true, "bone-", ThunderTarget::mostWantedBones},
        {2, "Score Panic", "Score Panic", 80, true, "", ThunderTarget::randomPieces},
        {3, "Time Attack", "Time Attack", 300, false, "time-attack-", ThunderTarget::none},
    };
    // Compared before the loop because the rows index allGameModes() by number. A mode added
    // without a row here stops the test at this line.
    ASSERT_EQ(allGameModes().size(), std::size(cases));
    for (const Case& c : cases) {
        const GameMode* mode = findGameMode(c.number);
        ASSERT_NE(mode, nullptr) << c.number;
        EXPECT_EQ(allGameModes()[static_cast<size_t>(c.number)], mode) << "in number order";
        EXPECT_EQ(mode->number(), c.number);
        EXPECT_EQ(mode->getGameModeName(), c.title);
        EXPECT_EQ(mode->hud().title, c.title);
        EXPECT_EQ(getGameModeText(c.number), c.text);
        EXPECT_EQ(mode->getTimerLimit(1), c.firstLevelSeconds) << c.title;
        EXPECT_EQ(mode->resetTimerEachLevel(), c.resetEachLevel) << c.title;
        EXPECT_EQ(mode->pieceSet(), c.pieceSet) << c.title;
        // Mode 0 is expected to be the only one with grey tiles, which agrees with its thunder
        // target in the table.
        EXPECT_EQ(mode->greyTiles(), c.number == 0) << c.title;
        EXPECT_EQ(mode->thunderTarget(), c.thunder) << c.title;
        EXPECT_NE(mode->helpText().find("How do I swipe?"), std::string::npos) << c.title;
        ASSERT_TRUE(mode->serviceIds()) << c.title;
        ASSERT_TRUE(mode->menuButton()) << c.title;
    }
}

TEST(GameMode, ANumberThatIsNoModeFindsNoneAndPlaysWithoutObjectiveOrNames) {
    // One number just below the range, one just past the last mode, and one far outside it.
    for (int number : {-1, 4, 99}) {
        EXPECT_EQ(findGameMode(number), nullptr) << number;
        EXPECT_EQ(getGameModeText(number), std::nullopt) << number;
        const GameMode& none = gameModeFor(number);
        EXPECT_EQ(none.getTimerLimit(1), 300);
        EXPECT_FALSE(none.serviceIds());
        EXPECT_FALSE(none.menuButton());
        EXPECT_EQ(none.hud().collectibles, ModeHudLayout::Collectibles::none);
    }
}

}  // namespace
}  // namespace grimtrail
