// Drawing helpers shared by every picture: colours, shapes with bold outlines, text, and writing
// an image at the base, double and quadruple resolutions.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    double r, g, b, a = 1.0;
};

// The five piece colours, 1 purple, 2 blue, 3 green, 4 red, 5 yellow (index 0 unused).
Rgba pieceColor(int colour);
// A colour mixed towards white (t > 0) or black (t < 0).
Rgba shade(Rgba c, double t);
Rgba withAlpha(Rgba c, double a);

// The outline colour used for the bold piece outlines.
inline constexpr Rgba kInk{0.08, 0.05, 0.10, 1.0};

void setColor(cairo_t* cr, Rgba c);

// Path builders (they only add to the current path).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void polygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts);
void regularPolygon(cairo_t* cr, double cx, double cy, double r, int n, double rotDeg);
void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
              double rotDeg);
// The hexagonal cell outline (points left and right, flat top and bottom).
void hexPath(cairo_t* cr, double cx, double cy, double w, double h);

// Fills the current path with a vertical gradient from `top` to `bottom`, then strokes it in `ink`
// with line width `lw` (no stroke when lw <= 0). The path is consumed.
void fillStroke(cairo_t* cr, Rgba top, Rgba bottom, double y0, double y1, Rgba ink, double lw);
void fillSolidStroke(cairo_t* cr, Rgba fill, Rgba ink, double lw);
// Radial gradient fill with a bright spot up and left of the centre.
void fillGlossy(cairo_t* cr, Rgba base, double cx, double cy, double r, Rgba ink, double lw);
// A soft round glow (radial gradient to transparent).
void softGlow(cairo_t* cr, double cx, double cy, double r, Rgba c);

// Text in the bold condensed face, centred on (cx, cy); the outline is drawn under the fill.
void drawLabel(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgba fill,
               Rgba outline, double outlineWidth);
// Width of `text` at `size` in the label face.
double labelWidth(const std::string& text, double size);
// Sets the label face on the context.
void useLabelFace(cairo_t* cr, double size);

// Deterministic small random generator for scattered details (stars, grass, cracks).
class Rng {
  public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    uint32_t next();
    double uniform(double lo, double hi);

  private:
    uint32_t state_;
};

using DrawFn = std::function<void(cairo_t*)>;

// The resolutions every picture is written in, and the file name suffix of each.
inline constexpr int kScales[] = {1, 2, 4};
std::string scaledName(const std::filesystem::path& base, int scale);

// Renders a w x h (base units) picture at `scale` into a new ARGB surface.
cairo_surface_t* renderPicture(int w, int h, int scale, const DrawFn& draw);
// Writes the picture as PNG (or JPEG when the file ends in .jpg) at every scale.
void writePicture(const std::filesystem::path& base, int w, int h, const DrawFn& draw);
void writePng(cairo_surface_t* s, const std::filesystem::path& file);
void writeJpeg(cairo_surface_t* s, const std::filesystem::path& file, int quality);

}  // namespace assetgen
