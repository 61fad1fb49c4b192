// Bitmap fonts in the BMFont text format (one page), and the text object that draws with them.
// Only the base .fnt is read; the page image of the chosen set is mapped onto it.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/render.h"

namespace grimtrail {

class Engine;

struct BitmapGlyph {
    double x = 0, y = 0, width = 0, height = 0;
    double xoffset = 0, yoffset = 0, xadvance = 0;
};

struct BitmapFont {
    std::string face;
    double size = 0;  // the size the glyphs were made at
    double lineHeight = 0;
    double base = 0;
    double scaleW = 0, scaleH = 0;
    std::string pageFile;
    std::map<int, BitmapGlyph> glyphs;
    // The number of characters the "chars" line declares; -1 without one. More than the glyphs
    // read: the file was cut short.
    long declaredChars = -1;
    std::shared_ptr<Texture> page;
};

std::optional<BitmapFont> parseBMFont(const std::string& text, std::string& error);

// Text in a bitmap font. `size` scales the font's own size; with a box width the lines are
// aligned inside the box.
class BitmapTextObject : public DisplayObject {
  public:
    BitmapTextObject(std::shared_ptr<const BitmapFont> font, std::string text, double size,
                     TextAlign align, double boxWidth);

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    double width() const override { return width_; }
    double height() const override { return height_; }
    // The widest line's own width, without the box it is aligned in.
    double textWidth() const { return textWidth_; }

    // A ring of outlineColor round every glyph, outlineWidth units wide, drawn under the text;
    // none while the colour is transparent.
    Color outlineColor{0, 0, 0, 0};
    double outlineWidth = 0;

  protected:
    void drawSelf(RenderContext& ctx, const Affine& toScreen, double drawAlpha) override;

  private:
    void layout();
    void appendGlyphs(std::vector<Vertex>& v, const Affine& m, double dx, double dy,
                      const Color& c) const;
    double lineWidth(const std::string& line) const;
    std::shared_ptr<const BitmapFont> font_;
    std::string text_;
    double size_;
    TextAlign align_;
    double boxWidth_;
    std::vector<std::string> lines_;
    double width_ = 0, height_ = 0, textWidth_ = 0;
};

}  // namespace grimtrail
