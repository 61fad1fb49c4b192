// Images: a whole texture, or one frame of a sprite sheet.
#pragma once
#include <memory>
#include <vector>

#include "platform/display-object.h"

namespace grimtrail {

// A frame of a sprite sheet, in the sheet's content units.
struct SheetFrame {
    double x = 0, y = 0, width = 0, height = 0;
    bool trimmed = false;
    double sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
};

// One image with named frames; the image may be of any resolution set: frame rectangles are in
// the sheet's content units and are mapped onto the image in proportion to its size.
struct ImageSheet {
    std::shared_ptr<Texture> texture;
    std::vector<SheetFrame> frames;  // frame number n is frames[n - 1]
    double sheetContentWidth = 0, sheetContentHeight = 0;
};

class ImageObject : public DisplayObject {
  public:
    // A whole texture drawn at w × h content units.
    ImageObject(std::shared_ptr<Texture> texture, double w, double h);
    // Frame `frame` (counted from 1) of a sheet, drawn at its untrimmed size.
    ImageObject(std::shared_ptr<const ImageSheet> sheet, int frame);

    double width() const override { return w_; }
    double height() const override { return h_; }
    // Changes the displayed size of a whole-texture image (display.newImageRect's w and h).
    void setSize(double w, double h) { w_ = w, h_ = h; }
    // Shows another frame of the same sheet.
    void setFrame(int frame);
    int frame() const { return frame_; }
    const ImageSheet* sheet() const { return sheet_.get(); }
    const Texture* texture() const { return texture_.get(); }

  protected:
    void drawSelf(RenderContext& ctx, const Affine& toScreen, double drawAlpha) override;

  private:
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<const ImageSheet> sheet_;
    int frame_ = 0;
    double w_ = 0, h_ = 0;
};

}  // namespace grimtrail
