// A group: owns its children, draws them in insertion order, and applies its transform, alpha
// and optional clip to them.
#pragma once
#include <optional>
#include <vector>

#include "platform/display-object.h"

namespace grimtrail {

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

}  // namespace grimtrail
