// The application icon for desktop menus: a purple monster on a night-blue hex cell under a lit
// pumpkin, so that it reads as the board's own pieces at 64 pixels and up. Not loaded by the
// game; installed beside its launcher entry. The web version's home-screen icons are the same
// drawing at the sizes browsers ask for, one of them "maskable": drawn on a full square of the
// page's colour with the cell inside the middle 80 %, the part a launcher's mask always keeps.
// Beside them, the picture a phone held sideways shows instead of the game.
#include <cmath>

#include "art.h"
#include "generate.h"

namespace assetgen {

namespace {

constexpr int kIconSize = 64;

void drawIcon(cairo_t* cr) {
    const double c = kIconSize / 2.0;
    hexPath(cr, c, c, 62, 54);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    fillStroke(cr, {0.20, 0.16, 0.36}, {0.07, 0.05, 0.16}, 5, 59, kInk, 2.5);
    softGlow(cr, c, c + 2, 24, {0.55, 0.35, 0.85, 0.45});
    // The piece is drawn in its own 40-unit frame, scaled up to fill the cell.
    cairo_save(cr);
    cairo_translate(cr, c - 22, c - 18);
    cairo_scale(cr, 1.1, 1.1);
    drawMonster(cr, 1);
    cairo_restore(cr);
    drawPumpkinShape(cr, 47, 15, 16, 13, true);
}

// The page's background colour (the night sky of the menu), #0c0a10.
constexpr double kPageR = 12 / 255.0, kPageG = 10 / 255.0, kPageB = 16 / 255.0;

// The icon drawn on a size x size picture, its 64-unit frame scaled by `fill`.
void writeWebIcon(const std::filesystem::path& file, int size, double fill, bool square) {
    cairo_surface_t* s = renderPicture(size, size, 1, [&](cairo_t* cr) {
        if (square) {
            cairo_set_source_rgb(cr, kPageR, kPageG, kPageB);
            cairo_paint(cr);
        }
        const double k = size * fill / kIconSize;
        cairo_translate(cr, size * (1 - fill) / 2, size * (1 - fill) / 2);
        cairo_scale(cr, k, k);
        drawIcon(cr);
    });
    writePng(s, file);
    cairo_surface_destroy(s);
}

// A phone held sideways, an arrow turning it upright, and the same phone upright.
void drawTurnPhone(cairo_t* cr) {
    auto phone = [&](double cx, double cy, double w, double h, double alpha) {
        const double r = 6, x = cx - w / 2, y = cy - h / 2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.20, 0.16, 0.36, alpha);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.95, 0.61, 0.20, alpha);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    };
    phone(34, 62, 56, 30, 0.55);  // sideways, faded: the way it is held now
    phone(126, 62, 34, 62, 1);
    cairo_save(cr);
    cairo_translate(cr, 116, 52);
    cairo_scale(cr, 0.5, 0.5);
    drawMonster(cr, 1);
    cairo_restore(cr);
    // The arrow from the one to the other, a quarter turn.
    cairo_set_source_rgb(cr, 0.91, 0.88, 0.94);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, 80, 66, 28, -M_PI * 0.85, -M_PI * 0.25);
    cairo_stroke(cr);
    const double ax = 80 + 28 * std::cos(-M_PI * 0.25), ay = 66 + 28 * std::sin(-M_PI * 0.25);
    cairo_move_to(cr, ax - 9, ay - 3);
    cairo_line_to(cr, ax, ay);
    cairo_line_to(cr, ax - 2, ay - 10);
    cairo_stroke(cr);
}

}  // namespace

void addIconTasks(const std::filesystem::path& out, std::vector<Task>& tasks) {
    // 64, 128 and 256 pixels: the base, double and quadruple sets of one drawing.
    tasks.push_back(
        [out] { writePicture(out / "icons/grimtrail.png", kIconSize, kIconSize, drawIcon); });
    tasks.push_back([out] {
        writeWebIcon(out / "icons/web/icon-192.png", 192, 1, false);
        writeWebIcon(out / "icons/web/icon-512.png", 512, 1, false);
        writeWebIcon(out / "icons/web/maskable-512.png", 512, 0.8, true);
        // iOS puts its own rounded corners on a full square.
        writeWebIcon(out / "icons/web/apple-touch-icon.png", 180, 0.9, true);
        writePicture(out / "icons/web/turn-phone.png", 160, 100, drawTurnPhone);
    });
}

}  // namespace assetgen
