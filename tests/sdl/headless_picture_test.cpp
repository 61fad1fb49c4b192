// Headless runs size a picture from its header and decode it only when a frame draws it: what
// is drawn is the same picture, a broken file is still refused when it is asked for, and one
// that breaks after it was loaded draws as nothing, with its log line.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/render-context.h"
#include "sdl/sdl-backend.h"
#include "support/files.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

struct Headless {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    Log log{false};
    std::unique_ptr<SdlBackend> backend;
    Headless() {
        backend = std::make_unique<SdlBackend>(renderer, "", log);
        backend->setSoftwareTarget(screen);
    }
    ~Headless() {
        backend.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(screen);
    }
    // Draws the whole picture over the whole screen on black.
    void draw(const Texture* tex) {
        backend->beginFrame({0, 0, 0, 1});
        RenderContext ctx(*backend, 1);
        const Point corners[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
        const Color white{1, 1, 1, 1};
        const Color colours[4] = {white, white, white, white};
        const float uv[4] = {0, 0, 1, 1};
        ctx.drawQuad(tex, corners, colours, uv, BlendMode::Normal, false);
        backend->endFrame();
        SDL_RenderFlush(renderer);
    }
    Uint32 pixel(int x, int y) const {
        return static_cast<const Uint32*>(screen->pixels)[y * screen->pitch / 4 + x];
    }
    bool black() const {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if ((pixel(x, y) & 0xFFFFFFu) != 0) return false;
        return true;
    }
};

TEST(HeadlessPicture, IsSizedFromItsHeaderAndDecodedOnlyWhenDrawn) {
    const std::string picture =
        (std::filesystem::path(GRIMTRAIL_TEST_ASSETS) / "images/splash/game-splash.jpg").string();
    std::string error;
    SDL_Surface* decoded = decodePicture(picture, error);
    ASSERT_TRUE(decoded) << error;
    const int w = decoded->w, h = decoded->h;
    SDL_FreeSurface(decoded);

    Headless lazy;
    auto tex = lazy.backend->loadTexture(picture);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->pixelWidth(), w);
    EXPECT_EQ(tex->pixelHeight(), h);
    EXPECT_EQ(tex->residentBytes(), 0) << "decoded before any frame drew it";
    lazy.draw(tex.get());
    EXPECT_EQ(tex->residentBytes(), int64_t(w) * h * 4);
    EXPECT_FALSE(lazy.black());

    // The same frame as a backend that had the picture decoded from the start draws.
    Headless eager;
    eager.backend->setDecodedAhead(
        std::make_shared<DecodeAhead>(std::vector<std::string>{picture}));
    auto early = eager.backend->loadTexture(picture);
    ASSERT_TRUE(early);
    eager.draw(early.get());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(lazy.pixel(x, y), eager.pixel(x, y)) << x << "," << y;
}

TEST(HeadlessPicture, ABrokenFileIsRefusedAtOnceAndOneBrokenLaterDrawsNothing) {
    testing::TempDir dir;
    const std::string whole = testing::slurp(std::filesystem::path(GRIMTRAIL_TEST_ASSETS) /
                                             "images/effects/destroy-lock.png");
    const std::string cut = dir.path + "/cut.png", later = dir.path + "/later.png";
    testing::writeFile(cut, whole.substr(0, whole.size() / 2));
    testing::writeFile(later, whole);

    Headless h;
    EXPECT_FALSE(h.backend->loadTexture(cut));
    EXPECT_TRUE(h.log.contains("ERROR: cannot read image " + cut));
    EXPECT_FALSE(h.backend->loadTexture(dir.path + "/missing.png"));

    auto tex = h.backend->loadTexture(later);
    ASSERT_TRUE(tex);
    testing::writeFile(later, whole.substr(0, whole.size() - 20));
    h.draw(tex.get());
    EXPECT_TRUE(h.log.contains("ERROR: cannot read image " + later));
    EXPECT_TRUE(h.black()) << "a picture without pixels drew its quad";
    // Tried once: the next frame neither decodes again nor logs again.
    const size_t lines = h.log.lines().size();
    h.draw(tex.get());
    EXPECT_EQ(h.log.lines().size(), lines);
}

// A picture given as JPEG colour under its PNG name with a grey mask beside it decodes with the
// mask as its alpha; without a mask it is opaque; a mask that is broken or of another size
// refuses the picture, naming the mask.
TEST(HeadlessPicture, JpegColourTakesItsAlphaFromTheMaskBesideIt) {
    testing::TempDir dir;
    const int w = 40, h = 24;
    SDL_Surface* colour = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(colour, nullptr, SDL_MapRGB(colour->format, 200, 120, 40));
    const std::string sky = dir.path + "/sky.png", mask = dir.path + "/sky.alpha.png";
    ASSERT_EQ(IMG_SaveJPG(colour, sky.c_str(), 95), 0) << IMG_GetError();
    SDL_FreeSurface(colour);
    const auto grey = [](int width, int height) {
        SDL_Surface* m =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        SDL_LockSurface(m);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Uint8 v = static_cast<Uint8>(x * 255 / (width - 1));
                static_cast<Uint32*>(m->pixels)[y * m->pitch / 4 + x] =
                    SDL_MapRGB(m->format, v, v, v);
            }
        SDL_UnlockSurface(m);
        return m;
    };

    std::string error;
    SDL_Surface* opaque = decodePicture(sky, error);
    ASSERT_TRUE(opaque) << error;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(opaque, SDL_PIXELFORMAT_ABGR8888, 0);
    EXPECT_EQ(static_cast<Uint32*>(rgba->pixels)[0] >> 24, 255u);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(opaque);

    SDL_Surface* m = grey(w, h);
    ASSERT_EQ(IMG_SavePNG(m, mask.c_str()), 0);
    SDL_FreeSurface(m);
    SDL_Surface* joined = decodePicture(sky, error);
    ASSERT_TRUE(joined) << error;
    ASSERT_EQ(joined->format->format, Uint32(SDL_PIXELFORMAT_ABGR8888));
    for (int x : {0, w / 2, w - 1}) {
        const Uint32 p = static_cast<Uint32*>(joined->pixels)[(h / 2) * joined->pitch / 4 + x];
        EXPECT_EQ(p >> 24, Uint32(x * 255 / (w - 1))) << x;
        EXPECT_NEAR(int(p & 0xFF), 200, 6) << "the colour changed at " << x;
    }
    SDL_FreeSurface(joined);

    m = grey(w / 2, h);
    ASSERT_EQ(IMG_SavePNG(m, mask.c_str()), 0);
    SDL_FreeSurface(m);
    EXPECT_FALSE(decodePicture(sky, error));
    EXPECT_NE(error.find(mask), std::string::npos) << error;
    const std::string whole = testing::slurp(mask);
    testing::writeFile(mask, whole.substr(0, whole.size() / 2));
    EXPECT_FALSE(decodePicture(sky, error));
    EXPECT_NE(error.find(mask), std::string::npos) << error;
}

}  // namespace
}  // namespace grimtrail
