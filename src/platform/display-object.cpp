/*
 * Holds what display objects share: removal for good, counting, transforms and bounds. Position,
 * scale, rotation and alpha are read afresh at each draw or query, so changing them needs no
 * update call. Subtrees are walked with an explicit stack rather than by recursion.
 */
#include "platform/display-object.h"

#include <vector>

#include "platform/display-group.h"
#include "platform/render-context.h"

namespace grimtrail {

DisplayObject::~DisplayObject() {
    // The count falls when the object is freed, not when it is removed.
    if (census_) --census_->live_;
}

void DisplayObject::joinCensus(const std::shared_ptr<DisplayCensus>& census) {
    // A counted object's subtree is counted already: only new ground is walked.
    if (!census || census_) return;
    std::vector<DisplayObject*> stack{this};
    while (!stack.empty()) {
        DisplayObject* o = stack.back();
        stack.pop_back();
        if (o->census_) continue;
        o->census_ = census;
        ++census->live_;
        if (o->isGroup()) {
            for (auto& child : static_cast<GroupObject*>(o)->children())
                stack.push_back(child.get());
        }
    }
}

void DisplayObject::markRemoved() {
    removed_ = true;
    touchListener = nullptr;
    tapListener = nullptr;
}

void DisplayObject::removeSelf() {
    if (removed_) return;
    auto keep = shared_from_this();  // the parent may hold the last reference
    // Marked before the walk and the detach, so a repeated removeSelf returns at once.
    markRemoved();
    if (isGroup()) {
        // Descendants go for good too; their own transitions end with them.
        std::vector<DisplayObject*> stack{this};
        while (!stack.empty()) {
            auto* o = stack.back();
            stack.pop_back();
            o->markRemoved();
            if (o->isGroup()) {
                for (auto& c : static_cast<GroupObject*>(o)->children()) stack.push_back(c.get());
            }
        }
    }
    // Just the top object leaves its parent; descendants stay linked inside the removed subtree.
    if (parent_) parent_->detach(this);
}

Affine DisplayObject::localTransform() const {
    // The rightmost factor applies first: scale, then rotation, then the move to x and y.
    return Affine::translate(x, y) * Affine::rotate(rotation) * Affine::scale(xScale, yScale);
}

Affine DisplayObject::contentTransform() const {
    Affine m = localTransform();
    // Climbing to the root, each ancestor's transform goes on the left because it acts after those
    // below it.
    for (const GroupObject* p = parent_; p; p = p->parent()) m = p->localTransform() * m;
    return m;
}

Rect DisplayObject::localBounds() const {
    const double w = width(), h = height();
    // A width of 40 with anchor 0.5 spans -20 to 20.
    return {-anchorX * w, -anchorY * h, w, h};
}

Rect DisplayObject::contentBounds() const {
    return contentTransform().mapRect(localBounds());
}

void DisplayObject::draw(RenderContext& ctx, const Affine& parentToScreen, double parentAlpha) {
    if (!isVisible || removed_) return;
    const double a = parentAlpha * alpha;
    if (a <= 0) return;
    drawSelf(ctx, parentToScreen * localTransform(), a);
}

}  // namespace grimtrail
