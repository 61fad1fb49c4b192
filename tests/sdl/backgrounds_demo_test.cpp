// The backgrounds demo: its timeline on the virtual clock, and the program's own pictures of it,
// read back pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "demos/backgrounds-demo.h"
#include "platform/engine.h"
#include "presentation/backgrounds.h"
#include "support/draws.h"
#include "support/screenshots.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

TEST(BackgroundsDemo, MenuThenBoardsWithRainLightningAndTheNextTracks) {
    testing::TestGame t;
    Game& game = *t.game;
    Engine& e = *t.engine;
    e.stage().registerScene(BackgroundsDemoScene::kName,
                            [&] { return std::make_unique<BackgroundsDemoScene>(game); });
    e.stage().gotoScene(BackgroundsDemoScene::kName);
    auto& demo = static_cast<BackgroundsDemoScene&>(*e.stage().currentScene());
    auto& bm = *game.backgroundManager;
    ASSERT_NE(bm.menuBackground, nullptr);
    EXPECT_EQ(demo.caption().rfind("menu picture", 0), 0u);
    const int firstTrack = game.musicManager->trackNumber % 4 + 1;

    t.advance(BackgroundsDemoScene::kFirstBoardMs + 700);
    EXPECT_EQ(demo.boards(), 1);
    EXPECT_NE(bm.gameplayBg1, nullptr);
    EXPECT_TRUE(bm.isRaining);
    EXPECT_EQ(game.musicManager->trackNumber, firstTrack);

    t.advance(BackgroundsDemoScene::kStrikeAfterBoardMs - 700 + 50);
    EXPECT_TRUE(bm.flashColor->isVisible);
    t.advance(BackgroundsDemoScene::kBoardPeriodMs);
    EXPECT_EQ(demo.boards(), 2);
    EXPECT_EQ(game.musicManager->trackNumber, firstTrack % 4 + 1);

    e.stage().removeScene(BackgroundsDemoScene::kName);
    EXPECT_FALSE(bm.isRaining);
    EXPECT_FALSE(bm.isFlashRunning());
    EXPECT_EQ(bm.gameplayBg1, nullptr);
}

struct Mean {
    double r = 0, g = 0, b = 0;
    double sum() const { return r + g + b; }
};

// The mean colour of a band of rows of a screenshot.
Mean meanOfRows(const std::string& path, int y0, int y1) {
    Mean m;
    const auto picture = testing::loadPicture(path);
    if (!picture) return m;
    const SDL_Surface* s = picture.get();
    const auto* px = static_cast<const Uint8*>(s->pixels);
    double n = 0;
    for (int y = y0; y < y1 && y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x, ++n) {
            const Uint8* p = px + y * s->pitch + x * 4;
            m.r += p[0], m.g += p[1], m.b += p[2];
        }
    }
    if (n > 0) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

TEST(BackgroundsDemo, LightningShowsThroughTheSkyOfTheTopPictureOnly) {
    testing::TempDir scratch;
    const std::filesystem::path dir = scratch.path;
    // The first strike comes 1950 ms after the first board (at 2000 ms): the band is lit at
    // 4000 ms and dark again at 4100.
    const auto lit = (dir / "lit.png").string(), dark = (dir / "dark.png").string();
    ASSERT_EQ(testing::runGame("--scene backgrounds --headless --run-for 4200 --screenshot 4000:" +
                               lit + " --screenshot 4100:" + dark),
              "");

    // The desktop screen is 720 x 1280 for 400 x 712 content units: the band covers the top
    // 206 units (about 370 pixels); the caption takes the first 110 pixels.
    const Mean skyLit = meanOfRows(lit, 120, 300), skyDark = meanOfRows(dark, 120, 300);
    ASSERT_GT(skyDark.sum(), 0) << "no screenshot";
    EXPECT_GT(skyLit.sum(), skyDark.sum() + 3 * 8);
    const Mean lowLit = meanOfRows(lit, 700, 1150), lowDark = meanOfRows(dark, 700, 1150);
    EXPECT_NEAR(lowLit.sum(), lowDark.sum(), 3 * 1.0);
}

}  // namespace
}  // namespace grimtrail
