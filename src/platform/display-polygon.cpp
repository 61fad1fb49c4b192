#include "platform/display-polygon.h"

#include <algorithm>

#include "platform/render-context.h"

namespace grimtrail {

using namespace drawing;

PolygonObject::PolygonObject(std::vector<Point> vertices) {
    if (vertices.empty()) return;
    double x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (const auto& p : vertices) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Like the engine's polygons: the vertices are placed around their bounding box's centre.
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    for (auto& p : vertices) p = {p.x - cx, p.y - cy};
    box_ = {x0 - cx, y0 - cy, x1 - x0, y1 - y0};
    vertices_ = std::move(vertices);
}

void PolygonObject::drawSelf(RenderContext& ctx, const Affine& m, double drawAlpha) {
    // Anchor: shift so that the anchor point of the box sits at the object's position.
    const double ox = -(box_.x + anchorX * box_.w), oy = -(box_.y + anchorY * box_.h);
    const Affine mm = m * Affine::translate(ox, oy);
    if (filled && fill.a > 0) {
        // Cut into triangles at the first draw: the HUD clock makes a new many-cornered sector
        // every second, and a headless run draws almost none of them.
        if (!triangulated_) {
            triangles_ = triangulatePolygon(vertices_);
            triangulated_ = true;
        }
        const Color c = brightened(*this, modulate(tint, fill, drawAlpha));
        auto& v = ctx.scratch();
        v.clear();
        for (int i : triangles_)
            v.push_back(makeVertex(mm.apply(vertices_[i].x, vertices_[i].y), c));
        ctx.drawTriangles(v, blendOf(*this));
    }
    if (strokeWidth > 0) {
        strokeOutline(ctx, vertices_, true, strokeWidth, mm,
                      brightened(*this, modulate(tint, stroke, drawAlpha)), blendOf(*this));
    }
}

std::vector<int> triangulatePolygon(const std::vector<Point>& pts) {
    std::vector<int> out;
    const int n = static_cast<int>(pts.size());
    if (n < 3) return out;
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i)
        idx[i] = area >= 0 ? i : n - 1 - i;  // counter-clockwise in math terms
    auto cross = [](const Point& o, const Point& a, const Point& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    auto inside = [&](const Point& p, const Point& a, const Point& b, const Point& c) {
        return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
    };
    int guard = 0;
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        const int m = static_cast<int>(idx.size());
        for (int i = 0; i < m; ++i) {
            const int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            const Point &a = pts[ia], &b = pts[ib], &c = pts[ic];
            if (cross(a, b, c) <= 0) continue;  // reflex or flat corner
            bool ear = true;
            for (int j = 0; j < m && ear; ++j) {
                const int k = idx[j];
                if (k == ia || k == ib || k == ic) continue;
                if (inside(pts[k], a, b, c)) ear = false;
            }
            if (!ear) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) {
            // Degenerate outline: drop a vertex rather than loop forever.
            idx.erase(idx.begin());
        }
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

}  // namespace grimtrail
