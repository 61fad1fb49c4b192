// Pictures decoded while the window's renderer is made: the backend takes them as if it had
// decoded them itself, a broken one is refused with its log line, and one asked for again is
// read anew.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/log.h"
#include "sdl/sdl-backend.h"
#include "support/files.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

TEST(DecodeAhead, TheBackendTakesTheDecodedPicturesAndLogsABrokenOne) {
    testing::TempDir dir;
    const std::string splash =
        (std::filesystem::path(GRIMTRAIL_TEST_ASSETS) / "images/splash/game-splash.jpg").string();
    const std::string cut = dir.path + "/cut.png";
    const std::string whole = testing::slurp(std::filesystem::path(GRIMTRAIL_TEST_ASSETS) /
                                             "images/effects/destroy-lock.png");
    testing::writeFile(cut, whole.substr(0, whole.size() / 2));

    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    ASSERT_TRUE(renderer);
    {
        Log log{false};
        SdlBackend backend(renderer, "", log);
        backend.setDecodedAhead(
            std::make_shared<DecodeAhead>(std::vector<std::string>{splash, cut}));

        std::string error;
        SDL_Surface* direct = decodePicture(splash, error);
        ASSERT_TRUE(direct) << error;
        auto tex = backend.loadTexture(splash);
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->pixelWidth(), direct->w);
        EXPECT_EQ(tex->pixelHeight(), direct->h);
        SDL_FreeSurface(direct);

        EXPECT_FALSE(backend.loadTexture(cut));
        EXPECT_TRUE(log.contains("ERROR: cannot read image " + cut)) << log.lines().back();
        // Taken once: asked for again, the picture is decoded on the spot.
        auto again = backend.loadTexture(splash);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->pixelWidth(), tex->pixelWidth());
    }
    // Pictures never taken are freed with the last holder, and the thread is done by then.
    { DecodeAhead unused({splash}); }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}

}  // namespace
}  // namespace grimtrail
