// The game sheet: pieces, board furniture and the head-up display.
#include <cmath>

#include "art.h"
#include "sheet.h"

namespace assetgen {

namespace {

// Indexed by the colour number from 1 to 5 that is also passed to the drawing functions, so the
// order here ties a name to its picture: 2 gives "blue", "bone-blue" and "arcade-blend-blue".
// Index 0 only pads the table.
const char* kColourWords[] = {"", "purple", "blue", "green", "red", "yellow"};

void stoneHex(cairo_t* cr, Rgba top, Rgba bottom) {
    hexPath(cr, 22, 24, 42, 45);
    cairo_set_line_width(cr, 3.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kInk);
    cairo_stroke_preserve(cr);
    fillStroke(cr, top, bottom, 2, 46, kInk, 0);
}

void drawForeverBlock(cairo_t* cr) {
    // One frame, two uses: tinted with the day colour it is the slab every piece stands on,
    // untinted it is the forever-block, a solid block of stone that nothing falls into. So it is
    // a raised slab with no socket: a top face lit from above standing on a darker side wall,
    // relief that reads under any tint. The deep cracks lie in the middle, where a piece covers
    // them on an ordinary cell. The outline keeps the full hexagon, so the cells of a column
    // still close up behind the pieces.
    const double cx = 22, cy = 24;
    hexPath(cr, cx, cy, 42, 45);
    cairo_set_line_width(cr, 3.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kInk);
    cairo_stroke_preserve(cr);
    fillStroke(cr, {0.4, 0.39, 0.43, 1}, {0.19, 0.18, 0.22, 1}, 2, 46, kInk, 0);
    // The top face, lifted: the side wall shows below it and a little at the points.
    const double fy = cy - 2.5, fw = 37, fh = 37;
    // The face is smaller than the slab and raised by 2.5. Its bottom lies at 21.5 + 18.5 = 40
    // against the slab's 46.5, so 6.5 units of wall show below, but only 1.5 above and 2.5 at each
    // side point.
    hexPath(cr, cx, fy, fw, fh);
    // Both circles are centred left of and above the face's middle, so the brightest spot is near
    // (16, 12.5) and the light seems to come from the upper left.
    cairo_pattern_t* face =
        cairo_pattern_create_radial(cx - 6, fy - 9, 2, cx - 2, fy - 2, fw * 0.62);
    cairo_pattern_add_color_stop_rgb(face, 0, 0.74, 0.73, 0.76);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.49, 0.48, 0.52);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    setColor(cr, {0.1, 0.08, 0.12, 0.55});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Bevel: a bright upper rim and a dark lower one just inside the face's edge.
    const double hw = fw / 2 - 1.6, hh = fh / 2 - 1.6, q = fw / 4 - 0.8;
    // The rim lines run 1.6 inside the face's points and flat edges. The corner offset q shrinks
    // by half as much, 9.25 - 0.8 = 8.45, which is still half of hw = 16.9, so the slanted lines
    // stay parallel to the face's sides.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, cx - hw, fy);
    cairo_line_to(cr, cx - q, fy - hh);
    cairo_line_to(cr, cx + q, fy - hh);
    cairo_line_to(cr, cx + hw, fy);
    setColor(cr, {1, 1, 1, 0.55});
    cairo_stroke(cr);
    cairo_move_to(cr, cx + hw, fy);
    cairo_line_to(cr, cx + q, fy + hh);
    cairo_line_to(cr, cx - q, fy + hh);
    cairo_line_to(cr, cx - hw, fy);
    setColor(cr, {0.12, 0.1, 0.15, 0.45});
    cairo_stroke(cr);
    // The grain of the stone.
    Rng rng(31);
    for (int i = 0; i < 14; ++i) {
        // The offsets keep the dots' centres on the face: 12 units above or below its middle the
        // hexagon is still 12.5 wide to each side. Each dot takes three draws from one generator,
        // so adding a draw here would move the dots after it.
        const double x = cx + rng.uniform(-12, 12), y = fy + rng.uniform(-12, 12);
        cairo_arc(cr, x, y, rng.uniform(0.5, 1.1), 0, 2 * M_PI);
        setColor(cr, i % 2 ? Rgba{0.2, 0.18, 0.24, 0.35} : Rgba{1, 1, 1, 0.3});
        cairo_fill(cr);
    }
    // Cracks, each with a lit lower lip, so they read cut into the stone.
    const std::vector<std::vector<std::pair<double, double>>> cracks = {
        {{13, 10}, {17, 16}, {16, 21}, {21, 25}},
        {{21, 25}, {27, 24}, {31, 29}},
        {{21, 25}, {20, 31}}};
    // The first pass strokes the cracks dark. The second repeats them 0.9 lower, thinner and in
    // translucent white, and has to come later to lie on top as the lit lip. The three lines meet
    // at (21, 25), so they read as one branching crack.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cracks) {
            cairo_move_to(cr, c[0].first, c[0].second + pass * 0.9);
            for (size_t i = 1; i < c.size(); ++i)
                cairo_line_to(cr, c[i].first, c[i].second + pass * 0.9);
        }
        setColor(cr, pass == 0 ? Rgba{0.12, 0.1, 0.15, 0.8} : Rgba{1, 1, 1, 0.35});
        cairo_set_line_width(cr, pass == 0 ? 1.3 : 0.7);
        cairo_stroke(cr);
    }
    // A chip knocked off the lower right edge of the face.
    polygonPath(cr, {{31.5, 34.5}, {35, 29.5}, {35.5, 33}});
    // This grey lies midway between the two shades of the side wall, so the chip looks like wall
    // showing through the face.
    setColor(cr, {0.3, 0.29, 0.33, 1});
    cairo_fill(cr);
}

void drawArcadeBar(cairo_t* cr) {
    stoneHex(cr, {0.72, 0.73, 0.76, 1}, {0.54, 0.55, 0.58, 1});
    // Flagstone seams.
    setColor(cr, {0.3, 0.3, 0.34, 0.55});
    cairo_set_line_width(cr, 1.2);
    // One seam above the middle line and two below it, at 15 and 29, stagger the flagstones like
    // masonry.
    cairo_move_to(cr, 6, 24);
    cairo_line_to(cr, 38, 24);
    cairo_move_to(cr, 22, 4);
    cairo_line_to(cr, 22, 24);
    cairo_move_to(cr, 15, 24);
    cairo_line_to(cr, 15, 44);
    cairo_move_to(cr, 29, 24);
    cairo_line_to(cr, 29, 44);
    cairo_stroke(cr);
    // This inner hexagon is 6 units smaller each way, a faint rim 3 units inside the edge. It
    // still uses the 1.2 line width set for the seams.
    hexPath(cr, 22, 24, 36, 39);
    setColor(cr, {1, 1, 1, 0.18});
    cairo_stroke(cr);
}

void drawLockCover(cairo_t* cr) {
    // Iron cage bars over the cell, then a padlock in front.
    cairo_save(cr);
    // The clip cuts the full-height bars to the cell's shape. It also consumes the path and can
    // only be undone by the restore, so the hexagon is traced again afterwards and its outline is
    // stroked unclipped.
    hexPath(cr, 22, 24, 42, 45);
    cairo_clip(cr);
    // The bars stand at x = 6, 14, 22, 30 and 38. They are drawn 3.2 wide in ink and then 1.6 wide
    // in grey, which leaves a 0.8 dark edge on each side.
    for (int i = 0; i < 5; ++i) {
        const double x = 6 + i * 8;
        cairo_rectangle(cr, x - 1.6, 0, 3.2, 48);
    }
    // The crossbar joins the same path as the upright bars, and one fill under the winding rule
    // paints the overlaps solid. The second pass does the same, so no ink lines cut through the
    // joints.
    cairo_rectangle(cr, 0, 13, 44, 3);
    setColor(cr, kInk);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        const double x = 6 + i * 8;
        cairo_rectangle(cr, x - 0.8, 0, 1.6, 48);
    }
    cairo_rectangle(cr, 0, 13.7, 44, 1.6);
    setColor(cr, {0.6, 0.6, 0.68, 1});
    cairo_fill(cr);
    cairo_restore(cr);
    hexPath(cr, 22, 24, 42, 45);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke_preserve(cr);
    setColor(cr, {0.6, 0.6, 0.68, 1});
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // Padlock.
    cairo_arc(cr, 22, 30, 5, M_PI, 2 * M_PI);
    // From M_PI to 2 * M_PI the arc runs over the top, since y grows downward. It is the shackle,
    // and its open ends at y = 30 meet the top of the body, which is drawn later and covers them.
    setColor(cr, kInk);
    cairo_set_line_width(cr, 4.2);
    cairo_stroke_preserve(cr);
    setColor(cr, {0.75, 0.75, 0.8, 1});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    roundedRect(cr, 14.5, 30, 15, 12, 2.5);
    fillStroke(cr, {1, 0.85, 0.3, 1}, {0.75, 0.5, 0.1, 1}, 30, 42, kInk, 1.8);
    cairo_arc(cr, 22, 34.5, 1.8, 0, 2 * M_PI);
    setColor(cr, kInk);
    cairo_fill(cr);
    cairo_rectangle(cr, 21.2, 35, 1.6, 4);
    cairo_fill(cr);
}

void drawIceCover(cairo_t* cr) {
    hexPath(cr, 22, 24, 42, 45);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, {0.15, 0.35, 0.6, 0.9});
    cairo_stroke_preserve(cr);
    // The fill is translucent so that what lies under the cover stays visible. Alpha falls from
    // 0.75 to 0.45 in the middle and rises to 0.7 again, which keeps the centre clearest.
    cairo_pattern_t* p = cairo_pattern_create_linear(4, 2, 40, 46);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.85, 0.97, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 0.55, 0.82, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.75, 0.92, 1, 0.7);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Glints and cracks.
    setColor(cr, {1, 1, 1, 0.9});
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 10, 18);
    cairo_line_to(cr, 17, 8);
    cairo_move_to(cr, 12, 24);
    cairo_line_to(cr, 15, 20);
    cairo_stroke(cr);
    setColor(cr, {1, 1, 1, 0.75});
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 26, 6);
    cairo_line_to(cr, 24, 15);
    cairo_line_to(cr, 30, 22);
    cairo_line_to(cr, 27, 30);
    // Moves back to the bend at (30, 22), so the next line branches off the long crack.
    cairo_move_to(cr, 30, 22);
    cairo_line_to(cr, 38, 24);
    cairo_move_to(cr, 14, 40);
    cairo_line_to(cr, 19, 33);
    cairo_stroke(cr);
    hexPath(cr, 22, 24, 36, 39);
    setColor(cr, {1, 1, 1, 0.5});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void drawArrow(cairo_t* cr) {
    // Points right (angle 0); drawn glowing so it also works with additive blending.
    softGlow(cr, 18, 10, 10, {1, 0.8, 0.3, 0.6});
    // The shaft spans y 6 to 14 and the head 1.5 to 18.5, both centred on y = 10, the middle of
    // the 20-unit frame. The glow is painted first so that it stays behind the arrow.
    polygonPath(cr, {{3, 6}, {20, 6}, {20, 1.5}, {34, 10}, {20, 18.5}, {20, 14}, {3, 14}});
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    fillStroke(cr, {1, 0.95, 0.55, 1}, {1, 0.55, 0.1, 1}, 2, 18, kInk, 1.8);
}

void drawWall(cairo_t* cr) {
    // A stone pillar with a capstone; the top 40 units are the narrower cap, which the pumpkin
    // stands in front of. Ivy grows down its left side (the board side once mirrored left).
    const Rgba stoneTop{0.42, 0.40, 0.48, 1}, stoneBot{0.22, 0.2, 0.27, 1};
    roundedRect(cr, 6, 30, 36, 268, 3);
    cairo_set_line_width(cr, 3);
    fillStroke(cr, stoneTop, stoneBot, 30, 298, kInk, 3);
    // Bricks.
    cairo_save(cr);
    // The clip lies 1.5 inside the pillar's edge, half of its 3-unit outline, so the mortar lines
    // do not run over the outline.
    roundedRect(cr, 7.5, 31.5, 33, 265, 2);
    cairo_clip(cr);
    setColor(cr, {0.08, 0.06, 0.1, 0.55});
    cairo_set_line_width(cr, 1.2);
    // The last row starts at 40 + 22 * 11.5 = 293 and would end at 304.5, but the clip cuts it at
    // 296.5.
    for (int row = 0; row < 23; ++row) {
        const double y = 40 + row * 11.5;
        cairo_move_to(cr, 6, y);
        cairo_line_to(cr, 42, y);
        // Even rows have upright joints at x = 12 and 30 and odd rows one at 24, so the joints do
        // not line up from row to row.
        const double off = (row % 2) ? 12 : 0;
        for (double x = 12 + off; x < 42; x += 18) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y + 11.5);
        }
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Capstone.
    roundedRect(cr, 2, 24, 44, 10, 2.5);
    fillStroke(cr, {0.55, 0.53, 0.6, 1}, {0.3, 0.28, 0.35, 1}, 24, 34, kInk, 2.4);
    polygonPath(cr, {{10, 24}, {14, 4}, {34, 4}, {38, 24}});
    fillStroke(cr, {0.5, 0.48, 0.56, 1}, {0.3, 0.28, 0.35, 1}, 4, 24, kInk, 2.4);
    // Ivy.
    Rng rng(7);
    setColor(cr, {0.18, 0.45, 0.16, 1});
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 8, 34);
    // Each step adds a point 14 lower at a random x between 7 and 13. The last step starts at y =
    // 216, so the stem ends at 230.
    for (double y = 34; y < 230; y += 14) cairo_line_to(cr, 7 + rng.uniform(0, 6), y + 14);
    cairo_stroke(cr);
    // The leaves draw from the same generator after the stem, so changing the number of stem
    // points also moves and turns them. They get their own x between 8 and 14, which keeps them
    // beside the stem without following it exactly.
    for (double y = 40; y < 240; y += 13) {
        const double x = 8 + rng.uniform(0, 6);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.uniform(-1, 1));
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 4, -4, 8, -1, 7, 3);
        cairo_curve_to(cr, 4, 5, 1, 4, 0, 0);
        // Restoring before the fill does not move the leaf, because cairo stores path points
        // already transformed and restore leaves the path alone. It only ends the shift and
        // rotation before the next leaf.
        cairo_restore(cr);
        fillSolidStroke(cr, {0.3, 0.65, 0.22, 1}, kInk, 0.8);
    }
}

void drawPumpkin(cairo_t* cr) {
    drawPumpkinShape(cr, 28, 26, 50, 40, true);
}

void drawSpider(cairo_t* cr) {
    // A cobweb in the top right corner with a little spider hanging from it.
    setColor(cr, {0.9, 0.9, 0.95, 0.7});
    cairo_set_line_width(cr, 0.9);
    const double ox = 72, oy = 0;
    // Six spokes, 18 degrees apart, run from straight down to straight left, which is the quarter
    // turn that lies inside the frame from its top right corner.
    for (int i = 0; i <= 5; ++i) {
        const double a = M_PI / 2 + i * (M_PI / 2) / 5;
        cairo_move_to(cr, ox, oy);
        cairo_line_to(cr, ox + std::cos(a) * 70, oy + std::sin(a) * 70);
    }
    cairo_stroke(cr);
    // The rings lie at 14, 26, 38, 50 and 62, inside the 70-unit spokes. As in the dialog sheet's
    // web, the control point is pulled inwards, here to 0.9 of the radius, so the threads sag.
    for (double r = 14; r <= 62; r += 12) {
        for (int i = 0; i < 5; ++i) {
            const double a0 = M_PI / 2 + i * (M_PI / 2) / 5, a1 = a0 + (M_PI / 2) / 5;
            const double mx = ox + std::cos((a0 + a1) / 2) * r * 0.9;
            const double my = oy + std::sin((a0 + a1) / 2) * r * 0.9;
            cairo_move_to(cr, ox + std::cos(a0) * r, oy + std::sin(a0) * r);
            cairo_curve_to(cr, mx, my, mx, my, ox + std::cos(a1) * r, oy + std::sin(a1) * r);
        }
    }
    cairo_stroke(cr);
    // Thread and spider.
    cairo_move_to(cr, 20, 16);
    // The thread ends at y = 52, behind the head drawn later, which covers 50 to 57 and hides the
    // end.
    cairo_line_to(cr, 20, 52);
    setColor(cr, {0.9, 0.9, 0.95, 0.9});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // s mirrors the legs, -1 for the left and 1 for the right. Their roots lie between y = 56 and
    // 62.6, and the body, a circle from 54 to 66, is painted over them. Later legs reach lower:
    // the first ends at 59 and the fourth at 70.1.
    for (int s : {-1, 1}) {
        for (int i = 0; i < 4; ++i) {
            const double y = 56 + i * 2.2;
            cairo_move_to(cr, 20, y);
            cairo_curve_to(cr, 20 + s * 6, y - 5 + i, 20 + s * 9, y - 2 + i * 2, 20 + s * 11,
                           y + 3 + i * 1.5);
        }
    }
    cairo_stroke(cr);
    cairo_arc(cr, 20, 60, 6, 0, 2 * M_PI);
    fillGlossy(cr, {0.3, 0.2, 0.35, 1}, 20, 60, 6, kInk, 1.5);
    cairo_arc(cr, 20, 53.5, 3.5, 0, 2 * M_PI);
    fillSolidStroke(cr, {0.25, 0.15, 0.3, 1}, kInk, 1.2);
    for (int s : {-1, 1}) {
        cairo_arc(cr, 20 + s * 1.5, 53.5, 1.1, 0, 2 * M_PI);
        setColor(cr, {1, 0.3, 0.2, 1});
        cairo_fill(cr);
    }
}

void drawWitch(cairo_t* cr) {
    // A little witch on a broom, the marker of the progress bar.
    cairo_move_to(cr, 2, 22);
    cairo_line_to(cr, 30, 19);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 3.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, {0.6, 0.4, 0.2, 1});
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // The bristles start at (2, 22), the end of the stick, and are drawn over it. The sums come to
    // (1, 17) and (3, 27).
    polygonPath(cr, {{2, 22}, {-1 + 2, 16 + 1}, {8, 19}, {1 + 2, 28 - 1}});
    fillSolidStroke(cr, {0.9, 0.7, 0.3, 1}, kInk, 1.2);
    // Cloak and hat.
    polygonPath(cr, {{12, 20}, {16, 9}, {22, 10}, {24, 20}});
    fillSolidStroke(cr, {0.45, 0.15, 0.55, 1}, kInk, 1.4);
    cairo_arc(cr, 19, 9, 3.4, 0, 2 * M_PI);
    fillSolidStroke(cr, {0.55, 0.85, 0.4, 1}, kInk, 1.2);
    polygonPath(cr, {{13, 7}, {26, 6}, {21, 5}, {22, 0.5}, {17, 4.5}});
    fillSolidStroke(cr, {0.15, 0.08, 0.2, 1}, kInk, 1.2);
}

void drawClockBezel(cairo_t* cr) {
    // A ring whose inside stays clear: the clock draws its own disc and sector beneath.
    cairo_arc(cr, 28, 28, 25.5, 0, 2 * M_PI);
    // The second circle belongs to the same path, so under the even-odd rule the area inside it
    // counts twice and stays unpainted. That leaves a ring from radius 21 to 25.5.
    cairo_arc_negative(cr, 28, 28, 21, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillStroke(cr, {1, 0.7, 0.3, 1}, {0.6, 0.3, 0.05, 1}, 2, 54, kInk, 2);
    // The fill rule stays set in the context, so it is put back to cairo's default before the
    // later shapes are filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 1.8);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        // Every third mark is a quarter hour and 4.5 long; the others are 2.5. All end at radius
        // 21, the ring's inner edge.
        const double r0 = i % 3 == 0 ? 16.5 : 18.5;
        cairo_move_to(cr, 28 + std::cos(a) * r0, 28 + std::sin(a) * r0);
        cairo_line_to(cr, 28 + std::cos(a) * 21, 28 + std::sin(a) * 21);
    }
    cairo_stroke(cr);
    // Two little bat ears on top make it a spooky alarm clock.
    for (int s : {-1, 1}) {
        // s mirrors the ear about the centre line x = 28: the base starts at 18 for the left ear
        // and at 38 for the right.
        polygonPath(cr, {{28 + s * 10, 5}, {28 + s * 17, 0.5}, {28 + s * 16, 9}});
        fillSolidStroke(cr, {0.6, 0.3, 0.05, 1}, kInk, 1.4);
    }
}

void drawClockHand(cairo_t* cr, double len, Rgba c) {
    // Turns about the frame centre; unrotated it points down.
    const double cx = 6, cy = 24;
    // The pivot (6, 24) is the middle of the 12 by 48 frame, which lets the hand turn about the
    // frame centre. A length of 21 puts the tip at y = 45; one near 24 would push the tip and its
    // outline out of the frame.
    polygonPath(cr, {{cx - 2.2, cy - 5},
                     {cx + 2.2, cy - 5},
                     {cx + 1.8, cy + len - 5},
                     {cx, cy + len},
                     {cx - 1.8, cy + len - 5}});
    fillSolidStroke(cr, c, kInk, 1.3);
    cairo_arc(cr, cx, cy, 3.2, 0, 2 * M_PI);
    fillSolidStroke(cr, c, kInk, 1.3);
}

// Uses the same double stroke as the tick in the dialog check box: 6.5 wide in ink, then 3.5 wide
// in green, for a 1.5 rim.
void drawCheck(cairo_t* cr) {
    cairo_move_to(cr, 3, 13);
    cairo_line_to(cr, 9.5, 20);
    cairo_line_to(cr, 21, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 6.5);
    cairo_stroke_preserve(cr);
    setColor(cr, {0.35, 0.95, 0.3, 1});
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
}

void drawProgressBar(cairo_t* cr, double w, double h) {
    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2);
    fillStroke(cr, {0.16, 0.1, 0.2, 0.9}, {0.3, 0.22, 0.35, 0.9}, 1, h, kInk, 2.5);
    // For the 236 by 24 frame this trough is 226 by 14, so the 210 by 12 fill strip fits inside
    // it. The radius is half the height, which makes the ends fully round.
    roundedRect(cr, 5, 5, w - 10, h - 10, (h - 10) / 2);
    setColor(cr, {0.05, 0.02, 0.08, 0.9});
    cairo_fill(cr);
    // Small bones at the ends.
    for (double x : {6.0, w - 6}) {
        cairo_arc(cr, x, h / 2, 4, 0, 2 * M_PI);
        fillSolidStroke(cr, {0.97, 0.94, 0.84, 1}, kInk, 1.4);
    }
}

// Colour changes only from top to bottom and there are no rounded ends or upright edges, so
// stretching the strip sideways does not distort it. The same drawing serves both the level
// progress and the score progress.
void drawProgressFill(cairo_t* cr, double w, double h) {
    // A plain strip: it is stretched horizontally to show the percentage.
    cairo_rectangle(cr, 0, 1, w, h - 2);
    fillStroke(cr, {0.7, 1, 0.4, 1}, {0.2, 0.6, 0.1, 1}, 1, h - 1, kInk, 0);
    cairo_rectangle(cr, 0, 2, w, (h - 2) * 0.3);
    setColor(cr, {1, 1, 1, 0.35});
    cairo_fill(cr);
}

void drawPauseButton(cairo_t* cr, bool pressed) {
    // Pressing moves the face and its bars down by 2 and leaves out the shadow. The face then ends
    // at 30.5, close to the shadow's lower edge at 31, so it seems pushed down onto it.
    const double shift = pressed ? 2 : 0;
    if (!pressed) {
        roundedRect(cr, 2, 4, 28, 27, 7);
        setColor(cr, {0.05, 0.02, 0.06, 0.8});
        cairo_fill(cr);
    }
    const Rgba base = pressed ? Rgba{0.3, 0.14, 0.4, 1} : Rgba{0.55, 0.28, 0.72, 1};
    roundedRect(cr, 2, 1.5 + shift, 28, 27, 7);
    fillStroke(cr, shade(base, 0.3), shade(base, -0.3), 1.5, 28.5, kInk, 2.2);
    for (double x : {11.0, 18.5}) {
        roundedRect(cr, x, 7.5 + shift, 4.5, 15, 1.2);
        fillSolidStroke(cr, pressed ? Rgba{0.8, 0.8, 0.8, 1} : Rgba{1, 1, 1, 1}, kInk, 1.2);
    }
}

void drawThunderIcon(cairo_t* cr) {
    softGlow(cr, 16, 16, 15, {1, 0.9, 0.3, 0.5});
    drawLightningBolt(cr, 6, 2, 20, 28, {1, 0.9, 0.2, 1});
}

// Draws only the disc and its inner ring; the bolt has its own frame, drawn by drawThunderIcon.
void drawThunderButton(cairo_t* cr) {
    cairo_arc(cr, 20, 20, 17.5, 0, 2 * M_PI);
    fillGlossy(cr, {0.25, 0.3, 0.65, 1}, 20, 20, 17.5, kInk, 2.4);
    cairo_arc(cr, 20, 20, 13.5, 0, 2 * M_PI);
    setColor(cr, {1, 1, 1, 0.25});
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

// Traced once for the glass and once as the clip for the liquid, so both share one outline. The
// mouth is at y = 4 and the base at y = 50.
void bottlePath(cairo_t* cr) {
    cairo_move_to(cr, 14, 4);
    cairo_line_to(cr, 22, 4);
    cairo_line_to(cr, 22, 16);
    cairo_curve_to(cr, 36, 20, 34, 34, 33, 44);
    cairo_curve_to(cr, 32, 49, 29, 50, 18, 50);
    cairo_curve_to(cr, 7, 50, 4, 49, 3, 44);
    cairo_curve_to(cr, 2, 34, 0, 20, 14, 16);
    cairo_close_path(cr);
}

void drawBottle(cairo_t* cr, int level) {
    // level 1 is empty, 10 is full.
    bottlePath(cr);
    outlinedFill(cr, {0.78, 0.88, 0.92, 0.55}, 1.6);
    // Expects a level from 1 to 10. The divisor must be a floating-point number, as integer
    // division would give 0 for each level below 10. Level 1 gives 0 and skips the liquid.
    const double f = (level - 1) / 9.0;
    if (f > 0) {
        cairo_save(cr);
        bottlePath(cr);
        cairo_clip(cr);
        // The surface climbs 44 units from the base: level 4 gives f = 1/3 and a top near 35.3,
        // and level 10 gives 6, just below the mouth. The rectangle runs past the base and the
        // clip trims it to the bottle.
        const double top = 50 - f * 44;
        cairo_rectangle(cr, 0, top, 36, 52 - top);
        fillStroke(cr, {0.75, 1, 0.45, 1}, {0.15, 0.55, 0.15, 1}, top, 50, kInk, 0);
        cairo_rectangle(cr, 0, top, 36, 1.6);
        setColor(cr, {1, 1, 1, 0.6});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Gradations and glint.
    setColor(cr, {1, 1, 1, 0.7});
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 8, 26);
    cairo_curve_to(cr, 6.5, 32, 6.5, 38, 7.5, 43);
    cairo_stroke(cr);
    setColor(cr, withAlpha(kInk, 0.5));
    cairo_set_line_width(cr, 1);
    for (int i = 1; i < 5; ++i) {
        cairo_move_to(cr, 26, 50 - i * 8.8);
        cairo_line_to(cr, 30, 50 - i * 8.8);
    }
    cairo_stroke(cr);
    roundedRect(cr, 12.5, 1, 11, 6, 1.5);
    fillSolidStroke(cr, {0.62, 0.42, 0.22, 1}, kInk, 1.4);
}

void drawScoreBar(cairo_t* cr, double w, double h) {
    roundedRect(cr, 2, 2, w - 4, h - 4, 8);
    fillStroke(cr, {0.35, 0.25, 0.42, 0.95}, {0.15, 0.08, 0.2, 0.95}, 2, h - 2, kInk, 2.5);
    // In the 200 by 32 frame this recess is 186 by 20, which leaves 3 units around the 180 by 14
    // score fill.
    roundedRect(cr, 7, 6, w - 14, h - 12, 5);
    setColor(cr, {0, 0, 0, 0.45});
    cairo_fill(cr);
}

void drawFreezeEffectFrame(cairo_t* cr) {
    softGlow(cr, 32, 32, 31, {0.6, 0.9, 1, 0.7});
    drawSnowflake(cr, 32, 32, 24, {0.85, 0.97, 1, 1}, 2.6);
}

void drawLightningFrame(cairo_t* cr) {
    softGlow(cr, 24, 64, 40, {0.8, 0.85, 1, 0.5});
    polygonPath(cr, {{28, 2},
                     {12, 50},
                     {24, 52},
                     {10, 96},
                     {22, 96},
                     {14, 126},
                     {40, 80},
                     {28, 78},
                     {38, 44},
                     {26, 42},
                     {36, 2}});
    fillSolidStroke(cr, {0.95, 0.97, 1, 1}, {0.4, 0.5, 0.9, 1}, 1.8);
}

// A board piece with a light rim around its dark outline. The tiles under the pieces take the
// day colour, and the day colours are dark: there the dark outline vanished into the tile and a
// piece of the tile's own hue (a red diamond on a red tile) with it. With both rings one of
// them stands out from any tile, dark or bright, in greyscale and to a colour-blind eye.
DrawFn rimmed(DrawFn draw) {
    return [draw = std::move(draw)](cairo_t* cr) {
        cairo_push_group(cr);
        draw(cr);
        cairo_pattern_t* piece = cairo_pop_group(cr);
        // The rim is the piece's own shape grown by kRim: its coverage stamped around a circle.
        constexpr double kRim = 1.5;
        setColor(cr, {0.96, 0.93, 0.84, 0.92});
        for (double r : {kRim * 0.5, kRim}) {
            const int steps = r < kRim ? 8 : 24;
            for (int i = 0; i < steps; ++i) {
                const double a = 2 * M_PI * i / steps;
                cairo_save(cr);
                cairo_translate(cr, r * std::cos(a), r * std::sin(a));
                cairo_mask(cr, piece);
                cairo_restore(cr);
            }
        }
        cairo_set_source(cr, piece);
        cairo_paint(cr);
        cairo_pattern_destroy(piece);
    };
}

}  // namespace

SheetDef gameSheet() {
    SheetDef s{"images/game/game-assets.png", 512, {}};
    auto add = [&](std::string name, int w, int h, DrawFn fn) {
        s.frames.push_back({std::move(name), w, h, std::move(fn)});
    };
    auto addPiece = [&](std::string name, DrawFn fn) {
        add(std::move(name), 40, 40, rimmed(std::move(fn)));
    };
    for (int c = 1; c <= 5; ++c)
        addPiece(kColourWords[c], [c](cairo_t* cr) { drawMonster(cr, c); });
    for (int c = 1; c <= 5; ++c)
        addPiece(std::string("bone-") + kColourWords[c], [c](cairo_t* cr) { drawBone(cr, c); });
    for (int c = 1; c <= 5; ++c)
        addPiece(std::string("time-attack-") + kColourWords[c],
                 [c](cairo_t* cr) { drawFlask(cr, c); });
    for (int c = 1; c <= 5; ++c)
        addPiece(std::string("arcade-") + kColourWords[c],
                 [c](cairo_t* cr) { drawZombie(cr, c, 0); });
    for (bool arcade : {false, true}) {
        const std::string pre = arcade ? "arcade-" : "";
        addPiece(pre + "bomb", [arcade](cairo_t* cr) { drawBomb(cr, arcade); });
        addPiece(pre + "seeker", [arcade](cairo_t* cr) { drawSeeker(cr, arcade); });
        addPiece(pre + "cross-destroyer",
                 [arcade](cairo_t* cr) { drawCrossDestroyer(cr, arcade); });
        addPiece(pre + "freeze-time", [arcade](cairo_t* cr) { drawFreezeTime(cr, arcade); });
        for (int c = 1; c <= 5; ++c)
            addPiece(pre + "blend-" + kColourWords[c],
                     [c, arcade](cairo_t* cr) { drawBlend(cr, c, arcade); });
    }
    add("forever-block", 44, 48, drawForeverBlock);
    add("block", 44, 48, drawLockCover);
    add("ice-cover", 44, 48, drawIceCover);
    add("arcade-bar", 44, 48, drawArcadeBar);
    add("arrow", 36, 20, drawArrow);
    add("wall", 48, 300, drawWall);
    add("pumpkin", 56, 48, drawPumpkin);
    add("spider", 72, 72, drawSpider);
    add("witch", 32, 30, drawWitch);
    add("clock", 56, 56, drawClockBezel);
    add("clockwise", 12, 48, [](cairo_t* cr) { drawClockHand(cr, 21, {1, 0.85, 0.3, 1}); });
    add("check-finish", 24, 24, drawCheck);
    add("progress-bar", 236, 24, [](cairo_t* cr) { drawProgressBar(cr, 236, 24); });
    add("progress-bar-point", 210, 12, [](cairo_t* cr) { drawProgressFill(cr, 210, 12); });
    add("pause-button", 32, 32, [](cairo_t* cr) { drawPauseButton(cr, false); });
    add("pause-button-pressed", 32, 32, [](cairo_t* cr) { drawPauseButton(cr, true); });
    add("zues-thunder", 32, 32, drawThunderIcon);
    add("zues-thunder-1", 40, 40, drawThunderButton);
    for (int i = 1; i <= 10; ++i)
        add("bottle-" + std::to_string(i), 36, 52, [i](cairo_t* cr) { drawBottle(cr, i); });
    // Frames kept in the sheet that the game does not show.
    const std::pair<const char*, std::pair<int, int>> zombieVariants[] = {
        {"arcade-blue-1", {2, 1}},   {"arcade-blue-2", {2, 2}}, {"arcade-purple-1", {1, 1}},
        {"arcade-purple-2", {1, 2}}, {"arcade-red-1", {4, 1}},  {"arcade-red-2", {4, 2}},
        {"arcade-yellow-1", {5, 1}}};
    for (const auto& [name, cv] : zombieVariants) {
        const int c = cv.first, v = cv.second;
        add(name, 40, 40, [c, v](cairo_t* cr) { drawZombie(cr, c, v); });
    }
    add("multi-color", 40, 40, [](cairo_t* cr) { drawBlend(cr, 0, false); });
    add("clockwise-nam", 12, 48, [](cairo_t* cr) { drawClockHand(cr, 16, {0.9, 0.9, 0.95, 1}); });
    add("freeze-time-effect", 64, 64, drawFreezeEffectFrame);
    add("lightning", 48, 128, drawLightningFrame);
    add("score-bar", 200, 32, [](cairo_t* cr) { drawScoreBar(cr, 200, 32); });
    add("score-progress-bar", 180, 14, [](cairo_t* cr) { drawProgressFill(cr, 180, 14); });
    return s;
}

}  // namespace assetgen
