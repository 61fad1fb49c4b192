// A polygon from its vertices, and the ear-clipping triangulation that fills it.
#pragma once
#include <vector>

#include "platform/display-object.h"

namespace grimtrail {

// A filled polygon given by its vertices; concave outlines are fine (no self-crossing).
class PolygonObject : public DisplayObject {
  public:
    explicit PolygonObject(std::vector<Point> vertices);
    double width() const override { return box_.w; }
    double height() const override { return box_.h; }
    const std::vector<Point>& vertices() const { return vertices_; }

    Color fill{1, 1, 1, 1};
    double strokeWidth = 0;
    Color stroke{0, 0, 0, 1};
    bool filled = true;

  protected:
    void drawSelf(RenderContext& ctx, const Affine& toScreen, double drawAlpha) override;

  private:
    std::vector<Point> vertices_;  // relative to the bounding box's centre
    std::vector<int> triangles_;   // indices, three per triangle, once first drawn
    bool triangulated_ = false;
    Rect box_;
};

// Triangulates a simple polygon (convex or concave) by ear clipping; three indices a triangle.
std::vector<int> triangulatePolygon(const std::vector<Point>& pts);

}  // namespace grimtrail
