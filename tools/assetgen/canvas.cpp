/*
 * Wraps cairo in small building blocks for pictures and carries the finished surfaces to disk.
 * Path builders leave a shape on the context and a fill helper then paints and consumes it, so
 * they are called in that order. Measuring and drawing text go through one shared font face with
 * the same options, which keeps measured widths in step with drawn ones. For whole pictures, a
 * caller's drawing function runs once per scale on a fresh surface whose transform lets it keep to
 * base units.
 */
#include "canvas.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <mutex>
#include <stdexcept>

#include "fonts.h"

namespace assetgen {

// Any number outside 1 to 5 gives a neutral grey. Alpha is left at its default of 1.
Rgba pieceColor(int colour) {
    switch (colour) {
        case 1:
            return {0.62, 0.32, 0.86};
        case 2:
            return {0.22, 0.52, 0.95};
        case 3:
            return {0.35, 0.78, 0.25};
        case 4:
            return {0.90, 0.22, 0.20};
        case 5:
            return {0.98, 0.80, 0.15};
        default:
            return {0.6, 0.6, 0.6};
    }
}

Rgba shade(Rgba c, double t) {
    if (t >= 0) return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
    const double k = 1 + t;
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Rgba withAlpha(Rgba c, double a) {
    return {c.r, c.g, c.b, a};
}

void setColor(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side; a larger one would make the corner arcs overlap.
    // At the limit the short ends become half circles.
    r = std::min(r, std::min(w, h) / 2);
    // Starts a new piece without a current point, otherwise the first arc would be joined by a
    // line to whatever was drawn before. Cairo itself adds the straight sides between the arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
    if (pts.empty()) return;
    cairo_move_to(cr, pts[0].first, pts[0].second);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
    // Closing, rather than drawing a line back to the start, gives the first corner a proper join
    // when stroked.
    cairo_close_path(cr);
}

// The first corner lies at rotDeg, where 0 points right and, with y running down, positive angles
// turn clockwise; -90 puts a corner at the top. A count of zero adds nothing.
void regularPolygon(cairo_t* cr, double cx, double cy, double r, int n, double rotDeg) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n; ++i) {
        const double a = (rotDeg + 360.0 * i / n) * M_PI / 180;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    polygonPath(cr, pts);
}

void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
              double rotDeg) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate, so the step is half the angle between two tips: 36
        // degrees for five points.
        const double a = (rotDeg + 180.0 * i / points) * M_PI / 180;
        const double r = (i % 2 == 0) ? rOuter : rInner;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    polygonPath(cr, pts);
}

void hexPath(cairo_t* cr, double cx, double cy, double w, double h) {
    // The flat top and bottom edges are w / 2 long, and the left and right points are w apart.
    const double hw = w / 2, hh = h / 2, q = w / 4;
    polygonPath(cr, {{cx - hw, cy},
                     {cx - q, cy - hh},
                     {cx + q, cy - hh},
                     {cx + hw, cy},
                     {cx + q, cy + hh},
                     {cx - q, cy + hh}});
}

// Fills the current path with the current source, then outlines it in ink when lw > 0.
static void fillThenStroke(cairo_t* cr, Rgba ink, double lw) {
    if (lw > 0) {
        // A plain fill would clear the path and leave nothing to stroke. The stroke reaches lw / 2
        // to either side of the edge, so it covers the rim of the fill.
        cairo_fill_preserve(cr);
        setColor(cr, ink);
        cairo_set_line_width(cr, lw);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

// y0 and y1 are positions on the canvas, not fractions of the shape; parts beyond them take the
// nearer end colour.
void fillStroke(cairo_t* cr, Rgba top, Rgba bottom, double y0, double y1, Rgba ink, double lw) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    fillThenStroke(cr, ink, lw);
    cairo_pattern_destroy(p);
}

void fillSolidStroke(cairo_t* cr, Rgba fill, Rgba ink, double lw) {
    setColor(cr, fill);
    fillThenStroke(cr, ink, lw);
}

void fillGlossy(cairo_t* cr, Rgba base, double cx, double cy, double r, Rgba ink, double lw) {
    // The light starts in a small circle up and left of the centre and spreads to one a little
    // larger than the shape. For r = 10 that is a circle of radius 0.5 offset by (-3.5, -4),
    // growing to radius 11.5 about the centre, so the rim stops short of the darkest shade.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r * 1.15);
    const Rgba hi = shade(base, 0.55), lo = shade(base, -0.45);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, base.a);
    cairo_pattern_add_color_stop_rgba(p, 0.45, base.r, base.g, base.b, base.a);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, base.a);
    cairo_set_source(cr, p);
    fillThenStroke(cr, ink, lw);
    cairo_pattern_destroy(p);
}

// Expects an empty current path, since the circle is appended to it and the fill would paint both.
void softGlow(cairo_t* cr, double cx, double cy, double r, Rgba c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 0.4, c.r, c.g, c.b, c.a * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

namespace {

// Builds the face on first use and keeps it for the life of the process, so callers must not
// destroy it. call_once lets several threads ask at the same time, and if the font lookup throws,
// the next call tries again.
cairo_font_face_t* labelFace() {
    static std::once_flag once;
    static cairo_font_face_t* face = nullptr;
    std::call_once(once, [] {
        const std::string file = findFontFile(FontRole::Label);
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
        FcPatternAddInteger(pat, FC_INDEX, 0);
        face = cairo_ft_font_face_create_for_pattern(pat);
        FcPatternDestroy(pat);
    });
    return face;
}

}  // namespace

// With hinting off, glyph shapes and advances grow in proportion to size, so a layout measured at
// base size still holds at two and four times the resolution. Call it before measuring as well as
// before drawing.
void useLabelFace(cairo_t* cr, double size) {
    cairo_set_font_face(cr, labelFace());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
}

double labelWidth(const std::string& text, double size) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    useLabelFace(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    // The advance includes the side bearings, so it can differ from the width of the visible ink.
    return ext.x_advance;
}

void drawLabel(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgba fill,
               Rgba outline, double outlineWidth) {
    cairo_save(cr);
    useLabelFace(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centre on the advance width and on the cap height so labels sit level in their buttons.
    const double capHeight = size * 0.72;
    // Text is placed by its baseline, which lies half a cap height below the centre: 7.2 units for
    // size 20.
    cairo_move_to(cr, cx - ext.x_advance / 2, cy + capHeight / 2);
    cairo_text_path(cr, text.c_str());
    if (outlineWidth > 0) {
        setColor(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Xorshift step. Each of the three lines is reversible, so a nonzero state never turns into zero,
// where the sequence would stick.
uint32_t Rng::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Picks one of a million evenly spaced values from lo up to but not including hi: between 2 and 4,
// a remainder of 250000 gives 2.5. Each call advances the state once, so adding or reordering
// calls changes the later details of a picture.
double Rng::uniform(double lo, double hi) {
    return lo + (hi - lo) * (next() % 1000000) / 1e6;
}

std::string scaledName(const std::filesystem::path& base, int scale) {
    if (scale == 1) return base.string();
    const std::string stem = base.stem().string(), ext = base.extension().string();
    return (base.parent_path() / (stem + "@" + std::to_string(scale) + "x" + ext)).string();
}

// The shapes are redrawn at the target size rather than enlarged, so edges stay sharp. The caller
// owns the returned surface and must destroy it.
cairo_surface_t* renderPicture(int w, int h, int scale, const DrawFn& draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

void writePng(cairo_surface_t* s, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    if (cairo_surface_write_to_png(s, file.string().c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file.string());
}

// The drawing function runs once per scale and must give the same picture each time, so a random
// generator belongs inside it, seeded afresh. The extension test is exact: anything but ".jpg" is
// written as PNG.
void writePicture(const std::filesystem::path& base, int w, int h, const DrawFn& draw) {
    const bool jpeg = base.extension() == ".jpg";
    for (int scale : kScales) {
        cairo_surface_t* s = renderPicture(w, h, scale, draw);
        if (jpeg)
            writeJpeg(s, scaledName(base, scale), 90);
        else
            writePng(s, scaledName(base, scale));
        cairo_surface_destroy(s);
    }
}

}  // namespace assetgen
