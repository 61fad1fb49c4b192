// The board pieces: blob monsters, bones, flasks and zombie heads in five colours, each colour with
// its own silhouette, and the special pieces.
#include <cmath>

#include "art.h"

namespace assetgen {

namespace {

// Every piece here is drawn in a fixed 40 x 40 unit frame with its middle at (20, 20). Size and
// place on a sheet come from the caller's transform.
constexpr double kC = 20;    // frame centre
constexpr double kR = 16;    // silhouette radius
// The token silhouettes are stroked at twice this width and then filled, which hides the inner
// half. At radius 15 the round token therefore ends 17.2 units from the centre, leaving 2.8 to the
// frame's edge.
constexpr double kLw = 2.2;  // outline width

const Rgba kWhite{1, 1, 1, 1};
const Rgba kIvory{0.97, 0.94, 0.84, 1};

// lookX and lookY shift the pupil by fractions of r. The pupil's radius is half of r, so it stays
// inside the white while the shift is at most 0.5 r long; the default moves it about 0.42 r. Start
// with no open path, because cairo_arc joins a current point to the arc with a line.
void eye(cairo_t* cr, double x, double y, double r, double lookX = 0.3, double lookY = 0.3) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    fillSolidStroke(cr, kWhite, kInk, 1.2);
    cairo_arc(cr, x + r * lookX, y + r * lookY, r * 0.5, 0, 2 * M_PI);
    setColor(cr, kInk);
    cairo_fill(cr);
    // The glint sits about 0.28 r up and left of the pupil's centre with radius 0.16 r, so it
    // stays within the pupil, whose radius is 0.5 r.
    cairo_arc(cr, x + r * lookX - r * 0.2, y + r * lookY - r * 0.2, r * 0.16, 0, 2 * M_PI);
    setColor(cr, kWhite);
    cairo_fill(cr);
}

void fang(cairo_t* cr, double x, double y, double s) {
    polygonPath(cr, {{x - s, y}, {x + s, y}, {x, y + s * 1.8}});
    fillSolidStroke(cr, kWhite, kInk, 0.8);
}

// The curve sags to three quarters of its control points' depth, so the lowest point is 0.525 w
// below cy, about 2.4 units for a w of 4.5.
void smile(cairo_t* cr, double cx, double cy, double w) {
    cairo_move_to(cr, cx - w, cy);
    cairo_curve_to(cr, cx - w * 0.5, cy + w * 0.7, cx + w * 0.5, cy + w * 0.7, cx + w, cy);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Sheen highlight on the upper left of a piece.
void sheen(cairo_t* cr, double x, double y, double rx, double ry) {
    // The scale turns a unit circle into an rx by ry ellipse. cairo transforms points as they are
    // added and the path is not part of the saved state, so restoring here drops the scale but
    // keeps the ellipse for the fill.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, {1, 1, 1, 0.45});
    cairo_fill(cr);
}

// Face anchor per silhouette: the triangle and the star carry their face lower.
double faceY(int colour) {
    // Eyes, scar and mouth are all placed relative to this height, so changing it moves a whole
    // face together.
    return colour == 3 ? 24 : colour == 5 ? 21.5 : 20;
}

}  // namespace

// Only adds the outline to the current path; the caller strokes, fills or clips it. Any colour
// outside 1 to 4 gives the star. The shapes scale r by different factors, so r is a nominal size
// and not a strict bound.
void silhouettePath(cairo_t* cr, int colour, double cx, double cy, double r) {
    switch (colour) {
        case 1:
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
            break;
        case 2:
            // A side of 1.8 r with these rounded corners covers about 3.13 r squared, almost the
            // same area as the circle's 3.14.
            roundedRect(cr, cx - r * 0.9, cy - r * 0.9, r * 1.8, r * 1.8, r * 0.35);
            break;
        case 3: {
            // A triangle with softened corners.
            const double top = cy - r * 1.05, bot = cy + r * 0.85, hw = r * 1.12;
            // With r = 15 around (20, 20), top is 4.25 and bot is 32.75. The tip's control points
            // lie at 3.5, but the curve only climbs to about 4.6, because a curve does not reach
            // its control points.
            cairo_move_to(cr, cx - hw * 0.2, top + r * 0.25);
            cairo_curve_to(cr, cx - 0.05 * r, top - 0.05 * r, cx + 0.05 * r, top - 0.05 * r,
                           cx + hw * 0.2, top + r * 0.25);
            cairo_line_to(cr, cx + hw - r * 0.1, bot - r * 0.25);
            cairo_curve_to(cr, cx + hw + 0.05 * r, bot, cx + hw - r * 0.1, bot, cx + hw - r * 0.3,
                           bot);
            cairo_line_to(cr, cx - hw + r * 0.3, bot);
            cairo_curve_to(cr, cx - hw + r * 0.1, bot, cx - hw - 0.05 * r, bot, cx - hw + r * 0.1,
                           bot - r * 0.25);
            // Closing the path draws the left side, from the lower left corner up to where the
            // rounded tip began.
            cairo_close_path(cr);
            break;
        }
        case 4: {
            // For r = 15 this is 16.8, so the diamond is 33.6 tall and about 30.9 wide. With a 2.2
            // outline its upper and lower points stay one unit inside the 40-unit frame.
            const double k = r * 1.12;
            cairo_move_to(cr, cx, cy - k);
            cairo_line_to(cr, cx + k * 0.92, cy);
            cairo_line_to(cr, cx, cy + k);
            cairo_line_to(cr, cx - k * 0.92, cy);
            cairo_close_path(cr);
            break;
        }
        default:
            // A star with one point up reaches its full radius above the centre but only about
            // 0.81 of it below. Moving the centre down by 0.08 r evens this out: about 1.04 r
            // above cy and 0.99 r below.
            starPath(cr, cx, cy + r * 0.08, r * 1.12, r * 0.62, 5, -90);
            break;
    }
}

// The stroke straddles the path, so it is made twice as wide and its inner half is painted over:
// lw 1.6 strokes 3.2 and leaves 1.6 showing. The stroke must keep the path for the fill, which
// then consumes it.
void outlinedFill(cairo_t* cr, Rgba fill, double lw) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, lw * 2);
    setColor(cr, kInk);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
}

// Paints back to front: ink, glossy body, sheen, then the face. Line width, cap, join and colour
// are not restored, so a caller that needs its own settings afterwards must save and restore
// around the call.
void drawMonster(cairo_t* cr, int colour) {
    const Rgba c = pieceColor(colour);
    silhouettePath(cr, colour, kC, kC, kR - 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, kLw * 2);
    setColor(cr, kInk);
    cairo_stroke_preserve(cr);
    // The last argument is 0 because the ink is already down; another outline here would be
    // centred on the edge and eat into the body.
    fillGlossy(cr, c, kC, kC, kR, kInk, 0);
    sheen(cr, 13, 12, 3.5, 2.2);
    // For the triangle this is 24, which puts the mouth at 28.5 and the fang tips at 32.44, just
    // above the body's lower edge at 32.75.
    const double fy = faceY(colour);
    switch (colour) {
        case 1:  // round: two big eyes
            eye(cr, 14.5, fy - 3, 4);
            eye(cr, 25.5, fy - 3, 4);
            break;
        case 2:  // square: one big eye
            eye(cr, 20, fy - 3, 6, 0.1, 0.25);
            break;
        case 3:  // triangle: two small eyes close together
            eye(cr, 16.5, fy - 3, 3.2);
            eye(cr, 23.5, fy - 3, 3.2);
            break;
        case 4:  // diamond: three eyes
            eye(cr, 20, fy - 6.5, 3);
            eye(cr, 14.5, fy - 1, 2.8);
            eye(cr, 25.5, fy - 1, 2.8);
            break;
        default:  // star: two eyes
            eye(cr, 16.5, fy - 2.5, 3.2);
            eye(cr, 23.5, fy - 2.5, 3.2);
            break;
    }
    // With the narrower mouth the line runs about 1.9 below my where the fangs hang. Starting them
    // at my + 1.6, after the smile, tucks their tops into that line.
    const double my = fy + (colour == 4 ? 5 : 4.5);
    smile(cr, 20, my, colour == 2 ? 5.5 : 4.5);
    fang(cr, 17.8, my + 1.6, 1.3);
    fang(cr, 22.2, my + 1.6, 1.3);
}

void drawBone(cairo_t* cr, int colour) {
    const Rgba c = pieceColor(colour);
    silhouettePath(cr, colour, kC, kC, kR - 1);
    cairo_set_line_width(cr, kLw * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kInk);
    cairo_stroke_preserve(cr);
    fillGlossy(cr, shade(c, -0.1), kC, kC, kR, kInk, 0);
    // An ivory bone across the token, tilted, with knobbly ends.
    cairo_save(cr);
    // The triangle is widest near its base, so its bone lies lower and is shorter.
    cairo_translate(cr, kC, colour == 3 ? 23 : kC + 0.5);
    cairo_rotate(cr, -M_PI / 5);
    // Half the bone's length plus a knob and the 1.6 of visible outline is 9.5 + 3.2 + 1.6 = 14.3,
    // which stays within the round token's radius of 15.
    const double len = colour == 3 ? 8 : 9.5, knob = 3.2;
    cairo_new_path(cr);
    cairo_rectangle(cr, -len, -2.1, 2 * len, 4.2);
    for (int sx : {-1, 1}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, sx * len, -2.4, knob, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, sx * len, 2.4, knob, 0, 2 * M_PI);
    }
    // Shaft and knobs overlap and all run the same way round, so the winding rule fills their
    // union, where even-odd would leave holes. Filling after the stroke also covers the outline
    // pieces that fall inside the bone.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_line_width(cr, 3.2);
    setColor(cr, kInk);
    cairo_stroke_preserve(cr);
    setColor(cr, kIvory);
    cairo_fill(cr);
    cairo_move_to(cr, -len + 1, -0.8);
    cairo_line_to(cr, len - 1, -0.8);
    setColor(cr, {1, 1, 1, 0.9});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

namespace {

// The glass body of a flask for each silhouette, plus its neck.
void flaskPath(cairo_t* cr, int colour) {
    switch (colour) {
        case 1:
            cairo_new_sub_path(cr);
            cairo_arc(cr, 20, 24, 12, 0, 2 * M_PI);
            break;
        case 2:
            roundedRect(cr, 8.5, 13, 23, 22, 4);
            break;
        case 3:
            polygonPath(cr, {{16.5, 12}, {23.5, 12}, {33, 34}, {7, 34}});
            break;
        case 4:
            polygonPath(cr, {{20, 10}, {32, 23}, {20, 36}, {8, 23}});
            break;
        default:
            starPath(cr, 20, 24, 13, 7, 5, -90);
            break;
    }
    cairo_new_sub_path(cr);
    // The neck ends at y = 15, below the top of each body (10 to 13), so the two parts overlap and
    // read as one vessel.
    cairo_rectangle(cr, 16.5, 5, 7, 10);
}

}  // namespace

void drawFlask(cairo_t* cr, int colour) {
    const Rgba c = pieceColor(colour);
    // Needed for both the fill and the clip below, since neck and body overlap. The rule stays set
    // on the context after this function.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    flaskPath(cr, colour);
    outlinedFill(cr, {0.80, 0.92, 0.95, 0.95}, 1.6);
    // Liquid: the lower part of the body, with a wavy surface.
    cairo_save(cr);
    // The path is built again because the fill in outlinedFill consumed it. As a clip it lets the
    // liquid be a plain block across the whole frame, cut to the glass.
    flaskPath(cr, colour);
    cairo_clip(cr);
    const double level = colour == 4 ? 19 : 20;
    cairo_move_to(cr, 0, level);
    cairo_curve_to(cr, 10, level - 3, 18, level + 3, 40, level - 1);
    cairo_line_to(cr, 40, 40);
    cairo_line_to(cr, 0, 40);
    cairo_close_path(cr);
    fillStroke(cr, shade(c, 0.15), shade(c, -0.35), level, 36, kInk, 0);
    // Bubbles.
    for (auto [bx, by, br] : {std::tuple{16.0, 28.0, 1.8}, {23.0, 25.0, 1.2}, {21.0, 31.0, 1.0}}) {
        cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
        setColor(cr, {1, 1, 1, 0.7});
        cairo_fill(cr);
    }
    // Ends the clip before the cork is drawn; the cork starts at y = 2.5, above the neck's top at
    // 5, and would otherwise be cut off.
    cairo_restore(cr);
    // Glass glint and cork.
    cairo_move_to(cr, 12.5, 20);
    cairo_curve_to(cr, 11.5, 23, 11.5, 26, 12.5, 29);
    setColor(cr, {1, 1, 1, 0.85});
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    roundedRect(cr, 15.5, 2.5, 9, 5, 1.5);
    fillSolidStroke(cr, {0.62, 0.42, 0.22, 1}, kInk, 1.4);
}

// Variant 1 closes the right eye and variant 2 adds a tongue; any other value gives the plain face
// with the crossed eye, which variant 2 keeps too.
void drawZombie(cairo_t* cr, int colour, int variant) {
    // Zombie skin is the piece colour dulled towards grey-green.
    const Rgba base = pieceColor(colour);
    // For channels between 0 and 1 the results stay in range without clamping: red 0.20 to 0.92,
    // green 0.26 to 0.98, blue 0.14 to 0.86.
    const Rgba skin{base.r * 0.72 + 0.2, base.g * 0.72 + 0.26, base.b * 0.72 + 0.14, 1};
    silhouettePath(cr, colour, kC, kC, kR - 1);
    cairo_set_line_width(cr, kLw * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kInk);
    cairo_stroke_preserve(cr);
    fillGlossy(cr, skin, kC, kC, kR, kInk, 0);
    const double fy = faceY(colour);
    // Hair tuft or bolts.
    if (colour == 2) {
        // The bolts cover x from 0.5 to 4.5 and from 35.5 to 39.5, just overlapping the square's
        // outline, which ends 15.7 from the centre.
        for (int sx : {-1, 1}) {
            // Dark iron: light bolts at the piece's edge vanished into the light grey tile.
            cairo_rectangle(cr, 20 + sx * 17.5 - 2, fy + 1, 4, 4);
            fillSolidStroke(cr, {0.4, 0.4, 0.46, 1}, kInk, 1.4);
        }
        cairo_rectangle(cr, 5.6, 5.6, 28.8, 4.5);
        setColor(cr, withAlpha(kInk, 0.85));
        cairo_fill(cr);
    }
    // Stitched scar across the forehead.
    const double sy = fy - 9;
    cairo_move_to(cr, 13, sy + 1);
    cairo_line_to(cr, 26, sy - 1);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        // The scar rises 2 units over 13, about 0.52 for each 3.4 step, so lifting each stitch by
        // 0.5 keeps it on the line.
        const double x = 14.5 + i * 3.4, y = sy + 1 - i * 0.5;
        cairo_move_to(cr, x, y - 1.6);
        cairo_line_to(cr, x, y + 1.6);
    }
    cairo_stroke(cr);
    // Eyes: one round and staring, one a cross (or closed for a variant).
    eye(cr, 15, fy - 1.5, 3.6, 0.0, 0.0);
    if (variant == 1) {
        cairo_move_to(cr, 22, fy - 1.5);
        cairo_line_to(cr, 28, fy - 1.5);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    } else {
        cairo_set_line_width(cr, 1.8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 22.5, fy - 4);
        cairo_line_to(cr, 27.5, fy + 1);
        cairo_move_to(cr, 27.5, fy - 4);
        cairo_line_to(cr, 22.5, fy + 1);
        cairo_stroke(cr);
    }
    // Mouth with a row of teeth.
    const double my = fy + 5;
    roundedRect(cr, 14, my, 12, 5.2, 1.5);
    fillSolidStroke(cr, {0.25, 0.05, 0.08, 1}, kInk, 1.2);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, 15 + i * 2.6, my + 0.6, 1.9, 2);
        setColor(cr, kIvory);
        cairo_fill(cr);
    }
    if (variant == 2) {  // tongue out
        // With y pointing down, the arc from 0 to pi is the lower half of the circle, so the
        // tongue hangs from the mouth.
        cairo_arc(cr, 22, my + 5.5, 2.2, 0, M_PI);
        fillSolidStroke(cr, {0.9, 0.35, 0.45, 1}, kInk, 1);
    }
}

namespace {

// Arcade specials sit on a mossy tombstone plate.
void arcadePlate(cairo_t* cr) {
    cairo_move_to(cr, 5, 37);
    cairo_line_to(cr, 5, 14);
    cairo_curve_to(cr, 5, 2, 35, 2, 35, 14);
    cairo_line_to(cr, 35, 37);
    cairo_close_path(cr);
    cairo_set_line_width(cr, kLw * 2);
    setColor(cr, kInk);
    cairo_stroke_preserve(cr);
    fillStroke(cr, {0.55, 0.62, 0.50, 1}, {0.28, 0.34, 0.26, 1}, 4, 37, kInk, 0);
    cairo_move_to(cr, 7, 34);
    cairo_curve_to(cr, 12, 30, 16, 36, 20, 33);
    cairo_curve_to(cr, 25, 30, 29, 36, 33, 33);
    cairo_line_to(cr, 33, 36);
    cairo_line_to(cr, 7, 36);
    cairo_close_path(cr);
    setColor(cr, {0.35, 0.65, 0.2, 0.9});
    cairo_fill(cr);
}

// Saves the context in both modes, so each caller must end with one cairo_restore. With arcade
// set, the plate is painted at full size first and only the drawing after it is shrunk.
void beginSpecial(cairo_t* cr, bool arcade) {
    cairo_save(cr);
    if (arcade) {
        arcadePlate(cr);
        // Together these scale by 0.82 about (20, 20) and move the result down one unit: a point
        // at y = 5 lands at 21 - 0.82 * 15 = 8.7. Line widths shrink as well.
        cairo_translate(cr, 20, 21);
        cairo_scale(cr, 0.82, 0.82);
        cairo_translate(cr, -20, -20);
    }
}

}  // namespace

void drawBomb(cairo_t* cr, bool arcade) {
    beginSpecial(cr, arcade);
    // Fuse.
    cairo_move_to(cr, 26, 11);
    cairo_curve_to(cr, 28, 5, 32, 6, 33, 4);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Keeping the path lets the same curve be stroked again, narrower, which leaves 0.95 of ink on
    // each side of the cord.
    cairo_stroke_preserve(cr);
    setColor(cr, {0.85, 0.7, 0.45, 1});
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_arc(cr, 18.5, 23, 13, 0, 2 * M_PI);
    fillGlossy(cr, {0.25, 0.22, 0.32, 1}, 18.5, 23, 13, kInk, kLw);
    // Drawn after the fuse and the ball so that it hides the fuse's lower end and overlaps the
    // ball's rim.
    roundedRect(cr, 21, 8.5, 8, 5, 1.2);
    fillSolidStroke(cr, {0.55, 0.55, 0.6, 1}, kInk, 1.4);
    // Skull mark.
    cairo_arc(cr, 18.5, 22, 4.8, 0, 2 * M_PI);
    setColor(cr, kIvory);
    cairo_fill(cr);
    cairo_rectangle(cr, 16, 25, 5, 3);
    cairo_fill(cr);
    setColor(cr, kInk);
    cairo_arc(cr, 16.8, 21.8, 1.4, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 20.2, 21.8, 1.4, 0, 2 * M_PI);
    cairo_fill(cr);
    // Spark.
    starPath(cr, 33.5, 4.5, 4.5, 1.8, 6, 0);
    fillSolidStroke(cr, {1, 0.85, 0.2, 1}, {0.9, 0.3, 0.05, 1}, 0.8);
    cairo_restore(cr);
}

void drawSeeker(cairo_t* cr, bool arcade) {
    beginSpecial(cr, arcade);
    // Four arrowheads flying outwards.
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 20, 20);
        // Each head is defined pointing right and turned to a diagonal, leaving the axes to the
        // crosshair's arms.
        cairo_rotate(cr, M_PI / 4 + i * M_PI / 2);
        polygonPath(cr, {{18, 0}, {11, -5}, {12.5, 0}, {11, 5}});
        fillSolidStroke(cr, {1, 0.75, 0.2, 1}, kInk, 1.2);
        cairo_restore(cr);
    }
    cairo_arc(cr, 20, 20, 11.5, 0, 2 * M_PI);
    fillGlossy(cr, {0.45, 0.2, 0.6, 1}, 20, 20, 11.5, kInk, kLw);
    // The crosshair.
    cairo_arc(cr, 20, 20, 6.5, 0, 2 * M_PI);
    setColor(cr, {0.6, 1, 0.4, 1});
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 2;
        cairo_move_to(cr, 20 + std::cos(a) * 3.5, 20 + std::sin(a) * 3.5);
        cairo_line_to(cr, 20 + std::cos(a) * 10, 20 + std::sin(a) * 10);
    }
    cairo_stroke(cr);
    cairo_arc(cr, 20, 20, 1.6, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawCrossDestroyer(cairo_t* cr, bool arcade) {
    beginSpecial(cr, arcade);
    // Six arrows along the six lines through the cell.
    const double angles[] = {-90, 90, -30, 30, 150, 210};
    for (double a : angles) {
        cairo_save(cr);
        cairo_translate(cr, 20, 20);
        cairo_rotate(cr, a * M_PI / 180);
        // The shaft starts 4 units out, where the disc of radius 8 painted afterwards covers its
        // inner end.
        polygonPath(cr, {{4, -2.2}, {12, -2.2}, {12, -5}, {18.5, 0}, {12, 5}, {12, 2.2}, {4, 2.2}});
        fillSolidStroke(cr, {1, 0.55, 0.1, 1}, kInk, 1.3);
        cairo_restore(cr);
    }
    cairo_arc(cr, 20, 20, 8, 0, 2 * M_PI);
    fillGlossy(cr, {0.95, 0.3, 0.1, 1}, 20, 20, 8, kInk, kLw);
    starPath(cr, 20, 20, 5, 2.2, 6, -90);
    setColor(cr, {1, 0.95, 0.5, 1});
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawSnowflake(cairo_t* cr, double cx, double cy, double r, Rgba c, double lw) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // All arms are laid down in ink before any colour, so one arm's edge never crosses another's
    // coloured core. The wider first pass leaves 0.8 of ink on each side.
    for (int pass = 0; pass < 2; ++pass) {
        setColor(cr, pass == 0 ? withAlpha(kInk, c.a) : c);
        cairo_set_line_width(cr, pass == 0 ? lw + 1.6 : lw);
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3 - M_PI / 2;
            const double dx = std::cos(a), dy = std::sin(a);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + dx * r, cy + dy * r);
            for (double t : {0.55}) {
                // Side twigs leave the arm at 0.55 of its length. For r = 8.5 that is about 4.7
                // out, and the twigs, about 3 long, end short of the arm's tip.
                const double bx = cx + dx * r * t, by = cy + dy * r * t;
                for (int s : {-1, 1}) {
                    const double b = a + s * M_PI / 4;
                    cairo_move_to(cr, bx, by);
                    cairo_line_to(cr, bx + std::cos(b) * r * 0.35, by + std::sin(b) * r * 0.35);
                }
            }
        }
        // One stroke for the whole pass keeps a translucent colour even where lines meet; separate
        // strokes would build up there.
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawFreezeTime(cairo_t* cr, bool arcade) {
    beginSpecial(cr, arcade);
    cairo_arc(cr, 20, 20, 15, 0, 2 * M_PI);
    fillGlossy(cr, {0.55, 0.85, 1.0, 1}, 20, 20, 15, kInk, kLw);
    cairo_arc(cr, 20, 20, 11.5, 0, 2 * M_PI);
    setColor(cr, {0.92, 0.98, 1, 1});
    cairo_fill(cr);
    // Clock ticks.
    setColor(cr, {0.2, 0.35, 0.55, 1});
    cairo_set_line_width(cr, 1.4);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        // Every third tick starts further in, marking the quarters.
        const double r0 = i % 3 == 0 ? 8.5 : 9.8;
        cairo_move_to(cr, 20 + std::cos(a) * r0, 20 + std::sin(a) * r0);
        cairo_line_to(cr, 20 + std::cos(a) * 11, 20 + std::sin(a) * 11);
    }
    cairo_stroke(cr);
    drawSnowflake(cr, 20, 20, 8.5, {0.3, 0.7, 1.0, 1}, 1.8);
    // Hands frozen at ten to two.
    setColor(cr, kInk);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 20, 20);
    cairo_line_to(cr, 15, 15.5);
    cairo_move_to(cr, 20, 20);
    cairo_line_to(cr, 25.5, 13.5);
    cairo_stroke(cr);
    cairo_arc(cr, 20, 20, 1.6, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A colour above 0 gives a swirl in shades of that piece colour with its silhouette in the middle;
// 0 or less gives the multicoloured swirl with a plain white disc.
void drawBlend(cairo_t* cr, int colour, bool arcade) {
    beginSpecial(cr, arcade);
    cairo_arc(cr, 20, 20, 15, 0, 2 * M_PI);
    cairo_set_line_width(cr, kLw * 2);
    setColor(cr, kInk);
    cairo_stroke_preserve(cr);
    const Rgba c = colour > 0 ? pieceColor(colour) : Rgba{0.9, 0.9, 0.9, 1};
    setColor(cr, shade(c, -0.35));
    cairo_fill(cr);
    // Spiral arms.
    cairo_save(cr);
    // The arms reach about 18.9 units from the centre, so they are clipped to the disc of radius
    // 15. The restore after the loop lifts only this clip; the last one matches beginSpecial.
    cairo_arc(cr, 20, 20, 15, 0, 2 * M_PI);
    cairo_clip(cr);
    // The multicoloured swirl takes pieceColor(1) to pieceColor(arms), so this count is tied to
    // the five piece colours.
    const int arms = 5;
    for (int i = 0; i < arms; ++i) {
        const Rgba arm = colour > 0 ? (i % 2 == 0 ? shade(c, 0.35) : c) : pieceColor(i + 1);
        cairo_save(cr);
        cairo_translate(cr, 20, 20);
        cairo_rotate(cr, i * 2 * M_PI / arms);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 6, -2, 12, 2, 16, 10);
        cairo_curve_to(cr, 9, 6, 4, 5, 0, 0);
        cairo_close_path(cr);
        setColor(cr, arm);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    // The colour's silhouette in the eye of the swirl.
    if (colour > 0) {
        silhouettePath(cr, colour, 20, 20, 5.5);
        fillSolidStroke(cr, kWhite, kInk, 1.4);
    } else {
        cairo_arc(cr, 20, 20, 4.5, 0, 2 * M_PI);
        fillSolidStroke(cr, kWhite, kInk, 1.4);
    }
    sheen(cr, 14, 12, 3.5, 2);
    cairo_restore(cr);
}

}  // namespace assetgen
