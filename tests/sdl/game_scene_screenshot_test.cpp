// The game scene drawn by the real renderer on three device presets, one picture per mode with
// that mode's HUD as the level manager sets it up, read back pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "board/swipe-engine.h"
#include "board/swipe-utils.h"
#include "game/config.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"
#include "platform/widgets.h"
#include "presentation/background-manager.h"
#include "presentation/color-manager.h"
#include "presentation/effect-generator.h"
#include "presentation/game-scene.h"
#include "rules/level-manager.h"
#include "sdl/sdl-backend.h"
#include "sdl/sdl-host.h"
#include "support/scene-shot.h"
#include "support/screenshots.h"
#include "support/test-game.h"

using namespace grimtrail;

namespace {

using grimtrail::testing::pixel;
using grimtrail::testing::Rgb;

// The HUD each mode's setGameMode builds, with a game part-way through.
void modeHud(GameScene& s, int mode) {
    s.setGameMode(mode);
    s.showLevel(7);
    s.showScore(12345);
    switch (mode) {
        case 0:
            s.createAttackScore(mode);
            s.updateArcadeTileCounter(37);
            break;
        case 1:
            s.createCollectibleItemSlots(false);
            for (int i = 1; i <= 5; ++i) s.updateCollectibleItemsCount(i, i == 3 ? 0 : 2 * i);
            break;
        case 2:
            s.createAttackScore(mode);
            s.updateAttackScore(1500);
            break;
        default:
            s.createAttackScore(mode);
            s.createCollectibleItemSlots(true);
            s.updateCollectibleItemAnyQty(0);
            break;
    }
}

bool differs(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
}

}  // namespace

TEST(GameSceneScreenshot, EachModeDrawsItsDecorationAndHudWhereTheSceneLaidThemOut) {
    grimtrail::testing::TempDir scratch;
    // GRIMTRAIL_SHOTS=DIR keeps the pictures for a person to look at.
    const char* keep = std::getenv("GRIMTRAIL_SHOTS");
    const std::filesystem::path dir = keep ? keep : scratch.path;
    for (const char* device : {"desktop", "iphone-4", "ipad"}) {
        const auto preset = findDevicePreset(device);
        ASSERT_TRUE(preset);
        const ContentArea content =
            makeContentArea(preset->config, preset->pixelWidth, preset->pixelHeight);
        for (int mode = 0; mode <= 3; ++mode) {
            SCOPED_TRACE(std::string(device) + " mode " + std::to_string(mode));
            grimtrail::testing::SceneShot shot(*preset, mode, scratch.path);
            ASSERT_TRUE(shot.opened);
            Engine& engine = *shot.engine;
            Game& g = *shot.game;
            GameScene& s = shot.scene();
            // A real board in the scene's layers, as the controller lays one.
            BoardEngine board(g.boardContext);
            board.init(3, nullptr, s.boardGroup, s.gameGroup, s.effectsGroup);
            board.enableTiles(mode == 0);
            board.fillBoard(false);
            modeHud(s, mode);
            engine.advance(1500);
            engine.runFrame(true);
            const auto path =
                (dir / ("game-scene-" + std::string(device) + "-" + std::to_string(mode) + ".png"))
                    .string();
            ASSERT_TRUE(shot.host.saveScreenshot(path));
            const auto picture = grimtrail::testing::loadPicture(path);
            ASSERT_NE(picture, nullptr) << IMG_GetError();
            const SDL_Surface* p = picture.get();

            // Each HUD object is drawn where the scene put it: its centre differs from the plain
            // background a few units beside the screen's edge.
            auto at = [&](double x, double y) {
                const Point px =
                    content.contentToScreen(g.kiv->centerPosX(x), g.kiv->centerPosY(y));
                return pixel(p, static_cast<int>(px.x), static_cast<int>(px.y));
            };
            const Rgb pauseCentre = at(s.pauseBtn->x, s.pauseBtn->y);
            const Rgb besidePause = at(s.pauseBtn->x, s.pauseBtn->y + 40);
            EXPECT_TRUE(differs(pauseCentre, besidePause));
            const Rgb pumpkin = at(s.leftPumpkin->x, s.leftPumpkin->y);
            EXPECT_TRUE(differs(pumpkin, at(s.leftPumpkin->x + 60, s.leftPumpkin->y - 40)));
            board.endGame();
        }
    }
}
