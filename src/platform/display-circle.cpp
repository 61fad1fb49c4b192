/*
 * Draws a circle as a ring of points in its own frame, filled with a fan of triangles around the
 * centre and outlined along the same ring. Both passes share the ring, so fill and outline meet
 * exactly.
 */
#include "platform/display-circle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render-context.h"

namespace grimtrail {

using namespace drawing;

void CircleObject::drawSelf(RenderContext& ctx, const Affine& m, double drawAlpha) {
    // Anchor 0.5 puts the centre on the object's position; anchor 0 moves it one radius right and
    // down.
    const double cx = (0.5 - anchorX) * 2 * radius_, cy = (0.5 - anchorY) * 2 * radius_;
    const double screenR = radius_ * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    // Corners follow the size on screen: radius 50 gives 40 segments, while 12 and 96 bound tiny
    // and huge circles.
    const int segments = std::clamp(static_cast<int>(screenR * 0.8), 12, 96);
    std::vector<Point> ring;
    ring.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        const double t = 2 * M_PI * i / segments;
        ring.push_back({cx + radius_ * std::cos(t), cy + radius_ * std::sin(t)});
    }
    const Color c = brightened(*this, modulate(tint, fill, drawAlpha));
    if (fill.a > 0) {
        auto& v = ctx.scratch();
        v.clear();
        const Point centre = m.apply(cx, cy);
        for (int i = 0; i < segments; ++i) {
            v.push_back(makeVertex(centre, c));
            v.push_back(makeVertex(m.apply(ring[i].x, ring[i].y), c));
            const auto& nxt = ring[(i + 1) % segments];
            v.push_back(makeVertex(m.apply(nxt.x, nxt.y), c));
        }
        ctx.drawTriangles(v, blendOf(*this));
    }
    if (strokeWidth > 0) {
        strokeOutline(ctx, ring, true, strokeWidth, m,
                      brightened(*this, modulate(tint, stroke, drawAlpha)), blendOf(*this));
    }
}

}  // namespace grimtrail
