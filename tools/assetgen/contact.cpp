// A review picture: every frame of every sheet and strip, each with its name under it.
#include <algorithm>
#include <cmath>

#include "sheet.h"

namespace assetgen {

namespace {

// A frame to show, with its size in base units and a function that draws it from its own top left
// corner.
struct Tile {
    std::string name;
    int w, h;
    DrawFn draw;
};

constexpr int kCellW = 150, kLabelH = 16, kCols = 8, kMaxH = 150;
constexpr double kZoom = 2;  // small frames are shown at double size

// Takes the tightest of the zoom limit, the column width less an 8-unit margin, and the height
// limit. A 30 x 30 frame gets 2, while a 100 x 40 one gets 1.42 from its width.
double tileScale(const Tile& t) {
    return std::min({kZoom, (kCellW - 8.0) / t.w, static_cast<double>(kMaxH) / t.h});
}

}  // namespace

void writeContactSheet(const std::filesystem::path& file) {
    // Placed tiles point into these vectors, so groups must stay unchanged from layout until the
    // picture has been rendered.
    std::vector<std::pair<std::string, std::vector<Tile>>> groups;
    for (const SheetDef& def : {gameSheet(), dialogSheet(), menuSheet()}) {
        std::vector<Tile> tiles;
        for (const auto& f : def.frames) tiles.push_back({f.name, f.w, f.h, f.draw});
        groups.emplace_back(def.image, std::move(tiles));
    }
    for (const StripDef& strip : animationStrips()) {
        std::vector<Tile> tiles;
        for (int i = 0; i < strip.frames; ++i) {
            // The tile is drawn long after this loop has ended, so its function holds its own
            // copies of the strip's function and the frame index. Names count from 1, frames from
            // 0.
            auto fn = strip.drawFrame;
            tiles.push_back(
                {std::filesystem::path(strip.image).stem().string() + " " + std::to_string(i + 1),
                 strip.frameW, strip.frameH, [fn, i](cairo_t* cr) { fn(cr, i); }});
        }
        groups.emplace_back(strip.image, std::move(tiles));
    }

    // Lay out rows: each row is as high as its tallest tile.
    struct Placed {
        const Tile* tile;
        double x, y, scale;
    };
    std::vector<Placed> placed;
    std::vector<std::pair<std::string, double>> headings;
    double y = 0;
    for (const auto& [title, tiles] : groups) {
        // A heading takes 24 units: a 20-unit bar and a gap of 4.
        headings.emplace_back(title, y);
        y += 24;
        for (size_t i = 0; i < tiles.size(); i += kCols) {
            double rowH = 0;
            for (size_t j = i; j < std::min(tiles.size(), i + kCols); ++j) {
                const double sc = tileScale(tiles[j]);
                rowH = std::max(rowH, tiles[j].h * sc);
                // y is provisional here, because the row height is known only after its last tile.
                placed.push_back({&tiles[j], static_cast<double>((j - i) * kCellW), y, sc});
            }
            // Revisits the tiles just added for this row and moves them down to a common bottom
            // edge, which keeps their labels level. With 10 tiles, the second row starts at i = 8
            // and covers the last min(2, 8) = 2 entries.
            for (size_t j = placed.size() - std::min(tiles.size() - i, size_t(kCols));
                 j < placed.size(); ++j)
                placed[j].y = y + rowH - placed[j].tile->h * placed[j].scale;
            y += rowH + kLabelH + 8;
        }
        y += 8;
    }
    // The picture height follows from the layout, so nothing can be drawn before this point.
    const int width = kCellW * kCols, height = static_cast<int>(std::ceil(y));
    cairo_surface_t* s = renderPicture(width, height, 1, [&](cairo_t* cr) {
        // A checkerboard shows which parts are transparent.
        for (int cy = 0; cy < height; cy += 8)
            for (int cx = 0; cx < width; cx += 8) {
                // Neighbouring 8-unit squares differ by one in the sum of their column and row, so
                // the shades alternate in both directions.
                const bool dark = ((cx / 8) + (cy / 8)) % 2 == 0;
                cairo_set_source_rgb(cr, dark ? 0.42 : 0.5, dark ? 0.42 : 0.5, dark ? 0.45 : 0.53);
                cairo_rectangle(cr, cx, cy, 8, 8);
                cairo_fill(cr);
            }
        for (const auto& [title, hy] : headings) {
            cairo_rectangle(cr, 0, hy, width, 20);
            cairo_set_source_rgb(cr, 0.1, 0.05, 0.15);
            cairo_fill(cr);
            drawLabel(cr, title, width / 2.0, hy + 10, 13, {1, 1, 1, 1}, {0, 0, 0, 1}, 0);
        }
        for (const auto& p : placed) {
            const double x = p.x + (kCellW - p.tile->w * p.scale) / 2;
            cairo_save(cr);
            cairo_translate(cr, x, p.y);
            cairo_scale(cr, p.scale, p.scale);
            cairo_rectangle(cr, 0, 0, p.tile->w, p.tile->h);
            // Keeps a frame's drawing inside its own bounds, as paint spilling over would cover
            // its neighbours. The restore below lifts the clip and undoes the tile's transform.
            cairo_clip(cr);
            p.tile->draw(cr);
            cairo_restore(cr);
            // Drawn after the restore, so the border is one unit wide whatever the tile's scale,
            // and it sits just outside the frame.
            cairo_rectangle(cr, x - 0.5, p.y - 0.5, p.tile->w * p.scale + 1,
                            p.tile->h * p.scale + 1);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            drawLabel(cr, p.tile->name, p.x + kCellW / 2.0, p.y + p.tile->h * p.scale + 9, 10,
                      {1, 1, 1, 1}, {0, 0, 0, 1}, 2);
        }
    });
    writePng(s, file);
    cairo_surface_destroy(s);
}

}  // namespace assetgen
