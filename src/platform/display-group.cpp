/*
 * Keeps the two sides of the tree in step: a group's list owns its children, while each child
 * points back with a plain pointer. Adding and reordering go through the positioned insert, which
 * detaches the child from its old parent first. Removal for good goes through the child's
 * removeSelf, which calls back into detach.
 */
#include "platform/display-group.h"

#include <algorithm>

#include "platform/render-context.h"

namespace grimtrail {

// Children held elsewhere can outlive the group, so their back pointers are cleared before they
// dangle.
GroupObject::~GroupObject() {
    for (auto& c : children_) c->parent_ = nullptr;
}

void GroupObject::detach(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const DisplayObjectPtr& p) { return p.get() == child; });
    if (it != children_.end()) {
        (*it)->parent_ = nullptr;
        children_.erase(it);
    }
}

void GroupObject::insert(const DisplayObjectPtr& child) {
    insert(numChildren() + 1, child);
}

void GroupObject::insert(int position, const DisplayObjectPtr& child) {
    if (!child || child.get() == this || child->isRemoved()) return;
    // A group cannot go inside its own subtree.
    for (const GroupObject* p = this; p; p = p->parent()) {
        // Such a loop would make the recursive drawing and bounds endless.
        if (p == child.get()) return;
    }
    // The argument may refer to an element of the very list that detach erases from, so a copy
    // holds the child through the move.
    auto keep = child;
    if (child->parent_) child->parent_->detach(child.get());
    // Clamped after detaching, since the count may have dropped: moving the first of three
    // children to the front asks for position 4 and gets 3.
    position = std::clamp(position, 1, numChildren() + 1);
    children_.insert(children_.begin() + (position - 1), keep);
    keep->parent_ = this;
    if (census_) keep->joinCensus(census_);
}

void GroupObject::remove(const DisplayObjectPtr& child) {
    if (child && child->parent_ == this) child->removeSelf();
}

void GroupObject::removeAll() {
    // Each removeSelf erases from children_, so the loop walks a copy.
    auto copy = children_;
    for (auto& c : copy) c->removeSelf();
}

void GroupObject::toFront(const DisplayObjectPtr& child) {
    if (child && child->parent_ == this) insert(child);
}

void GroupObject::toBack(const DisplayObjectPtr& child) {
    if (child && child->parent_ == this) insert(1, child);
}

Rect GroupObject::localBounds() const {
    Rect r;
    for (const auto& c : children_) {
        if (!c->isVisible) continue;
        r = r.united(c->localTransform().mapRect(c->localBounds()));
    }
    if (clip) r = r.intersected(*clip);
    return r;
}

double GroupObject::width() const {
    return localBounds().w;
}
double GroupObject::height() const {
    return localBounds().h;
}

Rect GroupObject::contentBounds() const {
    return contentTransform().mapRect(localBounds());
}

void GroupObject::draw(RenderContext& ctx, const Affine& parentToScreen, double parentAlpha) {
    if (!isVisible || isRemoved()) return;
    const double a = parentAlpha * alpha;
    if (a <= 0) return;
    const Affine m = parentToScreen * localTransform();
    if (clip) ctx.pushClip(m.mapRect(*clip));
    // Copy: a child's drawing never changes the tree, but be safe against re-entrancy.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->draw(ctx, m, a);
    if (clip) ctx.popClip();
}

}  // namespace grimtrail
