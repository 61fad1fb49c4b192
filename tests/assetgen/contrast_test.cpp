// Every board piece on every tile the game lays under it: the background tile in each of the
// sixteen day and night colours, and Zombie Strike's grey tile. A piece must keep an edge that
// stands out from its tile, for a player who sees no colour (greyscale) and for one who cannot
// tell red from green (deuteranopia): some band along the piece's edge differs from the tile
// around it by at least the 3:1 luminance ratio asked of any shape a player must make out.
// The pictures are the generated sheet at four times the base size, laid as the board lays
// them: the tile tinted by multiplication, the piece centred on it at the same scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "presentation/color-manager.h"
#include "rules/clock.h"
#include "support/files.h"
#include "support/screenshots.h"

namespace grimtrail::testing {
namespace {

const std::filesystem::path kAssets = GRIMTRAIL_TEST_ASSETS;
constexpr int kScale = 4;
constexpr double kMinRatio = 3.0;

struct Rgbf {
    double r = 0, g = 0, b = 0;
};

double linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgbf toLinear(Rgbf c) {
    return {linear(c.r), linear(c.g), linear(c.b)};
}

// Relative luminance of an sRGB colour, as a greyscale picture shows it.
double luminance(Rgbf c) {
    const Rgbf l = toLinear(c);
    return 0.2126 * l.r + 0.7152 * l.g + 0.0722 * l.b;
}

// The luminance a deuteranope sees (Machado, Oliveira and Fernandes 2009, full severity).
double deuteranopeLuminance(Rgbf c) {
    const Rgbf l = toLinear(c);
    const auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
    const double r = clamp(0.367322 * l.r + 0.860646 * l.g - 0.227968 * l.b);
    const double g = clamp(0.280085 * l.r + 0.672501 * l.g + 0.047413 * l.b);
    const double b = clamp(-0.011820 * l.r + 0.042940 * l.g + 0.968881 * l.b);
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

double ratio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// One frame of the sheet at its untrimmed size: straight RGB and alpha, 0 to 1.
struct Frame {
    int w = 0, h = 0;
    std::vector<Rgbf> rgb;
    std::vector<double> alpha;
};

class Sheet {
  public:
    Sheet() {
        std::istringstream in(slurp(kAssets / "images/game/game-assets.json"));
        in >> doc_;
        image_ = loadPicture((kAssets / "images/game/game-assets@4x.png").string());
    }
    bool ok() const { return image_ != nullptr && doc_.contains("frames"); }

    std::optional<Frame> frame(const std::string& name) const {
        const auto it = doc_["frames"].find(name);
        if (it == doc_["frames"].end()) return std::nullopt;
        const auto& f = *it;
        Frame out;
        out.w = f["sourceSize"]["w"].get<int>() * kScale;
        out.h = f["sourceSize"]["h"].get<int>() * kScale;
        out.rgb.assign(size_t(out.w * out.h), {});
        out.alpha.assign(size_t(out.w * out.h), 0);
        const int fx = f["frame"]["x"].get<int>() * kScale,
                  fy = f["frame"]["y"].get<int>() * kScale;
        const int fw = f["frame"]["w"].get<int>() * kScale,
                  fh = f["frame"]["h"].get<int>() * kScale;
        const int ox = f["spriteSourceSize"]["x"].get<int>() * kScale;
        const int oy = f["spriteSourceSize"]["y"].get<int>() * kScale;
        const SDL_Surface* s = image_.get();
        for (int y = 0; y < fh; ++y) {
            for (int x = 0; x < fw; ++x) {
                const Uint8* p =
                    static_cast<const Uint8*>(s->pixels) + (fy + y) * s->pitch + (fx + x) * 4;
                const size_t at = size_t((oy + y) * out.w + ox + x);
                out.rgb[at] = {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
                out.alpha[at] = p[3] / 255.0;
            }
        }
        return out;
    }

  private:
    nlohmann::json doc_;
    Surface image_;
};

// Distance in pixels from each pixel to the nearest one on the other side of the mask's edge
// (a 3-4 chamfer, divided by 3).
std::vector<double> edgeDistance(const std::vector<bool>& mask, int w, int h, bool inside) {
    const double far = 1e9;
    std::vector<double> d(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) d[i] = mask[i] == inside ? far : 0;
    const auto at = [&](int x, int y) -> double& { return d[size_t(y * w + x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double& v = at(x, y);
            if (x > 0) v = std::min(v, at(x - 1, y) + 3);
            if (y > 0) v = std::min(v, at(x, y - 1) + 3);
            if (x > 0 && y > 0) v = std::min(v, at(x - 1, y - 1) + 4);
            if (x + 1 < w && y > 0) v = std::min(v, at(x + 1, y - 1) + 4);
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            double& v = at(x, y);
            if (x + 1 < w) v = std::min(v, at(x + 1, y) + 3);
            if (y + 1 < h) v = std::min(v, at(x, y + 1) + 3);
            if (x + 1 < w && y + 1 < h) v = std::min(v, at(x + 1, y + 1) + 4);
            if (x > 0 && y + 1 < h) v = std::min(v, at(x - 1, y + 1) + 4);
        }
    for (double& v : d) v /= 3;
    return d;
}

struct EdgeContrast {
    double grey = 0, deuteranope = 0;
};

// The piece laid on the tile tinted `tint`: the best ratio between the tile just outside the
// piece (half a unit to two and a half units out) and one of the piece's two outer bands (the
// first unit and a half inside its edge, and the next).
// The cell as the board shows it, tile-sized, and where the piece covers it.
struct Cell {
    std::vector<Rgbf> shown;
    std::vector<bool> piece;
};

Cell layOnTile(const Frame& tile, const Frame& piece, Rgbf tint) {
    const int w = tile.w, h = tile.h;
    const int ox = (tile.w - piece.w) / 2, oy = (tile.h - piece.h) / 2;
    Cell cell{std::vector<Rgbf>(size_t(w * h)), std::vector<bool>(size_t(w * h), false)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            Rgbf c{tile.rgb[i].r * tint.r, tile.rgb[i].g * tint.g, tile.rgb[i].b * tint.b};
            const int px = x - ox, py = y - oy;
            if (px >= 0 && py >= 0 && px < piece.w && py < piece.h) {
                const size_t j = size_t(py * piece.w + px);
                const double a = piece.alpha[j];
                c = {piece.rgb[j].r * a + c.r * (1 - a), piece.rgb[j].g * a + c.g * (1 - a),
                     piece.rgb[j].b * a + c.b * (1 - a)};
                cell.piece[i] = a >= 0.5;
            }
            cell.shown[i] = c;
        }
    return cell;
}

EdgeContrast edgeContrast(const Frame& tile, const Frame& piece, Rgbf tint) {
    const int w = tile.w, h = tile.h;
    const Cell cell = layOnTile(tile, piece, tint);
    const std::vector<bool>& mask = cell.piece;
    const std::vector<Rgbf>& shown = cell.shown;
    const auto in = edgeDistance(mask, w, h, true);
    const auto out = edgeDistance(mask, w, h, false);
    const double unit = kScale;
    struct Band {
        double grey = 0, deut = 0;
        int n = 0;
        void add(Rgbf c) { grey += luminance(c), deut += deuteranopeLuminance(c), ++n; }
    } ring, outer, inner;
    for (int i = 0; i < w * h; ++i) {
        const size_t k = size_t(i);
        if (mask[k]) {
            if (in[k] <= 1.5 * unit) {
                outer.add(shown[k]);
            } else if (in[k] <= 3 * unit) {
                inner.add(shown[k]);
            }
        } else if (out[k] > 0.5 * unit && out[k] <= 2.5 * unit && tile.alpha[k] >= 0.9) {
            ring.add(shown[k]);
        }
    }
    EdgeContrast e;
    if (ring.n == 0 || outer.n == 0 || inner.n == 0) return e;
    for (const Band* b : {&outer, &inner}) {
        e.grey = std::max(e.grey, ratio(b->grey / b->n, ring.grey / ring.n));
        e.deuteranope = std::max(e.deuteranope, ratio(b->deut / b->n, ring.deut / ring.n));
    }
    return e;
}

const std::vector<std::string>& boardPieces() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        const char* colours[] = {"purple", "blue", "green", "red", "yellow"};
        for (const char* set : {"", "bone-", "time-attack-", "arcade-"})
            for (const char* c : colours) out.push_back(std::string(set) + c);
        for (const char* pre : {"", "arcade-"}) {
            for (const char* s : {"bomb", "seeker", "cross-destroyer", "freeze-time"})
                out.push_back(std::string(pre) + s);
            for (const char* c : colours) out.push_back(std::string(pre) + "blend-" + c);
        }
        return out;
    }();
    return names;
}

struct TileCase {
    std::string name;
    const char* frame;
    Rgbf tint;
    bool greyTile = false;
};

std::vector<TileCase> tileCases() {
    const char* names[] = {"red", "green", "blue", "orange", "yellow", "purple", "cyan", "pink"};
    std::vector<TileCase> out;
    for (size_t i = 0; i < COLOR_SET_COUNT; ++i) {
        const Color d = DAY_BACKGROUND_COLORS[i], n = NIGHT_BACKGROUND_COLORS[i];
        out.push_back({std::string("day ") + names[i], "forever-block", {d.r, d.g, d.b}});
        out.push_back({std::string("night ") + names[i], "forever-block", {n.r, n.g, n.b}});
    }
    out.push_back({"Zombie Strike's grey tile", "arcade-bar", {1, 1, 1}, true});
    return out;
}

// With GRIMTRAIL_SHOTS=DIR, a few pieces on every tile (a row per tile, as the sixteen colour
// sets and the grey tile are listed) go to DIR/pieces-on-tiles.png, at twice the base size.
void keepPicture(const Sheet& sheet, const std::vector<TileCase>& tiles) {
    const char* dir = std::getenv("GRIMTRAIL_SHOTS");
    if (!dir) return;
    const std::vector<std::string> shown = {
        "purple",           "blue",       "green", "red",         "yellow", "bone-green",
        "time-attack-blue", "arcade-red", "bomb",  "blend-yellow"};
    const int cw = 44 * 2, ch = 48 * 2;
    Surface out(SDL_CreateRGBSurfaceWithFormat(0, cw * int(shown.size()), ch * int(tiles.size()),
                                               32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_NE(out, nullptr);
    SDL_FillRect(out.get(), nullptr, SDL_MapRGBA(out->format, 20, 16, 26, 255));
    for (size_t row = 0; row < tiles.size(); ++row) {
        const auto tile = sheet.frame(tiles[row].frame);
        for (size_t col = 0; col < shown.size(); ++col) {
            const auto piece = sheet.frame(shown[col]);
            if (!tile || !piece) continue;
            const Cell cell = layOnTile(*tile, *piece, tiles[row].tint);
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    const size_t i = size_t((y * 2) * tile->w + x * 2);
                    if (tile->alpha[i] < 0.5 && !cell.piece[i]) continue;
                    Uint8* p = static_cast<Uint8*>(out->pixels) + (int(row) * ch + y) * out->pitch +
                               (int(col) * cw + x) * 4;
                    p[0] = Uint8(std::lround(cell.shown[i].r * 255));
                    p[1] = Uint8(std::lround(cell.shown[i].g * 255));
                    p[2] = Uint8(std::lround(cell.shown[i].b * 255));
                    p[3] = 255;
                }
        }
    }
    const auto file = std::filesystem::path(dir) / "pieces-on-tiles.png";
    EXPECT_EQ(IMG_SavePNG(out.get(), file.string().c_str()), 0) << file;
}

TEST(Contrast, EveryPieceKeepsAnEdgeOnEveryTileInGreyscaleAndForDeuteranopes) {
    const Sheet sheet;
    ASSERT_TRUE(sheet.ok());
    const std::vector<TileCase> tiles = tileCases();
    for (const TileCase& t : tiles) {
        const auto tile = sheet.frame(t.frame);
        ASSERT_TRUE(tile) << t.frame;
        for (const std::string& name : boardPieces()) {
            // Only Zombie Strike lays grey tiles, under its own pieces.
            if (t.greyTile && !name.starts_with("arcade-")) continue;
            const auto piece = sheet.frame(name);
            ASSERT_TRUE(piece) << name;
            const EdgeContrast e = edgeContrast(*tile, *piece, t.tint);
            EXPECT_GE(e.grey, kMinRatio) << name << " on " << t.name << ", greyscale";
            EXPECT_GE(e.deuteranope, kMinRatio) << name << " on " << t.name << ", deuteranopia";
        }
    }
    keepPicture(sheet, tiles);
}

// The clock's face takes the day colour and its sector text colour 1: in some sets the two are
// all but the same shade (a khaki sector on a yellow face). The sector's edge must then stand
// out from the face on its own.
TEST(Contrast, TheClockSectorStandsOutFromItsFaceInEveryColourSet) {
    for (size_t i = 0; i < COLOR_SET_COUNT; ++i) {
        for (const bool day : {true, false}) {
            SCOPED_TRACE(std::string(day ? "day " : "night ") + std::to_string(i + 1));
            const Color face = day ? DAY_BACKGROUND_COLORS[i] : NIGHT_BACKGROUND_COLORS[i];
            const Color sector = day ? DARK_TEXT_COLORS_1[i] : BRIGHT_TEXT_COLORS_1[i];
            const Color edge = Clock::sectorEdgeColor(face, sector);
            const Rgbf f{face.r, face.g, face.b}, s{sector.r, sector.g, sector.b},
                e{edge.r, edge.g, edge.b};
            EXPECT_GE(
                std::max(ratio(luminance(s), luminance(f)), ratio(luminance(e), luminance(f))),
                kMinRatio);
            EXPECT_GE(std::max(ratio(deuteranopeLuminance(s), deuteranopeLuminance(f)),
                               ratio(deuteranopeLuminance(e), deuteranopeLuminance(f))),
                      kMinRatio);
        }
    }
}

}  // namespace
}  // namespace grimtrail::testing
