// The application icon for desktop menus: a purple monster on a night-blue hex cell under a lit
// pumpkin, so that it reads as the board's own pieces at 64 pixels and up. Not loaded by the
// game; installed beside its launcher entry.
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

}  // namespace

void addIconTasks(const std::filesystem::path& out, std::vector<Task>& tasks) {
    // 64, 128 and 256 pixels: the base, double and quadruple sets of one drawing.
    tasks.push_back(
        [out] { writePicture(out / "icons/grimtrail.png", kIconSize, kIconSize, drawIcon); });
}

}  // namespace assetgen
