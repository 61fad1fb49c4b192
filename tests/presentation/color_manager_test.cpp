/*
 * Pins down which background and text colours the colour manager hands out for a given local hour
 * and random draw. The tests of init() first set the device's local time against the engine clock,
 * then force the next draw, and only then call init(), since its result depends on both. What it
 * picked is compared with the colour tables, whose entries are in turn held to a few named and
 * literal values.
 */
#include <gtest/gtest.h>

#include "presentation/backgrounds.h"
#include "support/draws.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

void expectColor(const Color& got, const Color& want) {
    EXPECT_DOUBLE_EQ(got.r, want.r);
    EXPECT_DOUBLE_EQ(got.g, want.g);
    EXPECT_DOUBLE_EQ(got.b, want.b);
    EXPECT_DOUBLE_EQ(got.a, want.a);
}

struct HourCase {
    int hour, minute;
    bool day;
    int set;  // the drawn set, 1 to 8
};

// Both sides of each boundary are tried: 6:59 is still night and 7:00 is day, 17:59 is still day
// and 18:00 is night. Hour 0 makes sure that midnight counts as night too.
TEST(ColorManager, FamilyOfTheLocalHourAtTheDayBoundaries) {
    const HourCase cases[] = {
        {6, 59, false, 1}, {7, 0, true, 8}, {17, 59, true, 3}, {18, 0, false, 8}, {0, 0, false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        testing::TestGame t;
        Game& game = *t.game;
        LocalTime when;
        when.hour = c.hour;
        when.min = c.minute;
        t.engine->device().setLocalTime(when, t.engine->nowMs());
        // The draw has to be forced before init(), which consumes it.
        testing::nextDrawIs(game, 1, COLOR_SET_COUNT, c.set);
        game.colorManager->init();

        // Sets count from 1 and the tables from 0, so set 8 is entry 7.
        const size_t i = static_cast<size_t>(c.set - 1);
        const auto& bg = c.day ? DAY_BACKGROUND_COLORS : NIGHT_BACKGROUND_COLORS;
        const auto& text1 = c.day ? DARK_TEXT_COLORS_1 : BRIGHT_TEXT_COLORS_1;
        const auto& text2 = c.day ? DARK_TEXT_COLORS_2 : BRIGHT_TEXT_COLORS_2;
        expectColor(game.colorManager->globalColor, bg[i]);
        expectColor(game.colorManager->globalText1Color, text1[i]);
        expectColor(game.colorManager->globalText2Color, text2[i]);
        // Right after init() the blend colours must already equal the picked ones, with no time
        // passing in between.
        expectColor(game.colorManager->getGlobalBlendColor(), bg[i]);
        expectColor(game.colorManager->getGlobalText1BlendColor(), text1[i]);
        expectColor(game.colorManager->getGlobalText2BlendColor(), text2[i]);
    }
}

TEST(ColorManager, TablesHoldTheirNamedEntriesInSetOrder) {
    expectColor(DARK_TEXT_COLORS_1[0], DARK_RED_TEXT_1);
    expectColor(DARK_TEXT_COLORS_2[3], DARK_ORANGE_TEXT_2);
    expectColor(BRIGHT_TEXT_COLORS_1[5], BRIGHT_PURPLE_TEXT_1);
    expectColor(BRIGHT_TEXT_COLORS_2[7], BRIGHT_PINK_TEXT_2);
    // Literal values catch an edit that changes a constant and its table entry together.
    expectColor(BRIGHT_PINK_TEXT_2, {0.314, 0.714, 0.922, 1});
    expectColor(DAY_BACKGROUND_COLORS[7], {0.14, 0.4, 0, 1});
    expectColor(NIGHT_BACKGROUND_COLORS[0], {0.66, 0.03, 0.94, 1});
}

TEST(ColorManager, WhiteUntilASetIsPickedAndRepickedAtEveryInit) {
    testing::TestGame t;
    Game& game = *t.game;
    expectColor(game.colorManager->getGlobalBlendColor(), {1, 1, 1, 1});
    LocalTime noon;
    noon.hour = 12;
    t.engine->device().setLocalTime(noon, t.engine->nowMs());
    testing::nextDrawIs(game, 1, COLOR_SET_COUNT, 2);
    game.colorManager->init();
    expectColor(game.colorManager->globalColor, DAY_BACKGROUND_COLORS[1]);

    // The local time moves on with the game clock: a menu built after nightfall picks anew.
    noon.hour = 17;
    noon.min = 59;
    t.engine->device().setLocalTime(noon, t.engine->nowMs());
    // 61 seconds after 17:59 is past 18:00. The draw is again 2, so only the hour can turn the day
    // colour into the night one.
    t.advance(61'000);
    testing::nextDrawIs(game, 1, COLOR_SET_COUNT, 2);
    game.colorManager->init();
    expectColor(game.colorManager->globalColor, NIGHT_BACKGROUND_COLORS[1]);
}

}  // namespace
}  // namespace grimtrail
