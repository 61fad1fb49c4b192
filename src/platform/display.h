// The display tree: groups, images, shapes and text, drawn in insertion order.
//
// Ownership: a group owns its children through shared_ptr; anything else that keeps an object
// holds a shared_ptr too and drops it when done. removeSelf() takes an object out of its parent
// for good: it and its descendants are marked removed, and transitions and animations that
// target them end silently. Inserting an object into another group moves it and keeps its
// running transitions.
//
// Coordinates: an object's x, y is its position in its parent. Groups have no anchor: their x, y
// is their origin, and their alpha, scale and rotation apply to their children. Every other
// object has an anchor (default centre) and an unscaled width and height. Rotation is in degrees,
// clockwise on screen (y grows downwards).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/render.h"

namespace grimtrail {

class GroupObject;
struct TouchEvent;
struct TapEvent;
struct ImageSheet;

class RenderContext;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    DisplayObject();
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    double x = 0, y = 0;
    double rotation = 0;
    double xScale = 1, yScale = 1;
    double alpha = 1;
    bool isVisible = true;
    double anchorX = 0.5, anchorY = 0.5;  // ignored by groups
    Color tint;                           // multiplies the object's colours
    bool additive = false;                // additive blending
    bool fullBrightness = false;          // drawn as a white silhouette of itself
    std::string name;                     // for logs and tests

    // Touch and tap listeners: return true to consume the event.
    std::function<bool(const TouchEvent&)> touchListener;
    std::function<bool(const TapEvent&)> tapListener;

    virtual double width() const { return 0; }
    virtual double height() const { return 0; }
    virtual bool isGroup() const { return false; }

    GroupObject* parent() const { return parent_; }
    bool isRemoved() const { return removed_; }
    void removeSelf();

    void setScale(double sx, double sy) { xScale = sx, yScale = sy; }
    void setFillColor(double r, double g, double b, double a = 1) { tint = {r, g, b, a}; }

    // Transform from this object's own frame into its parent's frame.
    Affine localTransform() const;
    // Transform from this object's frame into the stage's content coordinates.
    Affine contentTransform() const;
    // Axis-aligned bounds in content coordinates (for hit tests). Empty when there is nothing.
    virtual Rect contentBounds() const;
    // Bounds in the object's own frame, anchor applied.
    virtual Rect localBounds() const;

    // Draws the object (and its children) with the parent's accumulated transform and alpha.
    virtual void draw(RenderContext& ctx, const Affine& parentToScreen, double parentAlpha);

    // How many display objects exist right now, in this process.
    static int64_t liveCount();

  protected:
    virtual void drawSelf(RenderContext& ctx, const Affine& toScreen, double drawAlpha) {}
    void markRemoved();
    friend class GroupObject;

  private:
    GroupObject* parent_ = nullptr;
    bool removed_ = false;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

class GroupObject : public DisplayObject {
  public:
    bool isGroup() const override { return true; }
    // Appends (or moves) the object to the top of this group.
    void insert(const DisplayObjectPtr& child);
    // Inserts at a 1-based position (clamped).
    void insert(int position, const DisplayObjectPtr& child);
    void remove(const DisplayObjectPtr& child);
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<DisplayObjectPtr>& children() const { return children_; }
    // Drop every child for good.
    void removeAll();
    void toFront(const DisplayObjectPtr& child);
    void toBack(const DisplayObjectPtr& child);

    // Children are clipped to this rectangle of the group's own frame when set.
    std::optional<Rect> clip;

    double width() const override;
    double height() const override;
    Rect contentBounds() const override;
    Rect localBounds() const override;
    void draw(RenderContext& ctx, const Affine& parentToScreen, double parentAlpha) override;

    ~GroupObject() override;

  private:
    friend class DisplayObject;
    void detach(DisplayObject* child);
    std::vector<DisplayObjectPtr> children_;
};

using GroupPtr = std::shared_ptr<GroupObject>;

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

class CircleObject : public DisplayObject {
  public:
    explicit CircleObject(double radius) : radius_(radius) {}
    double width() const override { return radius_ * 2; }
    double height() const override { return radius_ * 2; }
    double radius() const { return radius_; }

    Color fill{1, 1, 1, 1};
    double strokeWidth = 0;
    Color stroke{0, 0, 0, 1};

  protected:
    void drawSelf(RenderContext& ctx, const Affine& toScreen, double drawAlpha) override;

  private:
    double radius_;
};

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
    std::vector<int> triangles_;   // indices, three per triangle
    Rect box_;
};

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

// Carries the backend and the content-to-screen transform while a tree is drawn.
class RenderContext {
  public:
    RenderContext(RenderBackend& backend, double pixelsPerUnit)
        : backend_(backend), pixelsPerUnit_(pixelsPerUnit) {}
    RenderBackend& backend() { return backend_; }
    double pixelsPerUnit() const { return pixelsPerUnit_; }

    void pushClip(const Rect& screenRect);
    void popClip();

    // Emits triangles; quads are given as four corners (top-left, top-right, bottom-right,
    // bottom-left) in screen pixels.
    void drawQuad(const Texture* tex, const Point corners[4], const Color colors[4],
                  const float uv[4], BlendMode blend, bool silhouette);
    void drawTriangles(const std::vector<Vertex>& vertices, BlendMode blend);
    std::vector<Vertex>& scratch() { return scratch_; }

  private:
    RenderBackend& backend_;
    double pixelsPerUnit_;
    std::vector<Rect> clips_;
    std::vector<Vertex> scratch_;
};

// Triangulates a simple polygon (convex or concave) by ear clipping; three indices a triangle.
std::vector<int> triangulatePolygon(const std::vector<Point>& pts);

}  // namespace grimtrail
