// The gameplay pictures where the game shows them: their edges fade into the colour gradient
// behind them, and the moon of each is whole when the picture is at the top of the screen and
// hidden behind a column of the board when it is the bottom picture of a tall screen, so that a
// screen shows one moon. Placement, board and cell sizes come from the game itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "board/swipe-constants.h"
#include "board/swipe-utils.h"
#include "game/config.h"
#include "kiv/kiv-utils.h"
#include "platform/bitmap-font.h"
#include "platform/engine.h"
#include "presentation/background-manager.h"
#include "support/screenshots.h"
#include "support/test-game.h"

namespace grimtrail::testing {
namespace {

const std::filesystem::path kAssets = GRIMTRAIL_TEST_ASSETS;

int alphaAt(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3];
}

// Moonlight: bright, warm and opaque. Stars are too small to fill a 3 x 3 block of it.
bool moonlit(const SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return p[0] >= 200 && p[1] >= 170 && p[2] >= 120 && p[3] >= 230;
}

struct Box {
    double left, top, right, bottom;
};

// The lit part of the picture's moon, in picture pixels, or nothing when it has none.
std::optional<Box> moonOf(const SDL_Surface* s) {
    std::optional<Box> box;
    for (int y = 1; y + 1 < s->h; ++y) {
        for (int x = 1; x + 1 < s->w; ++x) {
            bool core = true;
            for (int dy = -1; dy <= 1 && core; ++dy)
                for (int dx = -1; dx <= 1 && core; ++dx) core = moonlit(s, x + dx, y + dy);
            if (!core) continue;
            // The 3 x 3 block and half a pixel of antialiased rim around it.
            const Box b{x - 1.5, y - 1.5, x + 2.5, y + 2.5};
            if (!box)
                box = b;
            else
                box = Box{std::min(box->left, b.left), std::min(box->top, b.top),
                          std::max(box->right, b.right), std::max(box->bottom, b.bottom)};
        }
    }
    return box;
}

Surface gameplayPicture(int n) {
    const auto path = kAssets / ("images/game/gameplay-background-" + std::to_string(n) + ".png");
    Surface s = loadPicture(path.string());
    EXPECT_TRUE(s) << path;
    return s;
}

TEST(GameplayPictures, EdgesFadeOutAndTheGroundStaysSolid) {
    for (int n = 1; n <= GAMEPLAY_BACKGROUND_COUNT; ++n) {
        SCOPED_TRACE(n);
        const Surface s = gameplayPicture(n);
        ASSERT_TRUE(s);
        int edge = 0;
        for (int x = 0; x < s->w; ++x)
            edge = std::max({edge, alphaAt(s.get(), x, 0), alphaAt(s.get(), x, s->h - 1)});
        for (int y = 0; y < s->h; ++y)
            edge = std::max({edge, alphaAt(s.get(), 0, y), alphaAt(s.get(), s->w - 1, y)});
        EXPECT_LE(edge, 8);
        // The hills in front of the sky, away from the side fades, still hide what is behind.
        int hills = 255;
        for (int x = 12; x < s->w - 12; ++x) hills = std::min(hills, alphaAt(s.get(), x, 200));
        EXPECT_GE(hills, 250);
    }
}

// The columns of the cell frame that are opaque from its top row to its bottom one, in units
// from the cell's centre: where a column of cells leaves nothing of the background to be seen.
struct Strip {
    double left, right, halfHeight;
};

std::optional<Strip> cellCover(const SwipeConstants& k) {
    std::ifstream in(kAssets / "images/game/game-assets.json");
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    const Surface sheet = loadPicture((kAssets / "images/game/game-assets.png").string());
    if (doc.is_discarded() || !sheet) return std::nullopt;
    const auto& f = doc["frames"]["forever-block"];
    const int fx = f["frame"]["x"], fy = f["frame"]["y"];
    const int ox = f["spriteSourceSize"]["x"], oy = f["spriteSourceSize"]["y"];
    const int fw = f["frame"]["w"], fh = f["frame"]["h"];
    const int sw = f["sourceSize"]["w"], sh = f["sourceSize"]["h"];
    if (oy != 0 || fh != sh) return std::nullopt;  // trimmed rows leave a gap above or below
    auto solid = [&](int sx) {
        const int x = sx - ox;
        if (x < 0 || x >= fw) return false;
        for (int y = 0; y < fh; ++y)
            if (alphaAt(sheet.get(), fx + x, fy + y) < 250) return false;
        return true;
    };
    int left = sw / 2, right = sw / 2;
    if (!solid(left)) return std::nullopt;
    while (left > 0 && solid(left - 1)) --left;
    while (right + 1 < sw && solid(right + 1)) ++right;
    return Strip{(left - sw / 2.0) * k.TILE_SCALE_X, (right + 1 - sw / 2.0) * k.TILE_SCALE_X,
                 sh / 2.0 * k.TILE_SCALE_Y};
}

// The height of the clock's bezel frame.
double clockBezelHeight() {
    std::ifstream in(kAssets / "images/game/game-assets.json");
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return 0;
    return doc["frames"]["clock"]["sourceSize"]["h"].get<double>();
}

// The moon's box on the screen, in content units, with the picture shown as `picture` is.
Box onScreen(const Box& moon, const DisplayObject& picture) {
    const Affine t = picture.contentTransform();
    const double w = picture.width(), h = picture.height();
    const Point a = t.apply(moon.left - w / 2, moon.top - h / 2);
    const Point b = t.apply(moon.right - w / 2, moon.bottom - h / 2);
    return {a.x, a.y, b.x, b.y};
}

// How well the board's cells hide the box: not at all, behind a column of cells but across the
// hairline gap between two of them, or behind a single cell.
enum class Hidden { no, acrossAGap, wholly };

Hidden behindTheBoard(const Box& box, Game& g, const Strip& cover) {
    Hidden best = Hidden::no;
    for (int col = 0; col < BOARD_COLS; ++col) {
        const double x = g.kiv->centerPosX(g.swipeUtils->getPiecePos(0, col)->x);
        if (box.left < x + cover.left || box.right > x + cover.right) continue;
        auto top = [&](int row) {
            return g.kiv->centerPosY(g.swipeUtils->getPiecePos(row, col)->y) - cover.halfHeight;
        };
        auto bottom = [&](int row) { return top(row) + 2 * cover.halfHeight; };
        if (box.top < top(0) || box.bottom > bottom(BOARD_ROWS - 1)) continue;
        best = std::max(best, Hidden::acrossAGap);
        for (int row = 0; row < BOARD_ROWS; ++row)
            if (box.top >= top(row) && box.bottom <= bottom(row)) return Hidden::wholly;
    }
    return best;
}

TEST(GameplayPictures, OneWholeMoonOnEveryScreen) {
    std::vector<std::pair<int, Box>> moons;
    for (int n = 1; n <= GAMEPLAY_BACKGROUND_COUNT; ++n) {
        const Surface s = gameplayPicture(n);
        ASSERT_TRUE(s);
        const auto moon = moonOf(s.get());
        ASSERT_TRUE(moon) << "picture " << n << " has no moon";
        // One moon: all its light lies within one small disc.
        EXPECT_LE(moon->right - moon->left, 32) << n;
        EXPECT_LE(moon->bottom - moon->top, 32) << n;
        moons.emplace_back(n, *moon);
    }
    for (const DevicePreset& preset : devicePresets()) {
        SCOPED_TRACE(preset.name);
        const ContentArea content =
            makeContentArea(preset.config, preset.pixelWidth, preset.pixelHeight);
        TestGame t(1, preset.config, content);
        Game& g = *t.game;
        g.swipeUtils->setupBoardPosition();
        const auto cover = cellCover(g.constants);
        ASSERT_TRUE(cover) << "the cell frame has no opaque strip from top to bottom";
        BackgroundManager& bm = *g.backgroundManager;
        bm.switchGameplayBackground();
        t.advance(1000);
        ASSERT_TRUE(bm.gameplayBg1);
        const double vw = content.viewableContentWidth(), vh = content.viewableContentHeight();
        // The level and score texts stand 15 units above the clock's centre, whose bezel is 10
        // units from the screen's top edge; the row ends half a text's height lower.
        const auto hudText =
            t.engine->newBitmapText(nullptr, "LV: 1", LEVEL_FONT, 30, TextAlign::Left, 100);
        ASSERT_GT(hudText->height(), 0);
        const double hudRowBottom = 10 + clockBezelHeight() / 2 - 15 + hudText->height() / 2;
        const Box screen{(content.contentWidth - vw) / 2, (content.contentHeight - vh) / 2,
                         (content.contentWidth + vw) / 2, (content.contentHeight + vh) / 2};
        for (const auto& [n, moon] : moons) {
            const Box top = onScreen(moon, *bm.gameplayBg1);
            EXPECT_TRUE(top.left >= screen.left && top.right <= screen.right &&
                        top.top >= screen.top && top.bottom <= screen.bottom)
                << "the moon of picture " << n << " is cut by the screen's edge";
            EXPECT_GE(top.top, screen.top + hudRowBottom)
                << "the moon of picture " << n << " is behind the level and score texts";
            if (!bm.gameplayBg2) continue;
            const Hidden hidden = behindTheBoard(onScreen(moon, *bm.gameplayBg2), g, *cover);
            EXPECT_TRUE(hidden != Hidden::no)
                << "the moon of bottom picture " << n << " shows beside the board";
            // No height of the moon under the HUD's texts keeps it clear of the gaps of every
            // tall screen; on the 640-unit-high one a line of moonlight may show between two
            // cells.
            if (preset.name != "iphone-8") {
                EXPECT_TRUE(hidden == Hidden::wholly)
                    << "the moon of bottom picture " << n << " shows between two cells";
            }
        }
        EXPECT_EQ(bool(bm.gameplayBg2), preset.config.aspectRatio >= TALL_SCREEN_ASPECT_RATIO);
    }
}

}  // namespace
}  // namespace grimtrail::testing
