// The tutorial's four steps drawn by the real renderer over the game scene and its scripted
// board, played through on the board engine, read back pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "board/swipe-engine.h"
#include "board/swipe-utils.h"
#include "game/config.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "presentation/background-manager.h"
#include "presentation/color-manager.h"
#include "presentation/effect-generator.h"
#include "presentation/game-scene.h"
#include "rules/level-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/tutorial.h"
#include "sdl/sdl-backend.h"
#include "sdl/sdl-host.h"
#include "support/scene-shot.h"
#include "support/screenshots.h"
#include "support/test-game.h"
#include "support/tutorial-hooks.h"

using namespace grimtrail;

namespace {

using grimtrail::testing::pixel;
using grimtrail::testing::Rgb;

int brightness(Rgb c) {
    return std::max({c.r, c.g, c.b});
}

}  // namespace

TEST(TutorialScreenshot, EachStepDarkensAllButItsCellsAndShowsItsBanner) {
    grimtrail::testing::TempDir scratch;
    // GRIMTRAIL_SHOTS=DIR keeps the pictures for a person to look at.
    const char* keep = std::getenv("GRIMTRAIL_SHOTS");
    const std::filesystem::path dir = keep ? keep : scratch.path;
    for (const char* device : {"desktop", "ipad"}) {
        SCOPED_TRACE(device);
        const auto preset = findDevicePreset(device);
        ASSERT_TRUE(preset);
        grimtrail::testing::SceneShot shot(*preset, LevelManager::GAME_MODE_ARCADE, scratch.path);
        ASSERT_TRUE(shot.opened);
        const ContentArea& content = shot.content;
        Engine& engine = *shot.engine;
        Game& g = *shot.game;
        GameScene& s = shot.scene();
        BoardEngine& board = *g.swipeEngine->boardEngine();
        board.enableTiles(true);
        const TutorialInfo script = board.fillBoardForTutorial(false);
        // The controller's centred layer above the scene.
        auto tutGroup = engine.newGroup(&s.view());
        g.kiv->setPos(tutGroup);
        auto hooks = std::make_unique<grimtrail::testing::TutorialHooks>(g, board);
        board.delegate = hooks.get();
        Tutorial& tutorial = *g.tutorial;
        tutorial.init(tutGroup, script);
        tutorial.maxStep = 4;
        tutorial.start();
        engine.advance(1500);

        auto take = [&](const std::filesystem::path& path) {
            engine.runFrame(true);
            if (!shot.host.saveScreenshot(path.string())) return grimtrail::testing::Surface{};
            return grimtrail::testing::loadPicture(path.string());
        };
        auto at = [&](const SDL_Surface* pic, double x, double y) {
            const Point px = content.contentToScreen(g.kiv->centerPosX(x), g.kiv->centerPosY(y));
            return pixel(pic, static_cast<int>(px.x), static_cast<int>(px.y));
        };
        // The mean brightness of the middle of a cell.
        auto patch = [&](const SDL_Surface* pic, const Point& p) {
            double sum = 0;
            int n = 0;
            for (double dy = -8; dy <= 8; dy += 2)
                for (double dx = -8; dx <= 8; dx += 2, ++n)
                    sum += brightness(at(pic, p.x + dx, p.y + dy));
            return sum / n;
        };

        for (int step = 1; step <= 4; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            ASSERT_EQ(tutorial.step, step);
            // The step as the player sees it, kept for a person to look at; then the same frame
            // without the arrow or hand, and without the tutorial, to measure the dark shapes.
            const std::string name = "tutorial-" + std::string(device) + "-" + std::to_string(step);
            const auto seen = take(dir / (name + ".png"));
            ASSERT_NE(seen, nullptr);
            for (const auto& child : tutorial.group->children())
                child->isVisible = !dynamic_cast<const ImageObject*>(child.get());
            const auto shapes = take(std::filesystem::path(scratch.path) / (name + "-shapes.png"));
            tutorial.group->isVisible = false;
            const auto plain = take(std::filesystem::path(scratch.path) / (name + "-plain.png"));
            tutorial.group->isVisible = true;
            ASSERT_NE(shapes, nullptr);
            ASSERT_NE(plain, nullptr);

            // The step's cells are untouched, every other cell is under the dark.
            std::set<std::pair<int, int>> open;
            if (step < 4) {
                for (const auto& c : tutorial.tutInfo.indices[step - 1])
                    open.insert({c.row, c.col});
            }
            for (int r = 0; r < BOARD_ROWS; ++r) {
                for (int c = 0; c < BOARD_COLS; ++c) {
                    const Point* p = g.swipeUtils->getPiecePos(r, c);
                    const double before = patch(plain.get(), *p);
                    const double after = patch(shapes.get(), *p);
                    if (open.count({r, c})) {
                        EXPECT_NEAR(after, before, 2) << r << "," << c;
                    } else {
                        EXPECT_LE(after, 0.1 * before + 3) << r << "," << c;
                    }
                }
            }
            // The banner's text is light on a dark band along the top edge, over what was there.
            const double W = content.viewableContentWidth();
            const double H = content.viewableContentHeight();
            int light = 0;
            for (double y = -H / 2 + 4; y < -H / 2 + 36; y += 1)
                for (double x = -W / 2 + 4; x < W / 2 - 4; x += 1)
                    light += brightness(at(seen.get(), x, y)) > 150;
            EXPECT_GT(light, 100);
            EXPECT_LE(brightness(at(seen.get(), -W / 2 + 2, -H / 2 + 2)), 40);

            // The next step, as the player would reach it.
            if (step == 1) {
                ASSERT_TRUE(hooks->swipe(script.indices[0], 6));
            } else if (step == 2) {
                ASSERT_TRUE(hooks->swipe(script.indices[1], 7));
            } else if (step == 3) {
                ASSERT_TRUE(board.activateSpecialPieceAtIndex(tutorial.tutInfo.indices[2][0]));
            }
            engine.advance(3000);
        }
        board.delegate = g.swipeEngine.get();
        hooks.reset();
    }
}
