#include "platform/widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine.h"

namespace grimtrail {

namespace {
constexpr double kDragToScroll = 8;  // units a button may move before the scroll view takes over

bool inside(const DisplayObject& o, double px, double py) {
    return o.contentBounds().contains(px, py);
}
}  // namespace

// ---- buttons ----

void ButtonBase::listen() {
    touchListener = [this](const TouchEvent& e) { return touch(e); };
}

bool ButtonBase::touch(const TouchEvent& e) {
    if (!isEnabled) return false;
    switch (e.phase) {
        case TouchPhase::began:
            tracking_ = true;
            pressed_ = true;
            showPressed(true);
            engine_.input().setFocus(shared_from_this(), e.id);
            if (onPress) onPress(e);
            return true;
        case TouchPhase::moved:
            if (!tracking_) return false;
            if (scrollParent && std::fabs(e.y - e.yStart) > kDragToScroll) {
                tracking_ = pressed_ = false;
                showPressed(false);
                scrollParent->takeFocus(e);
                return true;
            }
            pressed_ = inside(*this, e.x, e.y);
            showPressed(pressed_);
            return true;
        case TouchPhase::ended: {
            if (!tracking_) return false;
            const bool over = inside(*this, e.x, e.y);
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
    setState(initialState);
    listen();
}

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

ScrollView::ScrollView(Engine& engine, double width, double height)
    : engine_(engine), w_(width), h_(height) {
    clip = Rect{-width / 2, -height / 2, width, height};
    // Catches the drags that start between the content's own listeners.
    hitArea_ = std::make_shared<RectObject>(width, height);
    hitArea_->fill = {0, 0, 0, 0};
    hitArea_->touchListener = [this](const TouchEvent& e) { return touch(e); };
    insert(hitArea_);
    content_ = std::make_shared<GroupObject>();
    content_->x = -width / 2;
    content_->y = -height / 2;
    insert(content_);
}

void ScrollView::insertContent(const DisplayObjectPtr& object) {
    content_->insert(object);
    if (auto* button = dynamic_cast<ButtonBase*>(object.get())) button->scrollParent = this;
}

double ScrollView::maxScroll() const {
    double bottom = 0;
    for (const auto& c : content_->children()) {
        const Rect r = c->localTransform().mapRect(c->localBounds());
        bottom = std::max(bottom, r.y + r.h);
    }
    return std::max(0.0, bottom - h_);
}

void ScrollView::scrollTo(double offset) {
    content_->y = -h_ / 2 - std::clamp(offset, 0.0, maxScroll());
}

void ScrollView::takeFocus(const TouchEvent& e) {
    engine_.input().setFocus(hitArea_, e.id);
    dragging_ = true;
    dragStartY_ = e.yStart;
    scrollAtStart_ = scrollY();
    scrollTo(scrollAtStart_ - (e.y - dragStartY_));
}

bool ScrollView::touch(const TouchEvent& e) {
    switch (e.phase) {
        case TouchPhase::began:
            dragging_ = true;
            dragStartY_ = e.y;
            scrollAtStart_ = scrollY();
            engine_.input().setFocus(hitArea_, e.id);
            return true;
        case TouchPhase::moved:
            if (dragging_) scrollTo(scrollAtStart_ - (e.y - dragStartY_));
            return dragging_;
        case TouchPhase::ended:
        case TouchPhase::cancelled:
            dragging_ = false;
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
            tag.erase(std::remove(tag.begin(), tag.end(), ' '), tag.end());
            if (tag == "br" || tag == "br/") {
                out += '\n';
                space = false;
            }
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
            if (matched) continue;
        }
        out += c;
        ++i;
    }
    // No blank before a line break.
    std::string tidy;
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
    if (!root || !root->isVisible) return nullptr;
    if (root->name == name) {
        if (auto b = std::dynamic_pointer_cast<ButtonBase>(root); b && b->isEnabled) return b;
    }
    if (!root->isGroup()) return nullptr;
    const auto& kids = static_cast<const GroupObject&>(*root).children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (auto b = findButton(*it, name)) return b;
    }
    return nullptr;
}

}  // namespace grimtrail
