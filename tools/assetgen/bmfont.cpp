// The HUD's bitmap font "Impact-Large": light glyphs with a dark outline, baked from the bold
// condensed face into BMFont text files with one PNG page per resolution.
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb_rect_pack.h>
#pragma GCC diagnostic pop

#include "canvas.h"
#include "fonts.h"

namespace assetgen {

namespace {

// Sizes here are in base units. Layout is computed once in these units and multiplied by the scale
// at output, so all resolutions share one layout.
constexpr double kSize = 36;      // font size in base pixels
constexpr double kOutline = 2.5;  // outline half-width
constexpr int kPageW = 512, kPageH = 256, kSpacing = 2;

// One character's cell on the page. An inkless character such as the space keeps w and h at 0 but
// still carries an advance.
struct Glyph {
    int id;
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0, top = 0;  // offset of the box from the pen position on the baseline
    int advance = 0;
};

}  // namespace

// Measures the characters once, packs their boxes once, then draws a page and writes a text file
// for each scale. Throws if the glyphs do not fit the page or a file cannot be written.
void generateBitmapFont(const std::filesystem::path& outDir) {
    // Text can only be measured through a context, so a one-pixel surface is enough here.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* pc = cairo_create(probe);
    useLabelFace(pc, kSize);
    cairo_font_extents_t fe;
    cairo_font_extents(pc, &fe);
    // Baseline distance from the top of the line, rounded up with the outline included so the top
    // edge of a tall glyph stays inside the line.
    const int base = static_cast<int>(std::ceil(fe.ascent + kOutline));
    const int lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent + 2 * kOutline));
    std::vector<Glyph> glyphs;
    // Printable ASCII, 32 to 126; 127 is a control character and is left out.
    for (int c = 32; c < 127; ++c) {
        const char text[2] = {static_cast<char>(c), 0};
        cairo_text_extents_t e;
        cairo_text_extents(pc, text, &e);
        Glyph g{c};
        g.advance = static_cast<int>(std::lround(e.x_advance + 1));
        if (e.width > 0 && e.height > 0) {
            // Boxes grow by the outline plus one unit for antialiasing and snap outwards to whole
            // units. With x_bearing 1.2 and width 14.5, left is floor(-2.3) = -3 and the right
            // edge is ceil(19.2) = 20, so w is 23.
            g.left = static_cast<int>(std::floor(e.x_bearing - kOutline - 1));
            g.top = static_cast<int>(std::floor(e.y_bearing - kOutline - 1));
            g.w = static_cast<int>(std::ceil(e.x_bearing + e.width + kOutline + 1)) - g.left;
            g.h = static_cast<int>(std::ceil(e.y_bearing + e.height + kOutline + 1)) - g.top;
        }
        glyphs.push_back(g);
    }
    cairo_destroy(pc);
    cairo_surface_destroy(probe);

    std::vector<stbrp_rect> rects(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // The id carries the glyph index, so positions can be copied back whatever order the
        // rectangles are in after packing.
        rects[i].id = static_cast<int>(i);
        // The gap is added to the right and bottom only, and keeps neighbours from bleeding into
        // each other when the texture is filtered.
        rects[i].w = glyphs[i].w + kSpacing;
        rects[i].h = glyphs[i].h + kSpacing;
    }
    // One node per unit of page width lets the packer place boxes at exact widths without rounding
    // them up.
    std::vector<stbrp_node> nodes(kPageW);
    stbrp_context ctx;
    stbrp_init_target(&ctx, kPageW, kPageH, nodes.data(), kPageW);
    if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())))
        throw std::runtime_error("bitmap font glyphs do not fit their page");
    for (const auto& r : rects) {
        glyphs[r.id].x = r.x;
        glyphs[r.id].y = r.y;
    }

    const std::filesystem::path dir = outDir / "fonts";
    std::filesystem::create_directories(dir);
    for (int scale : kScales) {
        const std::string pageName = scaledName("Impact-Large.png", scale);
        cairo_surface_t* page = renderPicture(kPageW, kPageH, scale, [&](cairo_t* cr) {
            useLabelFace(cr, kSize);
            for (const Glyph& g : glyphs) {
                if (g.w == 0) continue;
                const char text[2] = {static_cast<char>(g.id), 0};
                // Pen position that puts the box corner at (x, y): with x = 10 and left = -3 the
                // pen starts at 13.
                const double ox = g.x - g.left, oy = g.y - g.top;
                cairo_new_path(cr);
                cairo_move_to(cr, ox, oy);
                cairo_text_path(cr, text);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                // A stroke is centred on its path, so the line is twice the visible outline; the
                // later fill covers the inner half.
                cairo_set_line_width(cr, 2 * kOutline);
                cairo_set_source_rgba(cr, 0.06, 0.03, 0.08, 1);
                cairo_stroke_preserve(cr);
                // The gradient runs from the ascent to the baseline. Descenders lie past its end
                // and take the last colour.
                cairo_pattern_t* p = cairo_pattern_create_linear(0, oy - fe.ascent, 0, oy);
                cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
                cairo_pattern_add_color_stop_rgb(p, 1, 0.82, 0.82, 0.86);
                cairo_set_source(cr, p);
                cairo_fill(cr);
                cairo_pattern_destroy(p);
            }
        });
        writePng(page, dir / pageName);
        cairo_surface_destroy(page);

        std::ostringstream f;
        f << "info face=\"Impact-Large\" size=" << static_cast<int>(kSize) * scale
          << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0"
          << " spacing=" << kSpacing << "," << kSpacing << " outline=0\n";
        f << "common lineHeight=" << lineHeight * scale << " base=" << base * scale
          << " scaleW=" << kPageW * scale << " scaleH=" << kPageH * scale
          << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
        f << "page id=0 file=\"" << pageName << "\"\n";
        f << "chars count=" << glyphs.size() << "\n";
        for (const Glyph& g : glyphs) {
            // yoffset counts down from the top of the line while top is relative to the baseline.
            // With base 37 and top -31 it is 6, or 12 at scale 2.
            f << "char id=" << g.id << " x=" << g.x * scale << " y=" << g.y * scale
              << " width=" << g.w * scale << " height=" << g.h * scale
              << " xoffset=" << g.left * scale << " yoffset=" << (base + g.top) * scale
              << " xadvance=" << g.advance * scale << " page=0 chnl=15\n";
        }
        const auto fntFile = dir / scaledName("Impact-Large.fnt", scale);
        std::ofstream out(fntFile, std::ios::binary);
        out << f.str();
        if (!out) throw std::runtime_error("cannot write " + fntFile.string());
    }
}

}  // namespace assetgen
