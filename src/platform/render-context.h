// What a display tree draws through: the backend, the content-to-screen scale and the clips.
#pragma once
#include <vector>

#include "platform/display-object.h"
#include "platform/geometry.h"
#include "platform/render.h"

namespace grimtrail {

// Carries the backend and the content-to-screen transform while a tree is drawn.
class RenderContext {
  public:
    RenderContext(RenderBackend& backend, double pixelsPerUnit)
        : backend_(backend), pixelsPerUnit_(pixelsPerUnit) {}
    RenderBackend& backend() { return backend_; }
    double pixelsPerUnit() const { return pixelsPerUnit_; }

    void pushClip(const Rect& screenRect);
    void popClip();

    // Emits triangles; quads are given as four corners (top-left, top-right, bottom-right,
    // bottom-left) in screen pixels.
    void drawQuad(const Texture* tex, const Point corners[4], const Color colors[4],
                  const float uv[4], BlendMode blend, bool silhouette);
    void drawTriangles(const std::vector<Vertex>& vertices, BlendMode blend);
    std::vector<Vertex>& scratch() { return scratch_; }

  private:
    RenderBackend& backend_;
    double pixelsPerUnit_;
    std::vector<Rect> clips_;
    std::vector<Vertex> scratch_;
};

// Helpers the display objects share when they draw.
namespace drawing {

inline Color modulate(const Color& a, const Color& b, double alpha) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha};
}

inline BlendMode blendOf(const DisplayObject& o) {
    return o.additive ? BlendMode::Additive : BlendMode::Normal;
}

inline Color brightened(const DisplayObject& o, const Color& c) {
    return o.fullBrightness ? Color{1, 1, 1, c.a} : c;
}

// Adds a stroke along a closed or open outline as quads of the given width, centred on it.
void strokeOutline(RenderContext& ctx, const std::vector<Point>& pts, bool closed, double width,
                   const Affine& m, const Color& c, BlendMode blend);

}  // namespace drawing

}  // namespace grimtrail
