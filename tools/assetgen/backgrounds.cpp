// Full pictures: the gameplay and menu backgrounds, the menu art, the splash and the tutorial
// pointers.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "generate.h"

namespace assetgen {

namespace {

struct SkyStyle {
    Rgba top, horizon;
    double topAlpha, horizonAlpha;
};

void sky(cairo_t* cr, double w, double h, double horizonY, const SkyStyle& s) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, horizonY);
    cairo_pattern_add_color_stop_rgba(p, 0, s.top.r, s.top.g, s.top.b, s.topAlpha);
    cairo_pattern_add_color_stop_rgba(p, 1, s.horizon.r, s.horizon.g, s.horizon.b, s.horizonAlpha);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void stars(cairo_t* cr, Rng& rng, double w, double h, int n) {
    for (int i = 0; i < n; ++i) {
        const double x = rng.uniform(0, w), y = rng.uniform(0, h);
        const double r = rng.uniform(0.3, 1.1), a = rng.uniform(0.4, 1);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        setColor(cr, {1, 1, 0.9, a});
        cairo_fill(cr);
    }
}

void moon(cairo_t* cr, double cx, double cy, double r, double phase, Rgba shadow,
          double glowScale = 3) {
    softGlow(cr, cx, cy, r * glowScale, {1, 0.95, 0.75, 0.35});
    // Drawn apart and then laid over the sky, so that the dark side can take the sky's own
    // translucency instead of standing out as a solid disc.
    cairo_push_group(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.99, 0.9);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.85, 0.6);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    for (auto [dx, dy, rr] : {std::tuple{-0.3, -0.2, 0.22}, {0.25, 0.3, 0.15}, {0.1, -0.45, 0.1}}) {
        cairo_arc(cr, cx + dx * r, cy + dy * r, rr * r, 0, 2 * M_PI);
        setColor(cr, {0.85, 0.75, 0.55, 0.5});
        cairo_fill(cr);
    }
    if (phase > 0) {  // a crescent: the dark side in the colour of the sky around it
        cairo_arc(cr, cx + r * phase, cy - r * 0.15, r * 0.95, 0, 2 * M_PI);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        setColor(cr, shadow);
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void cloudBand(cairo_t* cr, Rng& rng, double w, double y, double thick, Rgba c) {
    // Soft, overlapping puffs whose edges fade out, so the band reads as drifting mist.
    for (double x = -20; x < w + 20; x += rng.uniform(18, 34)) {
        const double rx = rng.uniform(26, 46), ry = thick * rng.uniform(0.8, 1.3);
        cairo_save(cr);
        cairo_translate(cr, x, y + rng.uniform(-thick * 0.3, thick * 0.3));
        cairo_scale(cr, rx, ry);
        cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
        cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, c.a * 0.7);
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
}

// Rolling hills from the left edge to the right edge, filled down to `bottom`.
void hills(cairo_t* cr, Rng& rng, double w, double y, double amp, double bottom, Rgba c) {
    cairo_move_to(cr, 0, bottom);
    double px = 0, py = y + rng.uniform(-amp, amp);
    cairo_line_to(cr, px, py);
    while (px < w) {
        const double nx = px + rng.uniform(50, 110), ny = y + rng.uniform(-amp, amp);
        cairo_curve_to(cr, px + (nx - px) * 0.5, py, px + (nx - px) * 0.5, ny, nx, ny);
        px = nx;
        py = ny;
    }
    cairo_line_to(cr, px, bottom);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
}

void branch(cairo_t* cr, Rng& rng, double x, double y, double ang, double len, double width,
            int depth) {
    const double x1 = x + std::cos(ang) * len, y1 = y + std::sin(ang) * len;
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + std::cos(ang + 0.3) * len * 0.5, y + std::sin(ang + 0.3) * len * 0.5,
                   x1 - std::cos(ang - 0.3) * len * 0.3, y1 - std::sin(ang - 0.3) * len * 0.3, x1,
                   y1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    if (depth == 0) return;
    const int n = 2 + static_cast<int>(rng.next() % 2);
    for (int i = 0; i < n; ++i) {
        const double a = ang + rng.uniform(-0.9, 0.9);
        branch(cr, rng, x1, y1, a, len * rng.uniform(0.55, 0.75), width * 0.62, depth - 1);
    }
}

void deadTree(cairo_t* cr, Rng& rng, double x, double groundY, double height, Rgba c) {
    // A tapering, slightly bent trunk; the branches start as thick as its top.
    setColor(cr, c);
    const double top = groundY - height * 0.5, lean = rng.uniform(-0.06, 0.06) * height;
    cairo_move_to(cr, x - height * 0.09, groundY + 2);
    cairo_curve_to(cr, x - height * 0.03, groundY - height * 0.15, x - height * 0.05 + lean,
                   top + height * 0.2, x - height * 0.025 + lean, top);
    cairo_line_to(cr, x + height * 0.025 + lean, top);
    cairo_curve_to(cr, x + height * 0.04 + lean, top + height * 0.2, x + height * 0.03,
                   groundY - height * 0.15, x + height * 0.09, groundY + 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    branch(cr, rng, x + lean, top + 2, -M_PI / 2 + rng.uniform(-0.2, 0.2), height * 0.3,
           height * 0.05, 4);
    branch(cr, rng, x + lean * 0.6, top + height * 0.15, -M_PI / 2 - 0.9, height * 0.22,
           height * 0.035, 3);
}

void grave(cairo_t* cr, double x, double groundY, double s, int kind, Rgba c, Rgba edge) {
    cairo_save(cr);
    cairo_translate(cr, x, groundY);
    cairo_rotate(cr, (kind % 3 - 1) * 0.06);
    switch (kind % 3) {
        case 0:  // rounded headstone
            cairo_move_to(cr, -s * 0.5, 2);
            cairo_line_to(cr, -s * 0.5, -s * 0.8);
            cairo_arc(cr, 0, -s * 0.8, s * 0.5, M_PI, 2 * M_PI);
            cairo_line_to(cr, s * 0.5, 2);
            cairo_close_path(cr);
            break;
        case 1:  // cross
            cairo_rectangle(cr, -s * 0.12, -s * 1.3, s * 0.24, s * 1.3 + 2);
            cairo_rectangle(cr, -s * 0.42, -s * 1.0, s * 0.84, s * 0.22);
            break;
        default:  // slab with a pointed top
            polygonPath(cr, {{-s * 0.4, 2},
                             {-s * 0.4, -s * 0.9},
                             {0, -s * 1.2},
                             {s * 0.4, -s * 0.9},
                             {s * 0.4, 2}});
            break;
    }
    setColor(cr, c);
    cairo_fill_preserve(cr);
    setColor(cr, edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void fence(cairo_t* cr, double x0, double x1, double groundY, double h, Rgba c) {
    setColor(cr, c);
    for (double x = x0; x < x1; x += 9) {
        cairo_rectangle(cr, x - 1.2, groundY - h, 2.4, h);
        polygonPath(cr, {{x - 2.5, groundY - h}, {x, groundY - h - 5}, {x + 2.5, groundY - h}});
    }
    cairo_rectangle(cr, x0 - 2, groundY - h * 0.8, x1 - x0, 2);
    cairo_rectangle(cr, x0 - 2, groundY - h * 0.3, x1 - x0, 2);
    cairo_fill(cr);
}

void church(cairo_t* cr, double x, double groundY, double s, Rgba c) {
    setColor(cr, c);
    cairo_rectangle(cr, x - s, groundY - s, s * 2, s + 2);
    polygonPath(cr,
                {{x - s * 1.15, groundY - s}, {x, groundY - s * 1.7}, {x + s * 1.15, groundY - s}});
    cairo_rectangle(cr, x + s * 0.5, groundY - s * 2.2, s * 0.6, s * 1.3);
    polygonPath(cr, {{x + s * 0.4, groundY - s * 2.2},
                     {x + s * 0.8, groundY - s * 3},
                     {x + s * 1.2, groundY - s * 2.2}});
    cairo_fill(cr);
    // Lit windows.
    setColor(cr, {1, 0.8, 0.3, 0.9});
    for (double wx : {-0.55, 0.05}) {
        cairo_move_to(cr, x + wx * s, groundY - s * 0.25);
        cairo_line_to(cr, x + wx * s, groundY - s * 0.55);
        cairo_arc(cr, x + wx * s + s * 0.12, groundY - s * 0.55, s * 0.12, M_PI, 2 * M_PI);
        cairo_line_to(cr, x + wx * s + s * 0.24, groundY - s * 0.25);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_arc(cr, x + s * 0.8, groundY - s * 1.8, s * 0.12, 0, 2 * M_PI);
    cairo_fill(cr);
}

const SkyStyle kSkies[] = {
    {{0.10, 0.04, 0.22}, {0.35, 0.18, 0.45}, 0.4, 0.85},
    {{0.03, 0.06, 0.20}, {0.15, 0.30, 0.45}, 0.4, 0.85},
    {{0.02, 0.12, 0.14}, {0.20, 0.40, 0.35}, 0.4, 0.85},
    {{0.16, 0.03, 0.10}, {0.50, 0.20, 0.22}, 0.4, 0.85},
};

// Where a gameplay picture is seen, in its own pixels. The game shows it at scale 1.1 (a pixel
// is 1.1 units), either at the top of the screen with its first 57 rows above the screen's edge,
// or, on tall screens, also at the bottom, where the board stands in front of its rows 60 to
// 114. The moon must be whole in the first case and hidden in the second, so that a screen shows
// one: it lies in those rows and inside one column of the board, whose cells cover a strip 24
// units wide from top to bottom (the flat top and bottom of each hexagon and its outline). At the
// top it must also stay below the HUD's row of texts (the level and the score, down to about 43
// units from the screen's edge) and beside the mode's title in the middle.
constexpr double kPixelUnits = 1.1;
constexpr double kMoonRadius = 8;
struct MoonPlace {
    double x;    // a board column's centre, units right of the screen's centre, halfway
                 // between the tall layout's and the standard one's, one unit further left
    double row;  // within one cell, clear of the hairline gaps between a column's stacked
                 // cells, on every tall screen but the 640-unit-high one, where no row under
                 // the HUD's texts clears them all (odd and even columns stand half a cell apart)
};
// Board columns 1 and 5, the outer ones of the two sides: the middle columns lie behind the mode
// title and the rows above these behind the level and the score.
constexpr MoonPlace kMoonPlaces[] = {{-82, 106.5}, {84, 105}, {84, 106.5}, {-82, 105}};
// The edges fade out so that the picture melts into the colour gradient behind it. The top fade
// stays within the rows above the screen when the picture is at the top; the side fades within
// the columns beyond the widest screen, so they show only while a picture slides.
constexpr double kFadeTopRows = 56, kFadeBottomRows = 48, kFadeSideColumns = 10;

// Multiplies the picture's opacity by a smooth ramp from 0 at each edge to 1 at the fade's
// length from it.
void fadeEdges(cairo_t* cr, double w, double h, double top, double bottom, double side) {
    auto ramp = [](cairo_pattern_t* p, double from, double to) {
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0})
            cairo_pattern_add_color_stop_rgba(p, from + (to - from) * t, 0, 0, 0,
                                              t * t * (3 - 2 * t));
    };
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_pattern_t* v = cairo_pattern_create_linear(0, 0, 0, h);
    ramp(v, 0, top / h);
    ramp(v, 1, 1 - bottom / h);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
    cairo_pattern_t* u = cairo_pattern_create_linear(0, 0, w, 0);
    ramp(u, 0, side / w);
    ramp(u, 1, 1 - side / w);
    cairo_set_source(cr, u);
    cairo_paint(cr);
    cairo_pattern_destroy(u);
    cairo_restore(cr);
}

// Gameplay picture n (1..8): sky, moon, hills and a graveyard, different for every n.
void drawGameplayBackground(cairo_t* cr, int n) {
    const double w = 384, h = 256;
    Rng rng(100 + n);
    const SkyStyle& s = kSkies[(n - 1) % 4];
    const double horizon = h * 0.75;
    sky(cr, w, h, horizon, s);
    stars(cr, rng, w, h * 0.6, 70);
    const MoonPlace& place = kMoonPlaces[(n * 3) % 4];
    const double r = kMoonRadius, my = place.row, mx = w / 2 + place.x / kPixelUnits;
    const double k = my / horizon;
    auto mix = [k](double a, double b) { return a + (b - a) * k; };
    const Rgba shadow{mix(s.top.r, s.horizon.r), mix(s.top.g, s.horizon.g),
                      mix(s.top.b, s.horizon.b), mix(s.topAlpha, s.horizonAlpha)};
    moon(cr, mx, my, r, (n % 4 == 1) ? 0 : 0.45 + 0.1 * (n % 3), shadow, 1.8);
    cloudBand(cr, rng, w, my + 20, 6, withAlpha(shade(s.top, 0.15), 0.55));
    if (n % 2 == 0) {
        for (int i = 0; i < 3; ++i)
            drawBat(cr, rng.uniform(40, 340), rng.uniform(70, 150), rng.uniform(7, 12),
                    {0.05, 0.02, 0.08, 0.95});
    }
    hills(cr, rng, w, 175, 12, h, shade(s.horizon, -0.55));
    if (n % 3 == 0) church(cr, 80 + (n * 53) % 220, 178, 22, {0.07, 0.05, 0.1, 1});
    hills(cr, rng, w, 205, 8, h, {0.06, 0.04, 0.09, 1});
    Rgba ground{0.04, 0.03, 0.06, 1};
    deadTree(cr, rng, (n % 2) ? 40 : 340, 212, 110, ground);
    if (n % 4 == 2) deadTree(cr, rng, 200, 210, 70, ground);
    if (n % 2) fence(cr, 230, 330, 214, 18, ground);
    for (int i = 0; i < 7; ++i) {
        const double gx = 30 + i * 52 + rng.uniform(-10, 10);
        grave(cr, gx, 224 + rng.uniform(-4, 6), rng.uniform(12, 18), static_cast<int>(rng.next()),
              {0.13, 0.12, 0.17, 1}, {0.3, 0.28, 0.36, 1});
    }
    cairo_rectangle(cr, 0, 230, w, h - 230);
    setColor(cr, ground);
    cairo_fill(cr);
    // Mist along the ground.
    cloudBand(cr, rng, w, 232, 5, {0.7, 0.75, 0.9, 0.12});
    fadeEdges(cr, w, h, kFadeTopRows, kFadeBottomRows, kFadeSideColumns);
}

// Menu picture n (1..4): drawn at 400 x 712 but shown at the shape of the content area (down
// to 384 x 512), so it holds only things that stretch well: sky, a moon glow behind clouds,
// horizontal cloud bands and silhouettes along the bottom.
void drawMenuBackground(cairo_t* cr, int n) {
    const double w = 400, h = 712;
    Rng rng(200 + n);
    const SkyStyle& s = kSkies[(n - 1) % 4];
    sky(cr, w, h, h * 0.85, {s.top, s.horizon, 0.45, 0.9});
    stars(cr, rng, w, h * 0.7, 160);
    const double mx = 90 + n * 55, my = 150 + (n % 2) * 60;
    softGlow(cr, mx, my, 150, {1, 0.95, 0.75, 0.35});
    softGlow(cr, mx, my, 45, {1, 0.97, 0.85, 0.8});
    for (int i = 0; i < 5; ++i)
        cloudBand(cr, rng, w, my - 60 + i * 35 + rng.uniform(-8, 8), 9,
                  withAlpha(shade(s.top, 0.1 + 0.05 * i), 0.5));
    hills(cr, rng, w, 560, 20, h, shade(s.horizon, -0.55));
    hills(cr, rng, w, 610, 14, h, {0.06, 0.04, 0.09, 1});
    for (int i = 0; i < 9; ++i)
        grave(cr, 20 + i * 46 + rng.uniform(-8, 8), 630 + rng.uniform(-6, 6), rng.uniform(12, 18),
              static_cast<int>(rng.next()), {0.1, 0.09, 0.14, 1}, {0.25, 0.23, 0.3, 1});
    cairo_rectangle(cr, 0, 640, w, h - 640);
    setColor(cr, {0.04, 0.03, 0.06, 1});
    cairo_fill(cr);
    cloudBand(cr, rng, w, 640, 8, {0.7, 0.75, 0.9, 0.12});
}

void titleText(cairo_t* cr, double cx, double cy, double size) {
    // The glow is squeezed to end at the picture's top: cut off there, its edge would show as a
    // line across the screen wherever the picture does not start at the screen's top.
    const double glow = size * 3;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, std::min(1.0, cy / glow));
    softGlow(cr, 0, 0, glow, {0.5, 1, 0.3, 0.25});
    cairo_restore(cr);
    drawLabel(cr, "GRIMTRAIL", cx, cy + size * 0.06, size, {0, 0, 0, 0.6}, {0, 0, 0, 0.6},
              size * 0.35);
    drawLabel(cr, "GRIMTRAIL", cx, cy, size, {0.7, 1, 0.35, 1}, kInk, size * 0.22);
    // Slime drips under the letters.
    const double hw = labelWidth("GRIMTRAIL", size) / 2;
    for (int i = 0; i < 5; ++i) {
        const double x = cx - hw * 0.78 + i * hw * 0.39, y = cy + size * 0.3;
        const double len = size * (0.12 + 0.08 * (i % 3)), dw = size * 0.045;
        cairo_new_path(cr);
        roundedRect(cr, x - dw, y - size * 0.05, 2 * dw, len, dw);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y + len - dw * 0.4, dw * 1.35, 0, 2 * M_PI);
        outlinedFill(cr, {0.7, 1, 0.35, 1}, size * 0.03);
    }
    drawLabel(cr, "GRIMTRAIL", cx, cy, size, {0.7, 1, 0.35, 1}, {0.7, 1, 0.35, 1}, 0);
}

// The menu's foreground art, 384 x 512, drawn over the Play button: it must stay clear around
// (192, 334), where the button lies.
void drawMenuArt(cairo_t* cr) {
    const double w = 384, h = 512;
    Rng rng(300);
    titleText(cr, w / 2, 70, 54);
    for (int i = 0; i < 4; ++i)
        drawBat(cr, 60 + i * 85 + rng.uniform(-15, 15), 140 + rng.uniform(-15, 15),
                rng.uniform(9, 14), {0.05, 0.02, 0.08, 1});
    const Rgba ground{0.05, 0.03, 0.07, 1};
    // A gnarled tree on the right and an iron fence on the left.
    deadTree(cr, rng, 345, 450, 260, ground);
    fence(cr, 6, 120, 440, 30, ground);
    // The hill at the foot.
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, 440);
    cairo_curve_to(cr, 90, 415, 170, 445, 240, 430);
    cairo_curve_to(cr, 300, 418, 350, 440, w, 428);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setColor(cr, ground);
    cairo_fill(cr);
    grave(cr, 215, 445, 20, 0, {0.2, 0.19, 0.25, 1}, {0.4, 0.38, 0.46, 1});
    grave(cr, 300, 440, 16, 1, {0.2, 0.19, 0.25, 1}, {0.4, 0.38, 0.46, 1});
    drawPumpkinShape(cr, 355, 470, 44, 36, true);
    drawPumpkinShape(cr, 215, 480, 30, 24, true);
    // Ghostly wisps near the top that frame the title.
    drawGhost(cr, 40, 210, 16, {1, 1, 1, 0.55});
}

void drawSplash(cairo_t* cr) {
    const double w = 360, h = 640;
    Rng rng(400);
    sky(cr, w, h, h * 0.7, {{0.06, 0.02, 0.14}, {0.3, 0.12, 0.4}, 1, 1});
    stars(cr, rng, w, h * 0.6, 140);
    moon(cr, 180, 250, 95, 0, {});
    for (int i = 0; i < 5; ++i)
        drawBat(cr, 90 + i * 45, 220 + (i % 2) * 30 - i * 6, 12 + (i % 3) * 3,
                {0.05, 0.02, 0.08, 1});
    cloudBand(cr, rng, w, 330, 10, {0.25, 0.12, 0.35, 0.7});
    titleText(cr, w / 2, 105, 52);
    hills(cr, rng, w, 430, 14, h, {0.15, 0.07, 0.22, 1});
    deadTree(cr, rng, 40, 470, 200, {0.05, 0.03, 0.07, 1});
    hills(cr, rng, w, 480, 10, h, {0.06, 0.03, 0.08, 1});
    // The cast peeking out of the graveyard.
    const std::pair<int, double> cast[] = {{1, 70}, {3, 140}, {2, 220}, {5, 290}};
    for (const auto& [c, x] : cast) {
        cairo_save(cr);
        cairo_translate(cr, x - 40, 450);
        cairo_scale(cr, 2, 2);
        if (c == 2)
            drawZombie(cr, 3, 0);
        else
            drawMonster(cr, c);
        cairo_restore(cr);
    }
    for (int i = 0; i < 5; ++i)
        grave(cr, 30 + i * 75, 540, 26, i, {0.2, 0.19, 0.25, 1}, {0.45, 0.42, 0.5, 1});
    cairo_rectangle(cr, 0, 540, w, h - 540);
    setColor(cr, {0.05, 0.03, 0.07, 1});
    cairo_fill(cr);
    drawPumpkinShape(cr, 95, 565, 60, 48, true);
    drawPumpkinShape(cr, 270, 575, 48, 40, true);
    // The game cuts the picture's foot off on wide screens: a 3:4 tablet shows only its top
    // 480 units. The label stands in the clear sky under the moon, which every screen shows.
    drawLabel(cr, "Loading...", w / 2, 395, 16, {0.8, 0.75, 0.9, 1}, kInk, 3);
}

void thickArrow(cairo_t* cr, const std::function<void()>& path, double headX, double headY,
                double headAngle) {
    for (int pass = 0; pass < 2; ++pass) {
        path();
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColor(cr, pass == 0 ? kInk : Rgba{1, 1, 1, 0.95});
        cairo_set_line_width(cr, pass == 0 ? 17 : 11);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, headX, headY);
        cairo_rotate(cr, headAngle);
        polygonPath(cr, {{16, 0}, {-8, -15}, {-4, 0}, {-8, 15}});
        cairo_restore(cr);
        if (pass == 0) {
            setColor(cr, kInk);
            cairo_set_line_width(cr, 6);
            cairo_stroke_preserve(cr);
        }
        setColor(cr, {1, 1, 1, 0.95});
        cairo_fill(cr);
    }
}

void drawTutorialArrow1(cairo_t* cr) {
    // Down along the path, bending to the right halfway.
    thickArrow(
        cr,
        [cr] {
            cairo_move_to(cr, 22, 14);
            cairo_curve_to(cr, 30, 80, 60, 95, 90, 110);
            cairo_curve_to(cr, 115, 125, 122, 145, 124, 168);
        },
        124, 172, M_PI / 2);
}

void drawTutorialArrow2(cairo_t* cr) {
    // Right along the top, round the bend, back left along the bottom and up into the middle:
    // the path ends on the centre piece, and a player who stops on the ring is refused.
    thickArrow(
        cr,
        [cr] {
            cairo_move_to(cr, 12, 18);
            cairo_line_to(cr, 55, 18);
            cairo_curve_to(cr, 100, 18, 100, 100, 55, 100);
            cairo_line_to(cr, 34, 100);
            cairo_curve_to(cr, 10, 100, 10, 64, 32, 61);
        },
        38, 60, -0.12);
}

void drawHand(cairo_t* cr) {
    // A gloved hand whose finger tip points to the top left corner.
    cairo_save(cr);
    cairo_translate(cr, 30, 34);
    cairo_rotate(cr, -0.6);
    const Rgba glove{1, 1, 1, 1};
    roundedRect(cr, -5, -32, 10, 30, 5);  // index finger
    outlinedFill(cr, glove, 1.6);
    roundedRect(cr, -13, -8, 28, 30, 9);  // palm and folded fingers
    outlinedFill(cr, glove, 1.6);
    roundedRect(cr, -19, -4, 12, 8, 4);  // thumb
    outlinedFill(cr, glove, 1.6);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 5 + i * 0.5, -4 + i * 7);
        cairo_line_to(cr, 14, -4 + i * 7);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Tap rings at the finger tip.
    for (double r : {5.0, 9.0}) {
        cairo_arc(cr, 8, 8, r, M_PI * 0.9, M_PI * 1.6);
        setColor(cr, {1, 1, 0.6, 0.9});
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
}

}  // namespace

void addBackgroundTasks(const std::filesystem::path& out, std::vector<Task>& tasks) {
    for (int n = 1; n <= 8; ++n)
        tasks.push_back([out, n] {
            writePicture(out / ("images/game/gameplay-background-" + std::to_string(n) + ".png"),
                         384, 256, [n](cairo_t* cr) { drawGameplayBackground(cr, n); });
        });
    for (int n = 1; n <= 4; ++n)
        tasks.push_back([out, n] {
            writePicture(out / ("images/game/background-" + std::to_string(n) + ".png"), 400, 712,
                         [n](cairo_t* cr) { drawMenuBackground(cr, n); });
        });
    tasks.push_back(
        [out] { writePicture(out / "images/menu/menu-bg.png", 384, 512, drawMenuArt); });
    tasks.push_back(
        [out] { writePicture(out / "images/splash/game-splash.jpg", 360, 640, drawSplash); });
    tasks.push_back([out] {
        writePicture(out / "images/tutorial/arrow-1.png", 151, 200, drawTutorialArrow1);
        writePicture(out / "images/tutorial/arrow-2.png", 100, 118, drawTutorialArrow2);
        writePicture(out / "images/tutorial/hand-1.png", 55, 64, drawHand);
    });
}

}  // namespace assetgen
