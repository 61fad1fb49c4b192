/*
 * Draws a whole texture or one sheet frame as a single textured quad. setFrame picks the frame and
 * the size used for layout, and drawSelf works out from that frame where the quad lies and which
 * part of the texture it shows.
 */
#include "platform/display-image.h"

#include "platform/render-context.h"

namespace grimtrail {

using namespace drawing;

ImageObject::ImageObject(std::shared_ptr<Texture> texture, double w, double h)
    : texture_(std::move(texture)), w_(w), h_(h) {}

ImageObject::ImageObject(std::shared_ptr<const ImageSheet> sheet, int frame)
    : sheet_(std::move(sheet)) {
    if (sheet_) texture_ = sheet_->texture;
    setFrame(frame);
}

void ImageObject::setFrame(int frame) {
    // An invalid number leaves the current frame and size as they were.
    if (!sheet_ || frame < 1 || frame > static_cast<int>(sheet_->frames.size())) return;
    frame_ = frame;
    const SheetFrame& f = sheet_->frames[frame - 1];
    // A trimmed frame reports its untrimmed size, so the anchor does not shift with the amount
    // trimmed.
    w_ = f.trimmed ? f.sourceWidth : f.width;
    h_ = f.trimmed ? f.sourceHeight : f.height;
}

void ImageObject::drawSelf(RenderContext& ctx, const Affine& m, double drawAlpha) {
    if (!texture_) return;
    double x0 = -anchorX * w_, y0 = -anchorY * h_, dw = w_, dh = h_;
    float uv[4] = {0, 0, 1, 1};
    if (sheet_ && frame_ > 0) {
        const SheetFrame& f = sheet_->frames[frame_ - 1];
        if (f.trimmed) {
            // With a source width of 100, anchor 0.5, sourceX 10 and width 60, the quad spans -40
            // to 20.
            x0 += f.sourceX;
            y0 += f.sourceY;
        }
        dw = f.width;
        dh = f.height;
        const double sw =
            sheet_->sheetContentWidth > 0 ? sheet_->sheetContentWidth : texture_->pixelWidth();
        const double sh =
            sheet_->sheetContentHeight > 0 ? sheet_->sheetContentHeight : texture_->pixelHeight();
        // Texture coordinates are fractions of the sheet: x 64 and width 32 on a sheet 256 wide
        // give 0.25 to 0.375.
        uv[0] = static_cast<float>(f.x / sw);
        uv[1] = static_cast<float>(f.y / sh);
        uv[2] = static_cast<float>((f.x + f.width) / sw);
        uv[3] = static_cast<float>((f.y + f.height) / sh);
    }
    const Point corners[4] = {m.apply(x0, y0), m.apply(x0 + dw, y0), m.apply(x0 + dw, y0 + dh),
                              m.apply(x0, y0 + dh)};
    const Color c = brightened(*this, modulate(tint, {1, 1, 1, 1}, drawAlpha));
    const Color cs[4] = {c, c, c, c};
    ctx.drawQuad(texture_.get(), corners, cs, uv, blendOf(*this), fullBrightness);
}

}  // namespace grimtrail
