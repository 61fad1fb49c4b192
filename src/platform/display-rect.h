// A rectangle, filled (optionally with a vertical gradient) and stroked.
#pragma once
#include <optional>

#include "platform/display-object.h"

namespace grimtrail {

class RectObject : public DisplayObject {
  public:
    RectObject(double w, double h) : w_(w), h_(h) {}
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setSize(double w, double h) { w_ = w, h_ = h; }

    Color fill{1, 1, 1, 1};
    std::optional<Color> gradientBottom;  // vertical gradient from `fill` at the top
    double strokeWidth = 0;
    Color stroke{0, 0, 0, 1};

  protected:
    void drawSelf(RenderContext& ctx, const Affine& toScreen, double drawAlpha) override;

  private:
    double w_, h_;
};

}  // namespace grimtrail
