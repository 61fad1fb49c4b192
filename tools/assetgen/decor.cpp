// Shared decorations: pumpkins, ghosts, bats, lightning and labelled buttons.
#include <cmath>

#include "art.h"

namespace assetgen {

// Paints from back to front: stem, lobes, then the face. Measures are fractions of w and h about
// the centre, but the outline widths are fixed and do not grow with the pumpkin.
void drawPumpkinShape(cairo_t* cr, double cx, double cy, double w, double h, bool lit) {
    const Rgba orange{0.98, 0.52, 0.08, 1}, dark{0.62, 0.25, 0.02, 1};
    // Stem.
    cairo_move_to(cr, cx - w * 0.05, cy - h * 0.38);
    cairo_curve_to(cr, cx - w * 0.04, cy - h * 0.5, cx + w * 0.06, cy - h * 0.56, cx + w * 0.12,
                   cy - h * 0.52);
    cairo_line_to(cr, cx + w * 0.08, cy - h * 0.36);
    cairo_close_path(cr);
    fillSolidStroke(cr, {0.35, 0.5, 0.15, 1}, kInk, 1.6);
    // Three overlapping lobes, outer ones first.
    const double lobes[][2] = {{-0.24, 0.30}, {0.24, 0.30}, {0, 0.32}};
    for (auto& l : lobes) {
        cairo_save(cr);
        cairo_translate(cr, cx + l[0] * w, cy + h * 0.05);
        // A unit circle under this scale becomes an ellipse. The path survives the restore, while
        // the stroke is then made without the scale, which would otherwise thicken it unevenly.
        cairo_scale(cr, w * l[1], h * 0.42);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        // The gradient uses the same heights for every lobe, so their shading lines up.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - h * 0.4, 0, cy + h * 0.5);
        cairo_pattern_add_color_stop_rgb(p, 0, orange.r, orange.g, orange.b);
        cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    // Carved face glowing from inside.
    const Rgba glow = lit ? Rgba{1, 0.9, 0.3, 1} : Rgba{0.2, 0.08, 0.02, 1};
    // s mirrors the triangular eye to the left and right of the centre.
    for (int s : {-1, 1}) {
        polygonPath(cr, {{cx + s * w * 0.2, cy - h * 0.12},
                         {cx + s * w * 0.08, cy + h * 0.04},
                         {cx + s * w * 0.30, cy + h * 0.04}});
        fillSolidStroke(cr, glow, kInk, 1.2);
    }
    // The mouth runs along its lower curve from left to right, then returns along the upper edge
    // in a zigzag that forms the teeth.
    cairo_move_to(cr, cx - w * 0.3, cy + h * 0.16);
    cairo_curve_to(cr, cx - w * 0.15, cy + h * 0.38, cx + w * 0.15, cy + h * 0.38, cx + w * 0.3,
                   cy + h * 0.16);
    cairo_line_to(cr, cx + w * 0.14, cy + h * 0.22);
    cairo_line_to(cr, cx + w * 0.08, cy + h * 0.16);
    cairo_line_to(cr, cx, cy + h * 0.23);
    cairo_line_to(cr, cx - w * 0.08, cy + h * 0.16);
    cairo_line_to(cr, cx - w * 0.14, cy + h * 0.22);
    cairo_close_path(cr);
    fillSolidStroke(cr, glow, kInk, 1.2);
}

// s is the radius of the head. The figure reaches from cy - s down to cy + 1.1 s, and the outline
// and face scale with it.
void drawGhost(cairo_t* cr, double cx, double cy, double s, Rgba body) {
    cairo_move_to(cr, cx - s, cy + s * 1.1);
    cairo_line_to(cr, cx - s, cy);
    // With y running down, the arc from pi to 2 pi passes over the top and joins the left side to
    // the right.
    cairo_arc(cr, cx, cy, s, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + s, cy + s * 1.1);
    for (int i = 0; i < 4; ++i) {
        // Four scallops of width s / 2 run along the hem from right to left. The first goes from
        // cx + s to cx + s / 2 and the last ends at cx - s, where the path began.
        const double x0 = cx + s - i * s / 2;
        cairo_curve_to(cr, x0 - s * 0.12, cy + s * 0.8, x0 - s * 0.38, cy + s * 0.8, x0 - s / 2,
                       cy + s * 1.1);
    }
    cairo_close_path(cr);
    // The outline and face take the body's alpha, so a translucent ghost fades as a whole.
    fillSolidStroke(cr, body, withAlpha(kInk, body.a), s * 0.12);
    setColor(cr, withAlpha(kInk, body.a));
    for (int sx : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, cx + sx * s * 0.35, cy - s * 0.1);
        cairo_scale(cr, s * 0.16, s * 0.24);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy + s * 0.4, s * 0.14, 0, 2 * M_PI);
    cairo_fill(cr);
}

// s is half the wingspan. The outline starts between the ears, goes along the left wing and the
// scalloped lower edge, and returns over the right wing with mirrored numbers, so a change on one
// side needs the same on the other.
void drawBat(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    cairo_move_to(cr, cx, cy - s * 0.15);
    cairo_curve_to(cr, cx - s * 0.4, cy - s * 0.6, cx - s * 0.8, cy - s * 0.5, cx - s,
                   cy - s * 0.2);
    cairo_curve_to(cr, cx - s * 0.8, cy - s * 0.1, cx - s * 0.7, cy + s * 0.1, cx - s * 0.6,
                   cy + s * 0.2);
    cairo_curve_to(cr, cx - s * 0.45, cy, cx - s * 0.3, cy + s * 0.05, cx - s * 0.2, cy + s * 0.25);
    cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.05, cx + s * 0.1, cy + s * 0.05, cx + s * 0.2,
                   cy + s * 0.25);
    cairo_curve_to(cr, cx + s * 0.3, cy + s * 0.05, cx + s * 0.45, cy, cx + s * 0.6, cy + s * 0.2);
    cairo_curve_to(cr, cx + s * 0.7, cy + s * 0.1, cx + s * 0.8, cy - s * 0.1, cx + s,
                   cy - s * 0.2);
    cairo_curve_to(cr, cx + s * 0.8, cy - s * 0.5, cx + s * 0.4, cy - s * 0.6, cx, cy - s * 0.15);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
    // Ears.
    polygonPath(cr,
                {{cx - s * 0.12, cy - s * 0.1}, {cx - s * 0.1, cy - s * 0.4}, {cx, cy - s * 0.15}});
    cairo_fill(cr);
    polygonPath(cr,
                {{cx + s * 0.12, cy - s * 0.1}, {cx + s * 0.1, cy - s * 0.4}, {cx, cy - s * 0.15}});
    cairo_fill(cr);
}

// (x, y) is the top left corner of the box here, not the centre as for the other figures.
void drawLightningBolt(cairo_t* cr, double x, double y, double w, double h, Rgba c) {
    polygonPath(cr, {{x + w * 0.55, y},
                     {x + w * 0.1, y + h * 0.55},
                     {x + w * 0.45, y + h * 0.55},
                     {x + w * 0.3, y + h},
                     {x + w * 0.9, y + h * 0.4},
                     {x + w * 0.55, y + h * 0.4},
                     {x + w * 0.8, y}});
    // The outline grows with the width but never falls below 1.2: a bolt 40 wide gets 2.4, one 10
    // wide gets 1.2.
    fillSolidStroke(cr, c, kInk, std::max(1.2, w * 0.06));
}

void drawButton(cairo_t* cr, double w, double h, const std::string& label, Rgba base, bool pressed,
                double fontSize) {
    // The body fills the frame minus a 3-unit drop shadow; pressed, it sits on the shadow.
    const double drop = 3, shift = pressed ? drop - 0.5 : 0;
    // The 2 leaves one unit above and below for the outer half of the outline. For h = 40 the body
    // is 35 high, from 1 to 36, and its shadow runs from 4 to 39.
    const double bh = h - drop - 2, r = std::min(bh / 2, 9.0);
    if (!pressed) {
        roundedRect(cr, 1, 1 + drop, w - 2, bh, r);
        setColor(cr, {0.05, 0.02, 0.06, 0.85});
        cairo_fill(cr);
    }
    const Rgba b = pressed ? shade(base, -0.35) : base;
    roundedRect(cr, 1, 1 + shift, w - 2, bh, r);
    fillStroke(cr, shade(b, 0.25), shade(b, -0.35), 1 + shift, 1 + shift + bh, kInk, 2);
    // Glossy band on the upper half.
    if (!pressed) {
        roundedRect(cr, 4, 3 + shift, w - 8, bh * 0.42, r * 0.7);
        setColor(cr, {1, 1, 1, 0.18});
        cairo_fill(cr);
    }
    // Long labels shrink to leave 7 units at either side; short ones keep their size. At w = 100 a
    // label 120 wide is scaled by 86 / 120, which fits because text width is proportional to font
    // size.
    const double fit = labelWidth(label, fontSize);
    if (fit > w - 14) fontSize *= (w - 14) / fit;
    const Rgba text = pressed ? Rgba{0.85, 0.85, 0.85, 1} : Rgba{1, 1, 1, 1};
    // The vertical centre includes the shift, so the label moves down with the pressed body.
    drawLabel(cr, label, w / 2, 1 + shift + bh / 2, fontSize, text, kInk, 3);
}

}  // namespace assetgen
