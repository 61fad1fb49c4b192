// The base of every display object: position, scale, rotation, alpha, anchor, tint, listeners,
// removal for good, transforms and bounds, and the census that counts the live objects of an
// engine. See display.h for the rules of the tree.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display-fwd.h"
#include "platform/geometry.h"
#include "platform/render.h"

namespace grimtrail {

// How many display objects of one engine are alive. An object is counted from the moment it
// first enters that engine's tree until it is freed, so one removed but still held somewhere
// counts: tests and benchmarks see with it that removed objects are really freed.
class DisplayCensus {
  public:
    int64_t live() const { return live_; }

  private:
    friend class DisplayObject;
    int64_t live_ = 0;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    DisplayObject() = default;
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

    // Counts this object (and its subtree) in the census of the tree it enters; an engine's stage
    // root joins its engine's census, and an object inserted into a counted group joins it too.
    void joinCensus(const std::shared_ptr<DisplayCensus>& census);

  protected:
    virtual void drawSelf(RenderContext& ctx, const Affine& toScreen, double drawAlpha) {}
    void markRemoved();
    friend class GroupObject;

  private:
    GroupObject* parent_ = nullptr;
    bool removed_ = false;
    std::shared_ptr<DisplayCensus> census_;
};

}  // namespace grimtrail
