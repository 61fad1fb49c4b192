/*
 * Queues touches and keys and hands them to listeners. Events wait in queue_ until deliver()
 * passes them in queue order to dispatchKey() or dispatchTouch(). A touch goes to the object
 * holding its focus, or else to the objects collectHits() finds and then to the global listeners.
 * presses_ remembers where and when each touch id began, so the end of a touch can become a tap,
 * which dispatchTap() offers along the same kind of path. Listener lists and functions are copied
 * before they are called, so a listener may add or remove listeners while it runs.
 */
#include "platform/input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/display.h"
#include "platform/log.h"

namespace grimtrail {

const char* phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::began:
            return "began";
        case TouchPhase::moved:
            return "moved";
        case TouchPhase::ended:
            return "ended";
        case TouchPhase::cancelled:
            return "cancelled";
    }
    return "?";
}

namespace {

// Whether (dx, dy) is at most `reach` long, by exact IEEE operations only: a tap is a tap in
// every build, and a game played in the browser replays natively to the same taps.
bool within(double dx, double dy, double reach) {
    // The edge counts as within: a move of (6, 8) gives 36 + 64 = 100, just inside a reach of 10.
    return dx * dx + dy * dy <= reach * reach;
}

// Objects under the point, topmost first, that have the wanted listener.
template <class Has>
void collectHits(const DisplayObjectPtr& o, double x, double y, const Affine& parent,
                 const std::optional<Rect>& clip, Has has, std::vector<DisplayObjectPtr>& out) {
    // Returning here also skips the children, so nothing under a hidden or removed group can be
    // hit.
    if (!o->isVisible || o->isRemoved()) return;
    const Affine m = parent * o->localTransform();
    if (o->isGroup()) {
        auto* g = static_cast<GroupObject*>(o.get());
        std::optional<Rect> c = clip;
        if (g->clip) {
            // The clip is in the group's own units; mapped, it becomes a bounding box in the
            // root's frame, the frame of x and y. Nested clips narrow each other.
            const Rect r = m.mapRect(*g->clip);
            c = c ? c->intersected(r) : r;
        }
        if (c && !c->contains(x, y)) return;
        const auto& kids = g->children();
        // Last child first, as later children lie on top. The test comes before the decrement, so
        // the unsigned index cannot wrap below zero.
        for (size_t i = kids.size(); i-- > 0;) collectHits(kids[i], x, y, m, c, has, out);
        // The group comes after its children, which get the event before it does.
        if (has(*o) && m.mapRect(g->localBounds()).contains(x, y)) out.push_back(o);
        return;
    }
    if (!has(*o)) return;
    if (m.mapRect(o->localBounds()).contains(x, y)) out.push_back(o);
}

}  // namespace

int Input::addTouchListener(TouchFn fn) {
    // The three lists share one id counter, so an id names one listener whatever its kind and
    // removeListener() needs no type.
    touch_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
}
int Input::addTapListener(TapFn fn) {
    tap_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
}
int Input::addKeyListener(KeyFn fn) {
    key_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
}
Registration Input::scopedKeyListener(KeyFn fn) {
    const int id = addKeyListener(std::move(fn));
    return Registration(life_, [this, id] { removeListener(id); });
}
void Input::removeListener(int id) {
    auto drop = [id](auto& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& p) { return p.first == id; }),
                v.end());
    };
    drop(touch_);
    drop(tap_);
    drop(key_);
}

void Input::setFocus(const std::shared_ptr<DisplayObject>& object, int touchId) {
    // Focus is held weakly and does not keep the object alive. A null object gives the touch back
    // to normal dispatch.
    if (object) {
        focus_[touchId] = object;
    } else {
        focus_.erase(touchId);
    }
}

void Input::setReach(double contentWidth, double contentHeight, Log* log) {
    reachW_ = contentWidth;
    reachH_ = contentHeight;
    log_ = log;
}

void Input::queueTouch(TouchPhase phase, double x, double y, int id) {
    if (onQueueTouch) onQueueTouch(phase, x, y, id);
    const bool finite = std::isfinite(x) && std::isfinite(y);
    const bool limited = reachW_ > 0 && reachH_ > 0;
    // With a reach of 320 by 480, x may run from -320 to 640 and y from -480 to 960.
    const bool inReach =
        finite &&
        (!limited || (x >= -reachW_ && x <= 2 * reachW_ && y >= -reachH_ && y <= 2 * reachH_));
    if (!inReach) {
        // One line for the first and then one per thousand, so a flood cannot fill the log.
        const bool ends = phase == TouchPhase::ended || phase == TouchPhase::cancelled;
        if (log_ && dropped_ % 1000 == 0) {
            char where[64];
            std::snprintf(where, sizeof where, "(%g, %g)", x, y);
            log_->line("WARNING: touch " + std::string(phaseName(phase)) + " at " + where +
                       " is far outside the screen; " + (ends ? "taken as a cancel" : "dropped") +
                       " (" + std::to_string(dropped_ + 1) + " such touches so far)");
        }
        ++dropped_;
        if (!ends) return;
        // As a cancel the event still closes the press and the focus in dispatchTouch(), but
        // cannot make a tap.
        phase = TouchPhase::cancelled;
        if (!finite) {
            x = 0;
            y = 0;
        } else if (limited) {
            // With a width of 320, x = 5000 becomes 640. Non-finite values were replaced above,
            // because clamp would let a NaN through.
            x = std::clamp(x, -reachW_, 2 * reachW_);
            y = std::clamp(y, -reachH_, 2 * reachH_);
        }
    }
    Queued q;
    q.phase = phase;
    q.x = x;
    q.y = y;
    q.id = id;
    queue_.push_back(q);
}

void Input::queueKey(const std::string& keyName, const std::string& phase) {
    if (onQueueKey) onQueueKey(keyName, phase);
    Queued q;
    q.isKey = true;
    q.key = {keyName, phase};
    queue_.push_back(q);
}

void Input::deliver(GroupObject& root, TimeUnits now, bool blocked) {
    // The queue is taken over whole first, so events a listener queues during delivery wait for
    // the next call instead of growing the list being walked.
    auto q = std::move(queue_);
    queue_.clear();
    for (const auto& e : q) {
        if (e.isKey) {
            dispatchKey(e.key);
        } else if (!blocked) {
            TouchEvent t;
            t.phase = e.phase;
            t.x = e.x;
            t.y = e.y;
            t.id = e.id;
            dispatchTouch(root, t, now);
        } else {
            // The press is forgotten even for a move, so a touch that was down during a block
            // cannot end as a tap afterwards. Keys are delivered all the same.
            presses_.erase(e.id);
        }
    }
}

bool Input::dispatchTouch(GroupObject& root, TouchEvent e, TimeUnits now) {
    if (e.phase == TouchPhase::began) {
        presses_[e.id] = {e.x, e.y, now};
    }
    auto pit = presses_.find(e.id);
    // Each event carries the start of its touch. One with no known press, such as a move after a
    // block, counts as starting where it is.
    if (pit != presses_.end()) {
        e.xStart = pit->second.x;
        e.yStart = pit->second.y;
    } else {
        e.xStart = e.x;
        e.yStart = e.y;
    }
    const bool ending = e.phase == TouchPhase::ended || e.phase == TouchPhase::cancelled;

    bool handled = false;
    auto fit = focus_.find(e.id);
    if (fit != focus_.end()) {
        // If the object has gone or lost its listener, the event is swallowed and not passed to
        // whatever lies beneath.
        auto obj = fit->second.lock();
        if (obj && !obj->isRemoved() && obj->touchListener) {
            e.target = obj.get();
            auto fn = obj->touchListener;  // the listener may remove its own object
            handled = fn(e);
        }
        if (ending) focus_.erase(e.id);
        handled = true;  // a focused touch belongs to its object alone
    } else {
        std::vector<DisplayObjectPtr> hits;
        collectHits(
            root.shared_from_this(), e.x, e.y, Affine{}, std::nullopt,
            [](const DisplayObject& o) { return static_cast<bool>(o.touchListener); }, hits);
        for (auto& h : hits) {
            // Checked again for each hit, since a listener called earlier in this loop may have
            // removed this object or its listener.
            if (h->isRemoved() || !h->touchListener) continue;
            e.target = h.get();
            auto fn = h->touchListener;
            if (fn(e)) {
                handled = true;
                break;
            }
        }
        if (!handled) {
            e.target = nullptr;
            auto listeners = touch_;
            for (auto& [id, fn] : listeners) {
                if (fn(e)) {
                    handled = true;
                    break;
                }
            }
        }
    }

    if (ending && pit != presses_.end()) {
        const Press p = pit->second;
        presses_.erase(pit);
        // A tap is made whether or not a listener handled the touch. Times are those given to
        // deliver(), so a press and release delivered together last 0 ms.
        if (e.phase == TouchPhase::ended && unitsToMs(now - p.t) <= kTapMaxMs &&
            within(e.x - p.x, e.y - p.y, kTapMaxMove)) {
            TapEvent tap;
            tap.x = e.x;
            tap.y = e.y;
            if (hadTap_ && unitsToMs(now - lastTap_.t) <= kMultiTapMaxMs &&
                within(e.x - lastTap_.x, e.y - lastTap_.y, kMultiTapMaxMove)) {
                // Each tap is measured from the one before, not from the first: after a tap
                // counted 1, one 300 ms later and 15 units away counts 2, and another like it
                // counts 3.
                tap.numTaps = lastTap_.n + 1;
            }
            lastTap_ = {e.x, e.y, now, tap.numTaps};
            hadTap_ = true;
            dispatchTap(root, tap);
        }
    }
    return handled;
}

bool Input::dispatchTap(GroupObject& root, TapEvent e) {
    std::vector<DisplayObjectPtr> hits;
    collectHits(
        root.shared_from_this(), e.x, e.y, Affine{}, std::nullopt,
        [](const DisplayObject& o) { return static_cast<bool>(o.tapListener); }, hits);
    // Focus plays no part here: a tap goes to the topmost willing object even if another object
    // held the touch.
    for (auto& h : hits) {
        if (h->isRemoved() || !h->tapListener) continue;
        e.target = h.get();
        auto fn = h->tapListener;
        if (fn(e)) return true;
    }
    e.target = nullptr;
    auto listeners = tap_;
    for (auto& [id, fn] : listeners) {
        if (fn(e)) return true;
    }
    return false;
}

bool Input::dispatchKey(const KeyEvent& e) {
    // Listeners are asked in the order they were added, and the first to return true ends the
    // search.
    auto listeners = key_;
    for (auto& [id, fn] : listeners) {
        if (fn(e)) return true;
    }
    return false;
}

}  // namespace grimtrail
