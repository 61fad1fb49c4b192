// The window backend's fonts: read once through the outside-input guard, and a damaged font that
// claims gigantic metrics never makes a gigantic picture of its text.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/log.h"
#include "sdl/sdl-backend.h"
#include "support/files.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

uint32_t be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

// The font with its header claiming 16 units to the em, the fewest allowed: every advance and
// line height grows by its real units-per-em over 16.
std::string withHugeLines(std::string ttf) {
    const size_t tables = size_t(uint8_t(ttf[4])) << 8 | uint8_t(ttf[5]);
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = 12 + 16 * i;
        if (ttf.compare(entry, 4, "head") != 0) continue;
        const size_t head = be32(ttf, entry + 8);
        ttf[head + 18] = 0;
        ttf[head + 19] = 16;
    }
    return ttf;
}

struct Backend {
    Log log{false};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<SdlBackend> backend;
    explicit Backend(const std::string& fontDir)
        : backend(std::make_unique<SdlBackend>(renderer, fontDir, log)) {}
    ~Backend() {
        backend.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    size_t linesWith(const std::string& fragment) const {
        size_t n = 0;
        for (const auto& line : log.lines()) n += line.find(fragment) != std::string::npos;
        return n;
    }
};

TEST(FontFiles, AFontClaimingHugeLinesDrawsNothingAndSaysSoOnce) {
    testing::TempDir dir;
    const std::string real =
        testing::slurp(std::string(GRIMTRAIL_TEST_ASSETS) + "/Ghostwriter.ttf");
    ASSERT_GT(real.size(), 1000u);
    const std::string text = "one\ntwo\nthree\nfour\nfive";
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        testing::writeFile(dir.path + "/Ghostwriter.ttf", damaged ? withHugeLines(real) : real);
        Backend b(dir.path);
        const TextStyle style{"Ghostwriter", 14, TextAlign::Left};
        for (int i = 0; i < 2; ++i) {
            const TextLayout layout = b.backend->layoutText(style, text, 0);
            const auto texture = b.backend->renderText(style, layout, 4.0);
            EXPECT_EQ(texture == nullptr, damaged);
        }
        EXPECT_EQ(b.linesWith("ERROR: text in font Ghostwriter would be "), damaged ? 1u : 0u);
    }
}

}  // namespace
}  // namespace grimtrail
