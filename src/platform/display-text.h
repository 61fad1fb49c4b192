// Plain TTF text laid out and rendered by the backend.
#pragma once
#include <memory>
#include <string>

#include "platform/display-object.h"

namespace grimtrail {

// Plain TTF text. Its width and height are those of the laid-out block.
class TextObject : public DisplayObject {
  public:
    TextObject(RenderBackend& backend, std::string text, TextStyle style, double wrapWidth = 0);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const TextStyle& style() const { return style_; }
    const TextLayout& layout() const { return layout_; }
    double width() const override { return layout_.width; }
    double height() const override { return layout_.height; }

  protected:
    void drawSelf(RenderContext& ctx, const Affine& toScreen, double drawAlpha) override;

  private:
    RenderBackend& backend_;
    std::string text_;
    TextStyle style_;
    double wrapWidth_;
    TextLayout layout_;
    std::shared_ptr<Texture> rendered_;
    double renderedScale_ = 0;
};

}  // namespace grimtrail
