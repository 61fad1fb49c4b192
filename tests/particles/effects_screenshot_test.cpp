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

namespace grimtrail {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(SDL_Surface* s, int px, int py) {
    Uint32 v = 0;
    const Uint8* p =
        static_cast<const Uint8*>(s->pixels) + py * s->pitch + px * s->format->BytesPerPixel;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return {r, g, b};
}

// How many pixels of the rectangle pass the test.
template <class Test>
int count(SDL_Surface* s, int x0, int y0, int w, int h, Test test) {
    int n = 0;
    for (int py = y0; py < y0 + h; ++py) {
        for (int px = x0; px < x0 + w; ++px) n += test(pixel(s, px, py));
    }
    return n;
}

TEST(EffectsScreenshot, BurstFireAndRainAcrossTheWidth) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("grimtrail-effects-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "fx.png").string();
    const std::string cmd = std::string(GRIMTRAIL_TEST_BINARY) + " --assets " +
                            GRIMTRAIL_TEST_ASSETS +
                            " --scene effects --headless --run-for 1600 --screenshot 1500:" + shot +
                            " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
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
    SDL_FreeSurface(s);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace grimtrail
