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
#include "support/test-game.h"

namespace grimtrail::testing {
namespace {

struct Shot {
    SDL_Surface* s = nullptr;
    explicit Shot(const std::string& path) : s(IMG_Load(path.c_str())) {}
    ~Shot() {
        if (s) SDL_FreeSurface(s);
    }
    // Sum of the channel differences over a 9 x 9 patch around (x, y).
    int difference(const Shot& other, int x, int y) const {
        int sum = 0;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                Uint8 a[3], b[3];
                read(x + dx, y + dy, a);
                other.read(x + dx, y + dy, b);
                for (int i = 0; i < 3; ++i) sum += std::abs(a[i] - b[i]);
            }
        }
        return sum;
    }
    void read(int x, int y, Uint8* rgb) const {
        Uint32 v = 0;
        const Uint8* p =
            static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
        std::memcpy(&v, p, s->format->BytesPerPixel);
        SDL_GetRGB(v, s->format, &rgb[0], &rgb[1], &rgb[2]);
    }
};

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
        std::ofstream script(dir / "path.jsonl");
        int ms = 1000;
        for (auto [r, c] : path) {
            const Point p = at(r, c);
            script << "{\"t\":" << ms << ",\"type\":\"touch\",\"phase\":\""
                   << (ms == 1000 ? "began" : "moved") << "\",\"x\":" << p.x << ",\"y\":" << p.y
                   << "}\n";
            ms += 50;
        }
    }
    std::ofstream(dir / "none.jsonl") << "";
    auto run = [&](const char* script, const char* png) {
        const std::string cmd =
            std::string(GRIMTRAIL_TEST_BINARY) + " --assets " + GRIMTRAIL_TEST_ASSETS +
            " --board-demo --headless --seed 3" + " --script " + (dir / script).string() +
            " --run-for 1300 --screenshot 1200:" + (dir / png).string() + " > /dev/null 2>&1";
        return std::system(cmd.c_str());
    };
    ASSERT_EQ(run("path.jsonl", "path.png"), 0);
    ASSERT_EQ(run("none.jsonl", "none.png"), 0);
    const Shot drawn((dir / "path.png").string()), plain((dir / "none.png").string());
    ASSERT_TRUE(drawn.s && plain.s) << IMG_GetError();
    auto screen = [&](Point p) { return content.contentToScreen(p.x, p.y); };
    for (size_t i = 0; i + 1 < std::size(path); ++i) {
        const Point a = at(path[i].first, path[i].second);
        const Point b = at(path[i + 1].first, path[i + 1].second);
        const Point mid = screen({(a.x + b.x) / 2, (a.y + b.y) / 2});
        EXPECT_GT(drawn.difference(plain, static_cast<int>(mid.x), static_cast<int>(mid.y)), 500)
            << "no arrow between path cells " << i << " and " << i + 1;
    }
    for (auto [r, c] : path) {
        const Point p = screen(at(r, c));
        EXPECT_GT(drawn.difference(plain, static_cast<int>(p.x), static_cast<int>(p.y)), 500)
            << "no glow on " << r << "," << c;
    }
    for (auto [r, c] : {std::pair{6, 6}, std::pair{4, 3}, std::pair{3, 0}}) {
        const Point p = screen(at(r, c));
        EXPECT_EQ(drawn.difference(plain, static_cast<int>(p.x), static_cast<int>(p.y)), 0)
            << r << "," << c;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace grimtrail::testing
