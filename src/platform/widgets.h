// Widgets: image buttons with a normal and a pressed frame, text buttons, check boxes, a
// vertically scrolling view and a rich-text block.
//
// Buttons take the focus of the touch that presses them: the pressed frame shows while the finger
// is over the button, and the release handler runs when the finger lifts over it. Inside a scroll
// view a button that is dragged more than a few units hands the touch to the view, so a list of
// buttons can be scrolled.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/events.h"

namespace grimtrail {

class Engine;
class ScrollView;

using ButtonHandler = std::function<bool(const TouchEvent&)>;

class ButtonBase : public GroupObject {
  public:
    ButtonHandler onPress;
    ButtonHandler onRelease;
    bool isEnabled = true;
    ScrollView* scrollParent = nullptr;  // set when inserted into a scroll view
    bool isPressed() const { return pressed_; }

  protected:
    ButtonBase(Engine& engine) : engine_(engine) {}
    void listen();
    virtual void showPressed(bool pressed) = 0;
    Engine& engine_;

  private:
    bool touch(const TouchEvent& e);
    bool pressed_ = false;
    bool tracking_ = false;
};

class ImageButton : public ButtonBase {
  public:
    // The frames of one sheet; the pressed one may be 0 for none.
    ImageButton(Engine& engine, std::shared_ptr<const ImageSheet> sheet, int defaultFrame,
                int overFrame);

  protected:
    void showPressed(bool pressed) override;

  private:
    std::shared_ptr<ImageObject> normal_, over_;
};

class TextButton : public ButtonBase {
  public:
    TextButton(Engine& engine, const std::string& label, const std::string& font, double size,
               Color color, Color pressedColor);
    TextObject& label() { return *label_; }

  protected:
    void showPressed(bool pressed) override;

  private:
    std::shared_ptr<TextObject> label_;
    Color color_, pressedColor_;
};

class CheckBox : public ButtonBase {
  public:
    CheckBox(Engine& engine, std::shared_ptr<const ImageSheet> sheet, int onFrame, int offFrame,
             bool initialState);
    bool isOn() const { return on_; }
    void setState(bool on);

  protected:
    void showPressed(bool pressed) override {}

  private:
    std::shared_ptr<ImageObject> onImage_, offImage_;
    bool on_;
};

// A vertically scrolling view of a fixed size, anchored at its centre. Its content scrolls between
// the top and the bottom of what was inserted (never horizontally).
class ScrollView : public GroupObject {
  public:
    ScrollView(Engine& engine, double width, double height);
    // Inserts into the scrolling content; positions are from the content's top-left corner.
    void insertContent(const DisplayObjectPtr& object);
    GroupObject& content() { return *content_; }
    double viewWidth() const { return w_; }
    double viewHeight() const { return h_; }
    double scrollY() const { return -h_ / 2 - content_->y; }
    void scrollTo(double offset);
    // A button inside hands over the touch it no longer wants.
    void takeFocus(const TouchEvent& e);

  private:
    bool touch(const TouchEvent& e);
    double maxScroll() const;
    Engine& engine_;
    double w_, h_;
    GroupPtr content_;
    std::shared_ptr<RectObject> hitArea_;
    bool dragging_ = false;
    double dragStartY_ = 0, scrollAtStart_ = 0;
};

struct RichTextParams {
    std::string text;  // simple HTML: <br/> breaks a line; other tags are dropped
    std::string font;
    double size = 14;
    double width = 0;
    TextAlign align = TextAlign::Left;
    Color color{1, 1, 1, 1};
};

// Lays the text out from its top-left corner and returns the group holding it.
GroupPtr newRichText(Engine& engine, const RichTextParams& params);
// The plain text the rich-text block shows: tags removed, <br/> as line breaks, runs of white
// space as one blank.
std::string richTextToPlain(const std::string& html);

std::shared_ptr<ImageButton> newImageButton(Engine& engine, GroupObject* parent,
                                            std::shared_ptr<const ImageSheet> sheet,
                                            int defaultFrame, int overFrame,
                                            ButtonHandler onRelease);
// A release over the box flips it before the handler sees it.
std::shared_ptr<CheckBox> newCheckBox(Engine& engine, GroupObject* parent,
                                      std::shared_ptr<const ImageSheet> sheet, int onFrame,
                                      int offFrame, bool initialState, ButtonHandler onRelease);
std::shared_ptr<ScrollView> newScrollView(Engine& engine, GroupObject* parent, double width,
                                          double height);

// The first enabled button named `name` under root that is on show (it and every group above it
// visible), searched front to back: what a finger would find. Buttons are named after their
// normal frame ("retry-button", "close-button"), so a bot or a test presses the same button
// whichever dialog shows it. Null when there is none.
std::shared_ptr<ButtonBase> findButton(const DisplayObjectPtr& root, const std::string& name);

}  // namespace grimtrail
