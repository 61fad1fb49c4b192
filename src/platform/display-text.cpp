/*
 * Lays out plain text through the render backend and draws it as one textured quad. Layout runs on
 * construction and on each change of string, while the picture is made at draw time and kept until
 * the text or its on-screen scale changes.
 */
#include "platform/display-text.h"

#include <algorithm>
#include <cmath>

#include "platform/render-context.h"

namespace grimtrail {

using namespace drawing;

TextObject::TextObject(RenderBackend& backend, std::string text, TextStyle style, double wrapWidth)
    : backend_(backend), text_(std::move(text)), style_(std::move(style)), wrapWidth_(wrapWidth) {
    layout_ = backend_.layoutText(style_, text_, wrapWidth_);
}

void TextObject::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout_ = backend_.layoutText(style_, text_, wrapWidth_);
    // The scale test in drawSelf cannot notice new words, so the old picture has to go for the
    // next draw to render again.
    rendered_.reset();
}

void TextObject::drawSelf(RenderContext& ctx, const Affine& m, double drawAlpha) {
    if (text_.empty()) return;
    // Render at the pixel density the text is shown at, so it stays sharp when scaled.
    const double pixelScale = std::max(0.25, std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)));
    if (!rendered_ || std::fabs(renderedScale_ - pixelScale) > 0.01) {
        rendered_ = backend_.renderText(style_, layout_, pixelScale);
        renderedScale_ = pixelScale;
    }
    if (!rendered_) return;
    // The quad is sized in layout units, so a denser picture looks sharper without growing.
    const double w = layout_.width, h = layout_.height;
    const double x0 = -anchorX * w, y0 = -anchorY * h;
    const Point corners[4] = {m.apply(x0, y0), m.apply(x0 + w, y0), m.apply(x0 + w, y0 + h),
                              m.apply(x0, y0 + h)};
    const Color c = brightened(*this, modulate(tint, {1, 1, 1, 1}, drawAlpha));
    const Color cs[4] = {c, c, c, c};
    const float uv[4] = {0, 0, 1, 1};
    ctx.drawQuad(rendered_.get(), corners, cs, uv, blendOf(*this), false);
}

}  // namespace grimtrail
