/*
 * Turns touches into button presses and list scrolling, and simple HTML into plain text. A button
 * follows a finger from landing to lifting, but can hand it to the nearest ScrollView above
 * through takeFocus(). The view then drags its content, and on release gives motion_ to the
 * engine, whose ticks run step() until the glide or spring-back is over. Drags, ticks and
 * scrollTo() share offset_, and show() turns it into the content's position, so a new drag or
 * scrollTo() stops the motion before setting it.
 */
#include "platform/widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine.h"

namespace grimtrail {

namespace {
constexpr double kDragToScroll = 8;  // units a button may move before the scroll view takes over

// Over the part of the object that shows: the clip of a group above it (a scroll view's) hides
// the rest, and a finger lifted there must not fire what it cannot see.
bool inside(const DisplayObject& o, double px, double py) {
    if (!o.contentBounds().contains(px, py)) return false;
    for (const GroupObject* g = o.parent(); g; g = g->parent()) {
        // A clip is given in its group's own coordinates, so it is mapped into the space of px and
        // py before the test.
        if (g->clip && !g->contentTransform().mapRect(*g->clip).contains(px, py)) return false;
    }
    return true;
}
}  // namespace

// ---- buttons ----

void ButtonBase::listen() {
    // A shared pointer captured here would make the button own itself and never be freed. It is
    // also called from constructors, where shared_from_this() does not work yet.
    touchListener = [this](const TouchEvent& e) { return touch(e); };
}

// tracking_ means this button owns the touch, while pressed_ means the finger is over it right
// now. Moves and lifts without a tracked landing are refused.
bool ButtonBase::touch(const TouchEvent& e) {
    if (!isEnabled) return false;
    switch (e.phase) {
        case TouchPhase::began:
            scrollParent = nullptr;
            for (GroupObject* g = parent(); g && !scrollParent; g = g->parent())
                scrollParent = dynamic_cast<ScrollView*>(g);
            // A finger that lands on a list still gliding stops the list; it presses nothing.
            if (scrollParent && scrollParent->isMoving()) {
                // Leaving before tracking_ is set keeps this touch from ever becoming a press,
                // even if the finger lifts over the button.
                scrollParent->takeFocus(e);
                return true;
            }
            tracking_ = true;
            pressed_ = true;
            showPressed(true);
            // shared_from_this() needs the button to be held by a shared_ptr already, as the
            // factory functions below do.
            engine_.input().setFocus(shared_from_this(), e.id);
            if (onPress) onPress(e);
            return true;
        case TouchPhase::moved:
            if (!tracking_) return false;
            // Only vertical travel from the landing point counts. Landing at y 100, a move to 108
            // is still a press, and one to 109 goes to the view.
            if (scrollParent && std::fabs(e.y - e.yStart) > kDragToScroll) {
                tracking_ = pressed_ = false;
                showPressed(false);
                scrollParent->takeFocus(e);
                return true;
            }
            // Sliding off only shows the normal look. Tracking goes on, so sliding back presses
            // the button again.
            pressed_ = inside(*this, e.x, e.y);
            showPressed(pressed_);
            return true;
        case TouchPhase::ended: {
            if (!tracking_) return false;
            const bool over = inside(*this, e.x, e.y);
            // The state is settled before the handler runs, because nothing may touch a member
            // once the handler has removed the button.
            tracking_ = pressed_ = false;
            showPressed(false);
            if (over && onRelease) {
                auto handler = onRelease;  // the handler may remove this button
                handler(e);
            }
            return true;
        }
        case TouchPhase::cancelled:
            tracking_ = pressed_ = false;
            showPressed(false);
            return true;
    }
    return false;
}

ImageButton::ImageButton(Engine& engine, std::shared_ptr<const ImageSheet> sheet, int defaultFrame,
                         int overFrame)
    : ButtonBase(engine) {
    normal_ = std::make_shared<ImageObject>(sheet, defaultFrame);
    insert(normal_);
    if (overFrame > 0) {
        over_ = std::make_shared<ImageObject>(sheet, overFrame);
        over_->isVisible = false;
        insert(over_);
    }
    listen();
}

void ImageButton::showPressed(bool pressed) {
    // Without a pressed frame the normal image has to stay visible, or the button would vanish
    // under the finger.
    if (!over_) return;
    over_->isVisible = pressed;
    normal_->isVisible = !pressed;
}

TextButton::TextButton(Engine& engine, const std::string& text, const std::string& font,
                       double size, Color color, Color pressedColor)
    : ButtonBase(engine), color_(color), pressedColor_(pressedColor) {
    label_ = engine.newText(this, text, 0, 0, font, size, 0, TextAlign::Center);
    label_->tint = color_;
    listen();
}

void TextButton::showPressed(bool pressed) {
    label_->tint = pressed ? pressedColor_ : color_;
}

CheckBox::CheckBox(Engine& engine, std::shared_ptr<const ImageSheet> sheet, int onFrame,
                   int offFrame, bool initialState)
    : ButtonBase(engine), on_(initialState) {
    onImage_ = std::make_shared<ImageObject>(sheet, onFrame);
    offImage_ = std::make_shared<ImageObject>(sheet, offFrame);
    insert(offImage_);
    insert(onImage_);
    // Both images stay inserted, and setState() shows exactly one of them. Pressing changes
    // neither, as showPressed() is empty for a check box.
    setState(initialState);
    listen();
}

// Does not call onRelease, so code can set the box without triggering the handler.
void CheckBox::setState(bool on) {
    on_ = on;
    onImage_->isVisible = on;
    offImage_->isVisible = !on;
}

std::shared_ptr<CheckBox> newCheckBox(Engine& engine, GroupObject* parent,
                                      std::shared_ptr<const ImageSheet> sheet, int onFrame,
                                      int offFrame, bool initialState, ButtonHandler onRelease) {
    auto box =
        std::make_shared<CheckBox>(engine, std::move(sheet), onFrame, offFrame, initialState);
    CheckBox* raw = box.get();
    // The box owns this lambda, so it captures a raw pointer to avoid a cycle. Assigning another
    // onRelease to the box later also removes the flip.
    box->onRelease = [raw, onRelease](const TouchEvent& e) {
        raw->setState(!raw->isOn());
        return onRelease ? onRelease(e) : false;
    };
    if (parent) parent->insert(box);
    return box;
}

std::shared_ptr<ImageButton> newImageButton(Engine& engine, GroupObject* parent,
                                            std::shared_ptr<const ImageSheet> sheet,
                                            int defaultFrame, int overFrame,
                                            ButtonHandler onRelease) {
    auto b = std::make_shared<ImageButton>(engine, std::move(sheet), defaultFrame, overFrame);
    b->onRelease = std::move(onRelease);
    if (parent) parent->insert(b);
    return b;
}

// ---- scroll view ----

class ScrollView::Motion : public Ticker {
  public:
    explicit Motion(ScrollView& view) : view_(view) {}
    // The result of step() is false once the view is at rest, which ends the ticking.
    bool tick(double dtMs) override { return view_.step(dtMs); }

  private:
    ScrollView& view_;
};

ScrollView::ScrollView(Engine& engine, double width, double height)
    : engine_(engine), w_(width), h_(height), motion_(std::make_shared<Motion>(*this)) {
    // The origin is the view's centre: a 200 by 100 view clips x from -100 to 100 and y from -50
    // to 50, and its content starts at (-100, -50).
    clip = Rect{-width / 2, -height / 2, width, height};
    // Catches the drags that start between the content's own listeners.
    hitArea_ = std::make_shared<RectObject>(width, height);
    hitArea_->fill = {0, 0, 0, 0};
    hitArea_->touchListener = [this](const TouchEvent& e) { return touch(e); };
    // Inserted before content_, so it lies behind everything the view holds.
    insert(hitArea_);
    content_ = std::make_shared<GroupObject>();
    content_->x = -width / 2;
    content_->y = -height / 2;
    insert(content_);
}

void ScrollView::insertContent(const DisplayObjectPtr& object) {
    content_->insert(object);
}

// Measured afresh from the children at each call, so inserted or moved content counts at once. A
// lowest edge at 500 in a view 300 high gives 200; content shorter than the view gives 0.
double ScrollView::maxScroll() const {
    double bottom = 0;
    for (const auto& c : content_->children()) {
        const Rect r = c->localTransform().mapRect(c->localBounds());
        bottom = std::max(bottom, r.y + r.h);
    }
    return std::max(0.0, bottom - h_);
}

// Applies no limits, since drags and the spring need positions past the ends. In a view 100 high,
// an offset of 40 puts the content at y -90.
void ScrollView::show(double offset) {
    offset_ = offset;
    content_->y = -h_ / 2 - offset;
}

void ScrollView::scrollTo(double offset) {
    stop();
    // A finger still down loses its drag, so its further moves cannot pull the content away from
    // the new position.
    dragging_ = false;
    show(std::clamp(offset, 0.0, maxScroll()));
}

void ScrollView::stop() {
    // The engine drops the motion once its tick says it is done; a stopped one says so next.
    moving_ = false;
    velocity_ = 0;
}

// Past an end the content moves by less than the finger, the more so the farther it is out:
// d -> s*d*L / (L + s*d), which starts at the slope s and never reaches the limit L.
double ScrollView::bandedOffset(double unbounded) const {
    const double top = 0, bottom = maxScroll(), limit = kBandLimit * h_;
    // In a view 400 high the limit is 200: a finger 100 past the end moves the content 0.5 * 100 *
    // 200 / (200 + 50) = 40.
    auto band = [&](double d) { return kBandSlope * d * limit / (limit + kBandSlope * d); };
    if (unbounded < top) return top - band(top - unbounded);
    if (unbounded > bottom) return bottom + band(unbounded - bottom);
    return unbounded;
}

// The inverse of bandedOffset(): with the same limit of 200, content held 40 past the end maps
// back to a finger 100 past it.
double ScrollView::unboundedOffset(double banded) const {
    const double top = 0, bottom = maxScroll(), limit = kBandLimit * h_;
    auto unband = [&](double b) {
        // step() does not hold the content to the band's limit, and at the limit the divisor below
        // would be zero.
        b = std::min(b, limit * 0.999);
        return b * limit / (kBandSlope * (limit - b));
    };
    if (banded < top) return top - unband(top - banded);
    if (banded > bottom) return bottom + unband(banded - bottom);
    return banded;
}

void ScrollView::beginDrag(const TouchEvent& e, double fingerStartY) {
    stop();
    // Focus goes to hitArea_, whose listener is touch(), so a finger passed on by a button is
    // followed by the view from here on.
    engine_.input().setFocus(hitArea_, e.id);
    dragging_ = true;
    fingerStartY_ = fingerStartY;
    // Caught past an end, the drag goes on from where the band holds the content.
    unboundedAtStart_ = unboundedOffset(offset_);
    samples_.clear();
    samples_.push_back({engine_.nowMs(), fingerStartY});
}

void ScrollView::dragTo(const TouchEvent& e) {
    const double now = engine_.nowMs();
    samples_.push_back({now, e.y});
    std::erase_if(samples_, [&](const Sample& s) { return s.ms < now - kFlickWindowMs; });
    // Computed from the start of the drag, not from the last move, so the band's resistance is not
    // applied twice. A finger going up from y 300 to 260 scrolls 40 further down.
    show(bandedOffset(unboundedAtStart_ - (e.y - fingerStartY_)));
}

// Average speed over the kept samples, positive when the finger moves up: from y 300 to 200 in 50
// ms gives 2 units per ms. After a rest, trimming in dragTo() leaves one sample and the result is
// 0.
double ScrollView::flickSpeed(double nowMs) const {
    // A finger that rested before it lifted has no speed left to give.
    if (samples_.size() < 2 || samples_.front().ms < nowMs - kFlickWindowMs) return 0;
    const Sample& a = samples_.front();
    const Sample& b = samples_.back();
    if (b.ms <= a.ms) return 0;
    const double speed = -(b.y - a.y) / (b.ms - a.ms);
    return std::clamp(speed, -kMaxFlickSpeed, kMaxFlickSpeed);
}

void ScrollView::release(const TouchEvent& e, bool flick) {
    dragging_ = false;
    const double now = engine_.nowMs();
    // Must come before flickSpeed(), as it adds the lifting point to the samples and drops the old
    // ones. A cancelled touch skips it and gets no speed, but still springs back from past an end.
    if (flick) dragTo(e);
    velocity_ = flick ? flickSpeed(now) : 0;
    samples_.clear();
    const bool pastAnEnd = offset_ < 0 || offset_ > maxScroll();
    if (std::fabs(velocity_) < kStopSpeed && !pastAnEnd) {
        velocity_ = 0;
        return;
    }
    engine_.addTicker(motion_);  // once: the engine keeps a ticker only once
    moving_ = true;
}

bool ScrollView::step(double dtMs) {
    // A drag or scrollTo() since the last tick has cleared moving_, so this tick leaves their
    // offset alone.
    if (!moving_) return false;
    const double bottom = maxScroll();
    // Small fixed steps keep the spring stable whatever the frame's length.
    constexpr double kStepMs = 2;
    for (double left = dtMs; left > 0 && moving_; left -= kStepMs) {
        // The last step takes what remains: a 5 ms frame runs as 2, 2 and 1.
        const double h = std::min(left, kStepMs);
        if (offset_ < 0 || offset_ > bottom) {
            const double end = offset_ < 0 ? 0 : bottom;
            const double out = offset_ - end;
            // The pull grows with the distance out, and the second term damps it. At rest 40 past
            // the bottom, a 2 ms step gives a speed of -0.05 and moves the content back by 0.1.
            velocity_ += (-kSpringRate * kSpringRate * out - 2 * kSpringRate * velocity_) * h;
            double next = offset_ + velocity_ * h;
            // Back at the end, or close enough to it that no one could tell: at rest there.
            if ((next - end) * out <= 0 ||
                (std::fabs(next - end) < 0.25 && std::fabs(velocity_) < kStopSpeed)) {
                next = end;
                stop();
            }
            offset_ = next;
        } else {
            // Exponential decay gives the same speed however the time is split into steps. A
            // release at 2 units per ms glides about 640 units if no end is in the way.
            velocity_ *= std::exp(-h / kGlideTimeMs);
            offset_ += velocity_ * h;
            // A glide that crosses an end keeps its speed, and the next step hands it to the
            // spring branch above.
            const bool stillInside = offset_ >= 0 && offset_ <= bottom;
            if (stillInside && std::fabs(velocity_) < kStopSpeed) stop();
        }
    }
    show(offset_);
    return moving_;
}

void ScrollView::takeFocus(const TouchEvent& e) {
    // A finger landing on a moving list holds it where it is.
    beginDrag(e, e.phase == TouchPhase::began ? e.y : e.yStart);
    // The drag counts from where the finger landed, so the content catches up at once: landing at
    // y 100 and handed over at 91, it scrolls by 9.
    if (e.phase == TouchPhase::moved) dragTo(e);
}

bool ScrollView::touch(const TouchEvent& e) {
    switch (e.phase) {
        case TouchPhase::began:
            beginDrag(e, e.y);
            return true;
        case TouchPhase::moved:
            if (dragging_) dragTo(e);
            // False when scrollTo() has ended the drag under a finger that is still down.
            return dragging_;
        case TouchPhase::ended:
            if (dragging_) release(e, true);
            return true;
        case TouchPhase::cancelled:
            if (dragging_) release(e, false);
            return true;
    }
    return false;
}

std::shared_ptr<ScrollView> newScrollView(Engine& engine, GroupObject* parent, double width,
                                          double height) {
    auto v = std::make_shared<ScrollView>(engine, width, height);
    if (parent) parent->insert(v);
    return v;
}

// ---- rich text ----

std::string richTextToPlain(const std::string& html) {
    std::string out;
    bool space = false;
    for (size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            const size_t close = html.find('>', i);
            if (close == std::string::npos) break;  // an unclosed tag shows nothing
            std::string tag = html.substr(i + 1, close - i - 1);
            std::transform(tag.begin(), tag.end(), tag.begin(),
                           [](unsigned char ch) { return std::tolower(ch); });
            // Lower case and no blanks, so "<BR />" is matched as "br/".
            tag.erase(std::remove(tag.begin(), tag.end(), ' '), tag.end());
            if (tag == "br" || tag == "br/") {
                out += '\n';
                space = false;
            }
            // Dropped tags leave the space flag as it was, so "a <b> b" still gets a single blank.
            i = close + 1;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            // HTML spacing: any run of white space is one blank, and none at a line's start.
            if (!space && !out.empty() && out.back() != '\n') out += ' ';
            space = true;
            ++i;
            continue;
        }
        space = false;
        if (c == '&') {
            // Decoded characters are not scanned again, so "&amp;lt;" shows as "&lt;". A "&nbsp;"
            // adds its blank directly, so several in a row are not merged.
            static const std::pair<const char*, char> entities[] = {
                {"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                {"&quot;", '"'}, {"&#39;", '\''}, {"&nbsp;", ' '}};
            bool matched = false;
            for (const auto& [name, ch] : entities) {
                if (html.compare(i, std::char_traits<char>::length(name), name) == 0) {
                    out += ch;
                    i += std::char_traits<char>::length(name);
                    matched = true;
                    break;
                }
            }
            // An unknown entity falls through and is copied as it stands, starting with its
            // ampersand.
            if (matched) continue;
        }
        out += c;
        ++i;
    }
    // No blank before a line break.
    std::string tidy;
    // The first pass writes a blank before it knows what follows: "a <br/> b" leaves "a ", a break
    // and "b", and the blank goes here.
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == ' ' && (i + 1 == out.size() || out[i + 1] == '\n')) continue;
        tidy += out[i];
    }
    return tidy;
}

GroupPtr newRichText(Engine& engine, const RichTextParams& p) {
    auto g = std::make_shared<GroupObject>();
    auto t =
        engine.newText(g.get(), richTextToPlain(p.text), 0, 0, p.font, p.size, p.width, p.align);
    t->anchorX = 0;
    t->anchorY = 0;
    t->tint = p.color;
    return g;
}

std::shared_ptr<ButtonBase> findButton(const DisplayObjectPtr& root, const std::string& name) {
    // A hidden group ends the search for its whole subtree.
    if (!root || !root->isVisible) return nullptr;
    if (root->name == name) {
        // A match that is disabled or not a button does not end the search; its children and the
        // objects behind it are still tried.
        if (auto b = std::dynamic_pointer_cast<ButtonBase>(root); b && b->isEnabled) return b;
    }
    if (!root->isGroup()) return nullptr;
    const auto& kids = static_cast<const GroupObject&>(*root).children();
    // Later children lie in front, so they are tried first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (auto b = findButton(*it, name)) return b;
    }
    return nullptr;
}

}  // namespace grimtrail
