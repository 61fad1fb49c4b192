// A circle, filled and stroked.
#pragma once
#include "platform/display-object.h"

namespace grimtrail {

class CircleObject : public DisplayObject {
  public:
    explicit CircleObject(double radius) : radius_(radius) {}
    double width() const override { return radius_ * 2; }
    double height() const override { return radius_ * 2; }
    double radius() const { return radius_; }

    // A fill alpha of zero skips the fill, and a stroke width of zero skips the outline.
    Color fill{1, 1, 1, 1};
    double strokeWidth = 0;
    Color stroke{0, 0, 0, 1};

  protected:
    void drawSelf(RenderContext& ctx, const Affine& toScreen, double drawAlpha) override;

  private:
    // Set once by the constructor; width and height are derived from it, so they cannot disagree.
    double radius_;
};

}  // namespace grimtrail
