// The program itself, headless, on the effects demo: the picture at 1.5 s holds the bomb
// burst, rain from edge to edge and the pumpkin fires, drawn by the software renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/content.h"
#include "support/screenshots.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

using testing::pixel;
using testing::Rgb;

// How many pixels of the rectangle pass the test.
template <class Test>
int count(const SDL_Surface* s, int x0, int y0, int w, int h, Test test) {
    int n = 0;
    for (int py = y0; py < y0 + h; ++py) {
        for (int px = x0; px < x0 + w; ++px) n += test(pixel(s, px, py));
    }
    return n;
}

TEST(EffectsScreenshot, BurstFireAndRainAcrossTheWidth) {
    testing::TempDir scratch;
    const std::string shot = (std::filesystem::path(scratch.path) / "fx.png").string();
    ASSERT_EQ(
        testing::runGame("--scene effects --headless --run-for 1600 --screenshot 1500:" + shot),
        "");
    const auto picture = testing::loadPicture(shot);
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    const SDL_Surface* s = picture.get();
    const ContentArea content;  // the desktop preset
    ASSERT_EQ(s->w, content.screenWidth);

    // The bomb went off at (0, 60) from the centre 150 ms ago: added light, near white.
    const Point bomb =
        content.contentToScreen(content.contentWidth / 2.0, content.contentHeight / 2.0 + 60);
    const int bright = count(s, static_cast<int>(bomb.x) - 20, static_cast<int>(bomb.y) - 20, 40,
                             40, [](Rgb p) { return p.r > 220 && p.g > 200; });
    EXPECT_GT(bright, 800) << bright;

    // Rain: pale blue streaks in every sixth of the width, in the upper part of the screen.
    const int strip = s->w / 6;
    for (int i = 0; i < 6; ++i) {
        const int drops = count(s, i * strip, 100, strip, 300,
                                [](Rgb p) { return p.b > 110 && p.b > p.r + 25 && p.g > p.r; });
        EXPECT_GT(drops, 15) << "strip " << i << ": " << drops;
    }

    // The fires burn orange just above each pumpkin on the bottom edge.
    const double h = content.viewableContentHeight();
    for (double side : {-1.0, 1.0}) {
        const double fx =
            content.contentWidth / 2.0 + side * (content.viewableContentWidth() / 2 - 60);
        const Point fire = content.contentToScreen(fx, content.contentHeight / 2.0 + h / 2 - 60);
        const int flames = count(s, static_cast<int>(fire.x) - 30, static_cast<int>(fire.y) - 30,
                                 60, 60, [](Rgb p) { return p.r > 150 && p.r > p.b + 80; });
        EXPECT_GT(flames, 30) << "side " << side << ": " << flames;
    }
}

}  // namespace
}  // namespace grimtrail
