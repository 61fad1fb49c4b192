/*
 * Draws a rectangle as one untextured quad, with an optional outline over it. Corners are worked
 * out in the object's own frame from the anchor, then transformed, so rotation and scale affect
 * fill and outline alike.
 */
#include "platform/display-rect.h"

#include <vector>

#include "platform/render-context.h"

namespace grimtrail {

using namespace drawing;

void RectObject::drawSelf(RenderContext& ctx, const Affine& m, double drawAlpha) {
    const double x0 = -anchorX * w_, y0 = -anchorY * h_;
    const Point corners[4] = {m.apply(x0, y0), m.apply(x0 + w_, y0), m.apply(x0 + w_, y0 + h_),
                              m.apply(x0, y0 + h_)};
    const Color top = brightened(*this, modulate(tint, fill, drawAlpha));
    // Without a gradient both colours are equal, which gives a flat fill.
    const Color bottom =
        gradientBottom ? brightened(*this, modulate(tint, *gradientBottom, drawAlpha)) : top;
    if (fill.a > 0) {
        // Colours follow the corner order: the two upper corners, then the two lower ones.
        const Color cs[4] = {top, top, bottom, bottom};
        const float uv[4] = {0, 0, 1, 1};
        ctx.drawQuad(nullptr, corners, cs, uv, blendOf(*this), false);
    }
    if (strokeWidth > 0) {
        const std::vector<Point> outline = {
            {x0, y0}, {x0 + w_, y0}, {x0 + w_, y0 + h_}, {x0, y0 + h_}};
        strokeOutline(ctx, outline, true, strokeWidth, m,
                      brightened(*this, modulate(tint, stroke, drawAlpha)), blendOf(*this));
    }
}

}  // namespace grimtrail
