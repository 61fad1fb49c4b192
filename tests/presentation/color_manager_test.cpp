#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "presentation/backgrounds.h"
#include "presentation/color-manager.h"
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

namespace grimtrail {
namespace {

// A colour as a viewer without green cones sees it (Machado, Oliveira and Fernandes 2009, full
// severity, on linear light).
Color deuteranopia(const Color& c) {
    auto lin = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    auto enc = [](double v) {
        v = std::clamp(v, 0.0, 1.0);
        return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    };
    const double r = lin(c.r), g = lin(c.g), b = lin(c.b);
    return {enc(0.367322 * r + 0.860646 * g - 0.227968 * b),
            enc(0.280085 * r + 0.672501 * g + 0.047413 * b),
            enc(-0.011820 * r + 0.042940 * g + 0.968881 * b), c.a};
}

// Every HUD text colour of both families, on every sky the gradient can have: the text against
// the sky alone goes down to no contrast at all (dark red on a dark red evening), so each text
// carries a ring, and the letters must stand off their ring by at least the 3:1 that large bold
// text needs, in luminance (greyscale) and for deuteranopia. The glyphs' fill runs from white
// down to 0.82 grey before the tint, so both ends are checked.
TEST(HudTextColours, EveryTextStandsOffItsRingOnEverySky) {
    const ColorTable* tables[] = {&DARK_TEXT_COLORS_1, &DARK_TEXT_COLORS_2, &BRIGHT_TEXT_COLORS_1,
                                  &BRIGHT_TEXT_COLORS_2};
    double plainWorst = 21;
    for (const ColorTable* table : tables) {
        for (const Color& text : *table) {
            const Color ring = hudTextOutlineColor(text);
            for (const Color& sky : DAY_BACKGROUND_COLORS)
                plainWorst = std::min(plainWorst, contrastRatio(text, sky));
            for (double shade : {0.82, 1.0}) {
                const Color fill{text.r * shade, text.g * shade, text.b * shade, 1};
                SCOPED_TRACE(::testing::Message() << fill.r << "," << fill.g << "," << fill.b);
                EXPECT_GE(contrastRatio(fill, ring), 3.0);
                EXPECT_GE(contrastRatio(deuteranopia(fill), deuteranopia(ring)), 3.0);
            }
        }
    }
    // Without the ring some texts vanish into their sky: the ring is what makes them readable.
    EXPECT_LT(plainWorst, 1.5);
}

TEST(HudTextColours, DarkTextsGetALightRingAndBrightOnesADarkRing) {
    EXPECT_EQ(hudTextOutlineColor(DARK_CYAN_TEXT_1).r, HUD_LIGHT_OUTLINE.r);
    EXPECT_EQ(hudTextOutlineColor(BRIGHT_PINK_TEXT_1).r, HUD_DARK_OUTLINE.r);
    EXPECT_NEAR(contrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21, 1e-9);
    EXPECT_NEAR(contrastRatio({0.5, 0.5, 0.5, 1}, {0.5, 0.5, 0.5, 1}), 1, 1e-9);
}

}  // namespace
}  // namespace grimtrail
