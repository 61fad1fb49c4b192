// The menu sheet: the Play button, the labelled menu buttons and the gravestone bar.
#include <cmath>

#include "art.h"
#include "sheet.h"

namespace assetgen {

namespace {

void drawPlayButton(cairo_t* cr) {
    // A glowing coffin-shaped plaque; it lies under the menu art, which leaves it clear.
    // The glow fills the frame as an ellipse, fading out at its edges: a round one would be cut
    // by the frame's top and bottom and show as a lighter box around the plaque.
    cairo_save(cr);
    cairo_translate(cr, 60, 28);
    cairo_scale(cr, 1, 28.0 / 60);
    softGlow(cr, 0, 0, 60, {0.6, 1, 0.4, 0.35});
    cairo_restore(cr);
    polygonPath(cr, {{18, 6}, {102, 6}, {114, 28}, {102, 50}, {18, 50}, {6, 28}});
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    fillStroke(cr, {0.45, 0.85, 0.3, 1}, {0.15, 0.45, 0.1, 1}, 6, 50, kInk, 3);
    polygonPath(cr, {{22, 10}, {98, 10}, {108, 28}, {98, 46}, {22, 46}, {12, 28}});
    setColor(cr, {1, 1, 1, 0.3});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    drawLabel(cr, "PLAY", 60, 28, 26, {1, 1, 1, 1}, kInk, 4);
}

void drawGravestoneBar(cairo_t* cr) {
    // A long, low gravestone slab with a rounded top and moss at its foot.
    const double w = 150, h = 72;
    cairo_move_to(cr, 4, h - 4);
    cairo_line_to(cr, 4, 22);
    cairo_curve_to(cr, 4, 4, 30, 3, w / 2, 3);
    cairo_curve_to(cr, w - 30, 3, w - 4, 4, w - 4, 22);
    cairo_line_to(cr, w - 4, h - 4);
    cairo_close_path(cr);
    fillStroke(cr, {0.55, 0.55, 0.6, 1}, {0.28, 0.28, 0.33, 1}, 3, h - 4, kInk, 3);
    // Cracks and moss.
    setColor(cr, {0.15, 0.15, 0.2, 0.6});
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 120, 8);
    cairo_line_to(cr, 124, 16);
    cairo_line_to(cr, 121, 22);
    cairo_move_to(cr, 14, 40);
    cairo_line_to(cr, 20, 44);
    cairo_stroke(cr);
    Rng rng(31);
    cairo_move_to(cr, 3, h - 3);
    for (double x = 3; x <= w - 3; x += 6) cairo_line_to(cr, x + 3, h - 6 - rng.uniform(0, 6));
    cairo_line_to(cr, w - 3, h - 3);
    cairo_close_path(cr);
    fillSolidStroke(cr, {0.25, 0.5, 0.18, 1}, kInk, 1.2);
}

const Rgba kPurple{0.5, 0.25, 0.65, 1}, kOrange{0.88, 0.45, 0.1, 1}, kStone{0.4, 0.4, 0.48, 1};

}  // namespace

SheetDef menuSheet() {
    SheetDef s{"images/menu/menu-assets.png", 256, {}};
    auto add = [&](std::string name, int w, int h, DrawFn fn) {
        s.frames.push_back({std::move(name), w, h, std::move(fn)});
    };
    auto addButton = [&](const std::string& name, int w, int h, const std::string& label, Rgba base,
                         double font) {
        for (bool pressed : {false, true})
            add(pressed ? name + "-pressed" : name, w, h,
                [=](cairo_t* cr) { drawButton(cr, w, h, label, base, pressed, font); });
    };
    add("play-button", 120, 56, drawPlayButton);
    addButton("options-button", 92, 34, "Options", kPurple, 16);
    addButton("about-button", 92, 34, "About", kOrange, 16);
    addButton("leader-board-button", 108, 28, "Leaderboard", kStone, 14);
    addButton("achievement-button", 108, 28, "Achievements", kStone, 14);
    add("gravestone-bar", 150, 72, drawGravestoneBar);
    return s;
}

}  // namespace assetgen
