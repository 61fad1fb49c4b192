// The six frame-animation strips of the board effects.
#include <cmath>

#include "art.h"
#include "generate.h"
#include "sheet.h"

namespace assetgen {

namespace {

// A four-pointed sparkle.
void sparkle(cairo_t* cr, double cx, double cy, double r, double rot, Rgba c) {
    // The inner radius of 0.22 r makes thin points. The shape repeats every 90 degrees, which the
    // looping frames below rely on.
    starPath(cr, cx, cy, r, r * 0.22, 4, rot);
    setColor(cr, c);
    cairo_fill(cr);
}

// White so that the game's tint gives it the piece colour.
void collectFrame(cairo_t* cr, int i) {
    // Frame 8 would equal frame 0, so the loop closes without a repeated frame. Over one loop the
    // sparkles turn 90 degrees, which looks the same on four points.
    const double t = i / 8.0;
    const double pulse = 0.5 + 0.5 * std::sin(t * 2 * M_PI);
    // The radius swings between 12 and 15, reaching 15 at frame 2 and 12 at frame 6, and so stays
    // within the 16 units from the centre to the cell's edge.
    softGlow(cr, 16, 16, 12 + 3 * pulse, {1, 1, 1, 0.75});
    sparkle(cr, 16, 16, 12 + 3 * pulse, t * 90, {1, 1, 1, 0.95});
    sparkle(cr, 16, 16, 8, 45 + t * 90, {1, 1, 1, 0.8});
    cairo_arc(cr, 16, 16, 3.5, 0, 2 * M_PI);
    setColor(cr, {1, 1, 1, 1});
    cairo_fill(cr);
}

// Dividing by 7.5 stops t at about 0.93 in the last frame, 7, where the alpha is still about 0.13.
// The squared term keeps the pieces solid at first and fades them quickly at the end.
void destroyLockFrame(cairo_t* cr, int i) {
    const double t = i / 7.5;
    const double a = 1 - t * t;
    // A flash, then the lock's body and shackle flying apart, spinning and fading.
    softGlow(cr, 32, 34, 14 + 26 * t, {1, 0.9, 0.5, 0.8 * (1 - t)});
    cairo_save(cr);
    cairo_translate(cr, 32 - 10 * t, 28 - 16 * t);
    cairo_rotate(cr, -t * 1.5);
    // The arc from pi to 2 pi is the upper half of the circle, as y grows downwards. It is stroked
    // twice, ink under metal, to give the shackle an outline.
    cairo_arc(cr, 0, 0, 6, M_PI, 2 * M_PI);
    setColor(cr, withAlpha(kInk, a));
    cairo_set_line_width(cr, 4.6);
    cairo_stroke_preserve(cr);
    setColor(cr, {0.75, 0.75, 0.8, a});
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_save(cr);
    // Sideways movement is even, while the fall grows with the square of t, so the body seems to
    // drop under gravity.
    cairo_translate(cr, 32 + 6 * t, 38 + 14 * t * t);
    cairo_rotate(cr, t * 0.8);
    roundedRect(cr, -9, -6, 18, 13, 2.5);
    fillSolidStroke(cr, {1, 0.8, 0.25, a}, withAlpha(kInk, a), 2);
    cairo_restore(cr);
    // Shards and bars of the cage.
    for (int k = 0; k < 8; ++k) {
        const double ang = k * M_PI / 4 + 0.3;
        // Bars fly from 8 units out to about 28.5 in the last frame. The sparkles reuse this
        // distance, a tenth farther out and turned by 0.4 radians so that they sit between the
        // bars.
        const double d = 8 + 22 * t;
        cairo_save(cr);
        cairo_translate(cr, 32 + std::cos(ang) * d, 34 + std::sin(ang) * d);
        cairo_rotate(cr, ang + t * 3);
        cairo_rectangle(cr, -4, -1, 8, 2);
        setColor(cr, {0.6, 0.6, 0.68, a});
        cairo_fill(cr);
        cairo_restore(cr);
        sparkle(cr, 32 + std::cos(ang + 0.4) * d * 1.1, 34 + std::sin(ang + 0.4) * d * 1.1,
                3.5 * (1 - t) + 0.5, 0, {1, 0.95, 0.6, a});
    }
}

// Only i modulo 8 matters, so the 16 frames of the strip hold the same closing movement twice.
void markFrame(cairo_t* cr, int i) {
    // A target ring closing in on the piece, pulsing; loops over 8 frames.
    const double t = (i % 8) / 8.0;
    // The ring shrinks from 28 to 19.25 units and jumps back when the loop restarts.
    const double r = 28 - 10 * t;
    softGlow(cr, 32, 32, 30, {1, 0.3, 0.1, 0.25 + 0.25 * t});
    cairo_arc(cr, 32, 32, r, 0, 2 * M_PI);
    setColor(cr, {1, 0.45, 0.1, 0.6 + 0.4 * t});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
        // The four ticks turn by a quarter over one loop, so their angles match up again at the
        // restart.
        const double a = k * M_PI / 2 + t * M_PI / 2;
        cairo_move_to(cr, 32 + std::cos(a) * (r - 6), 32 + std::sin(a) * (r - 6));
        cairo_line_to(cr, 32 + std::cos(a) * (r + 5), 32 + std::sin(a) * (r + 5));
    }
    setColor(cr, {1, 0.9, 0.4, 0.9});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void freezeFrame(cairo_t* cr, int i) {
    // Frost grows over the clock; the last frame is the resting frozen look.
    const double t = (i + 1) / 12.0;
    // t runs from one twelfth to exactly 1, because i is counted from 1 here. No frame is empty
    // and the last one shows every part at full size.
    softGlow(cr, 32, 32, 30 * t + 2, {0.6, 0.9, 1, 0.6});
    cairo_arc(cr, 32, 32, 26 * t, 0, 2 * M_PI);
    setColor(cr, {0.8, 0.95, 1, 0.35});
    cairo_fill(cr);
    for (int k = 0; k < 6; ++k) {
        const double a = k * M_PI / 3 - M_PI / 2;
        // The spikes grow faster than the rest and reach their full 28 units at frame 9, while the
        // disc and snowflake go on growing until frame 11.
        const double len = 28 * std::min(1.0, t * 1.2);
        cairo_save(cr);
        cairo_translate(cr, 32, 32);
        cairo_rotate(cr, a);
        polygonPath(cr, {{len * 0.35, -3}, {len, 0}, {len * 0.35, 3}});
        setColor(cr, {0.9, 0.98, 1, 0.9});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    drawSnowflake(cr, 32, 32, 14 * t, {0.95, 1, 1, 1}, 2);
}

// t reaches exactly 1 at frame 7, where every alpha is 0, so the strip ends on an empty picture.
void unfreezeFrame(cairo_t* cr, int i) {
    // The frost cracks and falls apart in shards.
    const double t = i / 7.0, a = 1 - t;
    softGlow(cr, 32, 32, 30, {0.6, 0.9, 1, 0.5 * a});
    for (int k = 0; k < 10; ++k) {
        const double ang = k * 2 * M_PI / 10;
        const double d = 8 + 20 * t;
        cairo_save(cr);
        // Ten shards, 36 degrees apart, move from 8 to 28 units outwards, with a growing downward
        // drift of up to 10 units added.
        cairo_translate(cr, 32 + std::cos(ang) * d, 32 + std::sin(ang) * d + 10 * t * t);
        cairo_rotate(cr, ang + t * 2);
        polygonPath(cr, {{-4, -2}, {5, 0}, {-3, 3}});
        fillSolidStroke(cr, {0.85, 0.97, 1, a}, {0.3, 0.6, 0.9, a}, 0.8);
        cairo_restore(cr);
    }
    drawSnowflake(cr, 32, 32, 14 * (1 - t * 0.7), {0.95, 1, 1, a}, 2);
}

void selectFrame(cairo_t* cr, int i) {
    // A glow that breathes once per loop, with sparkles circling the piece.
    const double t = i / 16.0;
    // The cosine starts the loop at its brightest and largest, with the ring at radius 24; it is
    // smallest, 22, at frame 8.
    const double pulse = 0.5 + 0.5 * std::cos(t * 2 * M_PI);
    softGlow(cr, 32, 32, 28 + 3 * pulse, {1, 0.95, 0.6, 0.55 + 0.25 * pulse});
    cairo_arc(cr, 32, 32, 22 + 2 * pulse, 0, 2 * M_PI);
    setColor(cr, {1, 1, 0.8, 0.8});
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
        // The sparkles make one full circle per loop and turn 180 degrees about themselves. Both
        // end where they began, so frame 15 leads smoothly into frame 0.
        const double a = t * 2 * M_PI + k * M_PI / 2;
        sparkle(cr, 32 + std::cos(a) * 24, 32 + std::sin(a) * 24, 5, t * 180, {1, 1, 1, 1});
    }
}

}  // namespace

std::vector<StripDef> animationStrips() {
    // The numbers are frame width and height, frame count, then strip width and height. Each strip
    // has four columns and is filled exactly, for example 12 frames of 64 in 256 x 192. A new
    // count also needs a new strip size and a new divisor in the frame's function.
    return {
        {"images/effects/piece-collect-animation.png", 32, 32, 8, 128, 64, collectFrame},
        {"images/effects/destroy-lock.png", 64, 64, 8, 256, 128, destroyLockFrame},
        {"images/effects/piece-mark-effect.png", 64, 64, 16, 256, 256, markFrame},
        {"images/effects/freeze-effect.png", 64, 64, 12, 256, 192, freezeFrame},
        {"images/effects/freeze-effect-end.png", 64, 64, 8, 256, 128, unfreezeFrame},
        {"images/effects/select-piece-effect.png", 64, 64, 16, 256, 256, selectFrame},
    };
}

void addStripTasks(const std::filesystem::path& out, std::vector<Task>& tasks) {
    // The strip is captured by value because the list is temporary and gone once the loop ends,
    // while the task may run later.
    for (const StripDef& s : animationStrips()) tasks.push_back([s, out] { writeStrip(s, out); });
}

}  // namespace assetgen
