// The board demo run as the program, headless: a drawn path shows in the picture (glows and
// arrows change the pixels on and between the path's cells) and leaves the rest alone.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/swipe-utils.h"
#include "kiv/kiv-utils.h"
#include "support/screenshots.h"
#include "support/test-game.h"

namespace grimtrail::testing {
namespace {

// Sum of the channel differences between two pictures over a 9 x 9 patch around (x, y).
int difference(const SDL_Surface* a, const SDL_Surface* b, int x, int y) {
    // Absolute values keep opposite changes from cancelling, so 0 means all 81 pixels are
    // identical in all three channels. The sum can reach 81 * 3 * 255 = 61965; the limit of 500
    // used below is about 6 per pixel.
    int sum = 0;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const Rgb p = pixel(a, x + dx, y + dy), q = pixel(b, x + dx, y + dy);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    }
    return sum;
}

// Two runs with the same seed and the same picture time differ only in their touch script, so a
// changed pixel comes from the drawn path. The TestGame in this process draws nothing here: it
// only supplies the cell positions.
TEST(BoardDemoScreenshot, ADrawnPathShowsItsGlowsAndArrows) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("grimtrail-board-demo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    TestGame t;
    Game& g = *t.game;
    g.swipeUtils->setupBoardPosition();
    const ContentArea content;
    auto at = [&](int r, int c) {
        const Point* p = g.swipeUtils->getPiecePos(r, c);
        return Point{g.kiv->centerPosX(p->x), g.kiv->centerPosY(p->y)};
    };
    // Red at (0, 0), (1, 1), (1, 2), (2, 2) on the demo board of seed 3.
    const std::pair<int, int> path[] = {{0, 0}, {1, 1}, {1, 2}, {2, 2}};
    {
        // The inner block closes the stream, so the script is fully written before the program is
        // started to read it.
        std::ofstream script(dir / "path.jsonl");
        int ms = 1000;
        for (auto [r, c] : path) {
            const Point p = at(r, c);
            // The touches fall at 1000, 1050, 1100 and 1150 ms and the picture is taken at 1200.
            // No "ended" is sent, so the finger is still down and the path still being drawn at
            // that moment.
            script << "{\"t\":" << ms << ",\"type\":\"touch\",\"phase\":\""
                   << (ms == 1000 ? "began" : "moved") << "\",\"x\":" << p.x << ",\"y\":" << p.y
                   << "}\n";
            ms += 50;
        }
    }
    std::ofstream(dir / "none.jsonl") << "";
    auto run = [&](const char* script, const char* png) {
        return runGame("--board-demo --headless --seed 3 --script " + (dir / script).string() +
                       " --run-for 1300 --screenshot 1200:" + (dir / png).string());
    };
    ASSERT_EQ(run("path.jsonl", "path.png"), "");
    ASSERT_EQ(run("none.jsonl", "none.png"), "");
    const Surface drawn = loadPicture((dir / "path.png").string());
    const Surface plain = loadPicture((dir / "none.png").string());
    ASSERT_TRUE(drawn && plain) << IMG_GetError();
    // Script touches are in content units, but pixels are read in screen units, so each sampled
    // point goes through this conversion first.
    auto screen = [&](Point p) { return content.contentToScreen(p.x, p.y); };
    for (size_t i = 0; i + 1 < std::size(path); ++i) {
        const Point a = at(path[i].first, path[i].second);
        const Point b = at(path[i + 1].first, path[i + 1].second);
        const Point mid = screen({(a.x + b.x) / 2, (a.y + b.y) / 2});
        EXPECT_GT(
            difference(drawn.get(), plain.get(), static_cast<int>(mid.x), static_cast<int>(mid.y)),
            500)
            << "no arrow between path cells " << i << " and " << i + 1;
    }
    for (auto [r, c] : path) {
        const Point p = screen(at(r, c));
        EXPECT_GT(
            difference(drawn.get(), plain.get(), static_cast<int>(p.x), static_cast<int>(p.y)), 500)
            << "no glow on " << r << "," << c;
    }
    // Exactly 0 is asked for cells off the path, so this also relies on both runs drawing the rest
    // of the board identically, pixel for pixel.
    for (auto [r, c] : {std::pair{6, 6}, std::pair{4, 3}, std::pair{3, 0}}) {
        const Point p = screen(at(r, c));
        EXPECT_EQ(
            difference(drawn.get(), plain.get(), static_cast<int>(p.x), static_cast<int>(p.y)), 0)
            << r << "," << c;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace grimtrail::testing
