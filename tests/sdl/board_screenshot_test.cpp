// The program itself, headless: the diagnostic board's picture, read back pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/swipe-utils.h"
#include "demos/diagnostic-board.h"
#include "kiv/kiv-utils.h"
#include "support/screenshots.h"
#include "support/test-game.h"

using namespace grimtrail;

namespace {

using grimtrail::testing::pixel;
using grimtrail::testing::Rgb;
using grimtrail::testing::runGame;

// Colour channels run from 0 to 1 and are scaled to 0..255, dropping the fraction: 0.5 becomes
// 127, so with the default tolerance 121 to 133 passes. Each channel must pass by itself.
bool near(Rgb a, const Color& c, int tol = 6) {
    return std::abs(a.r - static_cast<int>(c.r * 255)) <= tol &&
           std::abs(a.g - static_cast<int>(c.g * 255)) <= tol &&
           std::abs(a.b - static_cast<int>(c.b * 255)) <= tol;
}

}  // namespace

TEST(BoardScreenshot, FortyNineHexagonsAtTheirCentresAndTheTouchedCellFilled) {
    grimtrail::testing::TempDir scratch;
    const std::filesystem::path dir = scratch.path;
    grimtrail::testing::TestGame t;
    Game& g = *t.game;
    g.swipeUtils->setupBoardPosition();
    const ContentArea content;  // the desktop preset: 400 x 712 on 720 x 1280
    auto toScreen = [&](int row, int col) {
        const Point* p = g.swipeUtils->getPiecePos(row, col);
        return content.contentToScreen(g.kiv->centerPosX(p->x), g.kiv->centerPosY(p->y));
    };

    // Touch the centre of cell (3, 2) from a script, then take the picture.
    const Point* target = g.swipeUtils->getPiecePos(3, 2);
    // The touch is given in content units, so it skips the screen conversion that toScreen does.
    // The temporary stream closes at the end of the statement, which puts the script on disk
    // before the program starts. The touch at 100 ms leaves 300 ms before the picture at 400.
    std::ofstream(dir / "touch.jsonl")
        << "{\"t\":100,\"type\":\"touch\",\"phase\":\"began\",\"x\":"
        << g.kiv->centerPosX(target->x) << ",\"y\":" << g.kiv->centerPosY(target->y) << "}\n";
    const auto shot = (dir / "board.png").string();
    ASSERT_EQ(runGame("--scene " + std::string(DiagnosticBoardScene::kName) +
                      " --headless --run-for 500 --script " + (dir / "touch.jsonl").string() +
                      " --screenshot 400:" + shot),
              "");
    const auto picture = grimtrail::testing::loadPicture(shot);
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    const SDL_Surface* s = picture.get();
    // The sampled positions come from this content area's scale, so they only hit the cells if the
    // picture has the same size.
    EXPECT_EQ(s->w, content.screenWidth);
    EXPECT_EQ(s->h, content.screenHeight);
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLS; ++col) {
            const Point c = toScreen(row, col);
            const Rgb px = pixel(s, static_cast<int>(c.x), static_cast<int>(c.y));
            // Only the touched cell may have the selected fill, so a touch that lands on a
            // neighbour fails for both cells.
            const Color want = (row == 3 && col == 2) ? DiagnosticBoardScene::kSelectedFill
                                                      : DiagnosticBoardScene::kCellFill;
            EXPECT_TRUE(near(px, want))
                << "cell " << row << "," << col << " reads " << px.r << "," << px.g << "," << px.b;
        }
    }
    // Even columns sit half a cell lower: above cell (0, 0) there is background where above cell
    // (0, 1) is still cell.
    const Point c00 = toScreen(0, 0), c01 = toScreen(0, 1);
    // Half a cell in screen pixels: a 40 unit cell at scale 2 would give 40. Going 6 further
    // leaves cell (0, 0) through its top edge, while in column 1, whose centre is half a cell
    // higher, the same height is just 6 pixels above the centre.
    const double halfCell = g.constants.BOARD_CELL_HEIGHT / 2 * content.scale();
    EXPECT_FALSE(near(pixel(s, static_cast<int>(c00.x), static_cast<int>(c00.y - halfCell - 6)),
                      DiagnosticBoardScene::kCellFill));
    EXPECT_TRUE(near(pixel(s, static_cast<int>(c01.x), static_cast<int>(c00.y - halfCell - 6)),
                     DiagnosticBoardScene::kCellFill));
}
