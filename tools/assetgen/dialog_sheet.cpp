// The dialog sheet: the two dialog boards, check boxes and labelled dialog buttons.
#include <cmath>

#include "art.h"
#include "sheet.h"

namespace assetgen {

namespace {

// Draws a quarter web around (ox, oy): five spokes 22.5 degrees apart, starting at a0, with
// threads between neighbours. Y grows downward in cairo, so a0 = 0 fans right and down and a0 =
// M_PI fans left and up. Everything gathers in one path for the single stroke at the end, so
// crossings do not build up in the translucent colour.
void cobweb(cairo_t* cr, double ox, double oy, double r, double a0) {
    setColor(cr, {0.85, 0.85, 0.92, 0.45});
    cairo_set_line_width(cr, 0.8);
    for (int i = 0; i <= 4; ++i) {
        const double a = a0 + i * (M_PI / 2) / 4;
        cairo_move_to(cr, ox, oy);
        cairo_line_to(cr, ox + std::cos(a) * r, oy + std::sin(a) * r);
    }
    // Threads lie at 0.3, 0.6 and 0.9 of the radius, since 1.2 would be past the spokes. With r =
    // 34 that is 10.2, 20.4 and 30.6.
    for (double rr = r * 0.3; rr <= r; rr += r * 0.3) {
        for (int i = 0; i < 4; ++i) {
            const double b0 = a0 + i * (M_PI / 2) / 4, b1 = b0 + (M_PI / 2) / 4;
            const double m = (b0 + b1) / 2;
            cairo_move_to(cr, ox + std::cos(b0) * rr, oy + std::sin(b0) * rr);
            // Both control points share one spot on the bisector, at 0.85 of the thread's radius,
            // so the thread sags towards the corner.
            cairo_curve_to(cr, ox + std::cos(m) * rr * 0.85, oy + std::sin(m) * rr * 0.85,
                           ox + std::cos(m) * rr * 0.85, oy + std::sin(m) * rr * 0.85,
                           ox + std::cos(b1) * rr, oy + std::sin(b1) * rr);
        }
    }
    cairo_stroke(cr);
}

void drawBoard(cairo_t* cr, double w, double h, double dividerY) {
    // Shadow, bone-coloured frame, dark inner panel with a faint purple glow.
    roundedRect(cr, 3, 5, w - 6, h - 6, 16);
    setColor(cr, {0, 0, 0, 0.5});
    cairo_fill(cr);
    roundedRect(cr, 2, 2, w - 4, h - 6, 16);
    fillStroke(cr, {0.78, 0.72, 0.62, 1}, {0.45, 0.38, 0.3, 1}, 2, h - 4, kInk, 3);
    // The panel ends at h - 11. On the 300-unit board that is 289, or 139 below the centre, and
    // 139 * 1.2 = 166.8 clears the 162.5 named in dialogSheet.
    roundedRect(cr, 9, 9, w - 18, h - 20, 10);
    // The outer radius just reaches the panel's corners on the large board: 272 * 0.7 = 190.4,
    // against about 189.8 to the top corners. The inner circle sits higher, which puts the glow
    // behind the upper part.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h * 0.35, 10, w / 2, h / 2, w * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.22, 0.14, 0.3, 0.97);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.07, 0.04, 0.1, 0.97);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Rivets in the frame corners and cobwebs inside two corners.
    for (auto [x, y] : {std::pair{9.0, 9.0}, {w - 9, 9.0}, {9.0, h - 11}, {w - 9, h - 11}}) {
        // The four centres are the corners of the panel's box, so a new panel inset has to be
        // repeated in that list.
        cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
        fillSolidStroke(cr, {0.6, 0.55, 0.5, 1}, kInk, 1.2);
    }
    // A divider under the title, which the game writes about 22 units (small board) or 33 units
    // (large board) below the top edge.
    cairo_pattern_t* line = cairo_pattern_create_linear(30, 0, w - 30, 0);
    // Both end stops have zero alpha, and the gradient spans the same 30 to w - 30 as the
    // rectangle, so the divider fades out exactly at its ends.
    cairo_pattern_add_color_stop_rgba(line, 0, 0.78, 0.72, 0.62, 0);
    cairo_pattern_add_color_stop_rgba(line, 0.5, 0.78, 0.72, 0.62, 0.8);
    cairo_pattern_add_color_stop_rgba(line, 1, 0.78, 0.72, 0.62, 0);
    cairo_set_source(cr, line);
    cairo_rectangle(cr, 30, dividerY, w - 60, 1.5);
    cairo_fill(cr);
    cairo_pattern_destroy(line);
    cobweb(cr, 11, 11, 34, 0);
    cobweb(cr, w - 11, h - 13, 30, M_PI);
}

void drawCheckBox(cairo_t* cr, bool checked) {
    roundedRect(cr, 3, 3, 22, 22, 4);
    fillStroke(cr, {0.2, 0.14, 0.26, 1}, {0.35, 0.28, 0.4, 1}, 3, 25, kInk, 2.4);
    roundedRect(cr, 5, 5, 18, 18, 3);
    setColor(cr, {0.78, 0.72, 0.62, 1});
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    if (!checked) return;
    // The tick is one path stroked twice: 6 wide in ink, then 3.2 wide in green, which leaves a
    // 1.4 rim on each side. The first stroke must preserve the path for the second.
    cairo_move_to(cr, 6.5, 14);
    cairo_line_to(cr, 12, 20);
    cairo_line_to(cr, 23, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    setColor(cr, {0.4, 1, 0.35, 1});
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
}

const Rgba kGreen{0.3, 0.62, 0.22, 1}, kOrange{0.88, 0.45, 0.1, 1}, kPurple{0.5, 0.25, 0.65, 1},
    kBlue{0.22, 0.42, 0.78, 1}, kRed{0.75, 0.18, 0.15, 1}, kBone{0.62, 0.55, 0.42, 1};

}  // namespace

SheetDef dialogSheet() {
    SheetDef s{"images/dialog/dialog-assets.png", 576, {}};
    auto add = [&](std::string name, int w, int h, DrawFn fn) {
        s.frames.push_back({std::move(name), w, h, std::move(fn)});
    };
    auto addButton = [&](const std::string& name, int w, int h, const std::string& label, Rgba base,
                         double font) {
        for (bool pressed : {false, true})
            add(pressed ? name + "-pressed" : name, w, h,
                [=](cairo_t* cr) { drawButton(cr, w, h, label, base, pressed, font); });
    };
    add("dialog-board", 260, 176, [](cairo_t* cr) { drawBoard(cr, 260, 176, 37); });
    // The large board's panel, scaled 1.2, holds the credits' 300-unit lines and the help
    // pages' 310 by 280 view clear of its frame: that view reaches 160 units below the centre,
    // and the rating choices' view 162.5, so the panel's inner edge must lie below both.
    add("dialog-board-1", 272, 300, [](cairo_t* cr) { drawBoard(cr, 272, 300, 47); });
    add("checked", 28, 28, [](cairo_t* cr) { drawCheckBox(cr, true); });
    add("unchecked", 28, 28, [](cairo_t* cr) { drawCheckBox(cr, false); });
    addButton("close-button", 54, 26, "Close", kRed, 12);
    addButton("continue-button", 88, 30, "Continue", kGreen, 15);
    addButton("new-game-button", 88, 30, "New Game", kOrange, 15);
    addButton("retry-button", 88, 30, "Retry", kOrange, 15);
    addButton("menu-button", 88, 30, "Menu", kPurple, 15);
    addButton("help-button", 88, 30, "Help", kBlue, 15);
    addButton("information-button", 38, 28, "Info", kBlue, 11);
    // The game-modes dialog centres its mode buttons at x 10, 10, 4 and 3, right of the Info
    // buttons, whose right edge lies at -61. Each button is as wide as puts its left edge
    // kModeGap units from that edge, so the rows show even gaps and the shorter names get
    // narrower buttons.
    constexpr double kInfoRight = -61, kModeGap = 6;
    const auto modeWidth = [&](double centreX) {
        return static_cast<int>(2 * (centreX - kInfoRight - kModeGap));
    };
    addButton("zombie-strike-button", modeWidth(10), 30, "Zombie Strike", kGreen, 15);
    addButton("bone-collector-button", modeWidth(10), 30, "Bone Collector", kBone, 15);
    addButton("score-panic-button", modeWidth(4), 30, "Score Panic", kPurple, 15);
    addButton("time-attack-button", modeWidth(3), 30, "Time Attack", kBlue, 15);
    add("rate-app", 160, 28,
        [](cairo_t* cr) { drawButton(cr, 160, 28, "Rate Grimtrail", kOrange, false, 15); });
    add("like-tovalo", 160, 28,
        [](cairo_t* cr) { drawButton(cr, 160, 28, "Like Tovalo", kBlue, false, 15); });
    add("like-grimtrail", 160, 28,
        [](cairo_t* cr) { drawButton(cr, 160, 28, "Like Grimtrail", kPurple, false, 15); });
    add("follow-tovalo", 160, 28,
        [](cairo_t* cr) { drawButton(cr, 160, 28, "Follow Tovalo", kGreen, false, 15); });
    add("share-facebook", 110, 32,
        [](cairo_t* cr) { drawButton(cr, 110, 32, "Share", kBlue, false, 15); });
    addButton("yes-button", 70, 30, "Yes", kGreen, 15);
    addButton("no-button", 70, 30, "No", kRed, 15);
    // Pressed forms of the rating choices.
    add("rate-app-pressed", 160, 28,
        [](cairo_t* cr) { drawButton(cr, 160, 28, "Rate Grimtrail", kOrange, true, 15); });
    add("like-tovalo-pressed", 160, 28,
        [](cairo_t* cr) { drawButton(cr, 160, 28, "Like Tovalo", kBlue, true, 15); });
    add("like-grimtrail-pressed", 160, 28,
        [](cairo_t* cr) { drawButton(cr, 160, 28, "Like Grimtrail", kPurple, true, 15); });
    add("follow-tovalo-pressed", 160, 28,
        [](cairo_t* cr) { drawButton(cr, 160, 28, "Follow Tovalo", kGreen, true, 15); });
    return s;
}

}  // namespace assetgen
