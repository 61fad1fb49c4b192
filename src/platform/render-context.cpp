/*
 * Turns quads and outlines into triangles and keeps a stack of nested clips in step with the
 * backend. Outlines are built in the context's single scratch buffer and sent in one call. Each
 * pushClip needs its popClip, because the top of the stack is the clip in force.
 */
#include "platform/render-context.h"

#include <cmath>
#include <optional>

namespace grimtrail {

void RenderContext::pushClip(const Rect& screenRect) {
    // Entries are stored already intersected, so a nested clip can only narrow and popClip
    // restores the outer one without recomputing.
    Rect r = clips_.empty() ? screenRect : clips_.back().intersected(screenRect);
    clips_.push_back(r);
    backend_.setClip(r);
}

void RenderContext::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    backend_.setClip(clips_.empty() ? std::nullopt : std::optional<Rect>(clips_.back()));
}

void RenderContext::drawQuad(const Texture* tex, const Point c[4], const Color col[4],
                             const float uv[4], BlendMode blend, bool silhouette) {
    Vertex v[6] = {makeVertex(c[0], col[0], uv[0], uv[1]), makeVertex(c[1], col[1], uv[2], uv[1]),
                   makeVertex(c[2], col[2], uv[2], uv[3]), makeVertex(c[0], col[0], uv[0], uv[1]),
                   makeVertex(c[2], col[2], uv[2], uv[3]), makeVertex(c[3], col[3], uv[0], uv[3])};
    backend_.drawTriangles(tex, v, 6, blend, silhouette);
}

void RenderContext::drawTriangles(const std::vector<Vertex>& vertices, BlendMode blend) {
    if (vertices.empty()) return;
    backend_.drawTriangles(nullptr, vertices.data(), static_cast<int>(vertices.size()), blend,
                           false);
}

namespace drawing {

void strokeOutline(RenderContext& ctx, const std::vector<Point>& pts, bool closed, double width,
                   const Affine& m, const Color& c, BlendMode blend) {
    const size_t n = pts.size();
    if (n < 2 || width <= 0) return;
    // The buffer is shared through the context, so whatever a caller left in it is lost here.
    auto& v = ctx.scratch();
    v.clear();
    const size_t edges = closed ? n : n - 1;
    for (size_t i = 0; i < edges; ++i) {
        const Point a = pts[i], b = pts[(i + 1) % n];
        double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        if (len <= 0) continue;
        // Extend each edge by half the width so corners close.
        const double ex = dx / len * width / 2, ey = dy / len * width / 2;
        // The normal is the extension turned by 90 degrees. An edge from (0,0) to (10,0) at width
        // 2 has e = (1,0) and n = (0,1), so its quad spans x -1..11 and y -1..1 before m applies.
        const double nx = -ey, ny = ex;
        const Point p0 = m.apply(a.x - ex + nx, a.y - ey + ny),
                    p1 = m.apply(b.x + ex + nx, b.y + ey + ny);
        const Point p2 = m.apply(b.x + ex - nx, b.y + ey - ny),
                    p3 = m.apply(a.x - ex - nx, a.y - ey - ny);
        v.push_back(makeVertex(p0, c));
        v.push_back(makeVertex(p1, c));
        v.push_back(makeVertex(p2, c));
        v.push_back(makeVertex(p0, c));
        v.push_back(makeVertex(p2, c));
        v.push_back(makeVertex(p3, c));
    }
    ctx.drawTriangles(v, blend);
}

}  // namespace drawing

}  // namespace grimtrail
