// Widgets: image buttons with a normal and a pressed frame, text buttons, check boxes, a
// vertically scrolling view and a rich-text block.
//
// Buttons take the focus of the touch that presses them: the pressed frame shows while the finger
// is over the visible part of the button, and the release handler runs when the finger lifts
// there. Inside a scroll view a button that is dragged more than a few units hands the touch to
// the view, so a list of buttons can be scrolled, and a touch that lands while the view is still
// moving only stops it, as on a phone.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    // The scroll view that holds the button at any depth; found afresh when a finger lands.
    ScrollView* scrollParent = nullptr;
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

// A vertically scrolling view of a fixed size, anchored at its centre, that clips what it holds
// to its rectangle. Its content follows the finger between the top and the bottom of what was
// inserted; past either end it follows with growing resistance. Let go while moving, it glides on
// and slows down, and from past an end it springs back. The motion runs on the engine's frame
// clock (whatever the game's pause, so a dialog over a paused game scrolls too), which makes it
// the same on every run of the virtual clock.
class ScrollView : public GroupObject {
  public:
    // The finger's speed over its last kFlickWindowMs decides the glide; at most kMaxFlickSpeed
    // units per ms. The glide loses speed with a time constant of kGlideTimeMs and ends below
    // kStopSpeed. Past an end, the content is pulled back by a critically damped spring of
    // kSpringRate per ms, and a drag moves it by kBandSlope of the finger's way at first and
    // never more than kBandLimit of the view's height.
    static constexpr double kFlickWindowMs = 100;
    static constexpr double kMaxFlickSpeed = 4;
    static constexpr double kGlideTimeMs = 325;
    static constexpr double kStopSpeed = 0.02;
    static constexpr double kSpringRate = 0.025;
    static constexpr double kBandSlope = 0.5;
    static constexpr double kBandLimit = 0.5;

    ScrollView(Engine& engine, double width, double height);
    // Inserts into the scrolling content; positions are from the content's top-left corner.
    void insertContent(const DisplayObjectPtr& object);
    GroupObject& content() { return *content_; }
    double viewWidth() const { return w_; }
    double viewHeight() const { return h_; }
    // How far the content is scrolled: 0 at the top, maxScroll() at the bottom, and beyond
    // either while it is pulled past an end.
    double scrollY() const { return offset_; }
    double maxScroll() const;
    // Stops any motion and shows the content scrolled by `offset` (within the ends).
    void scrollTo(double offset);
    bool isDragging() const { return dragging_; }
    // Gliding or springing back after a release.
    bool isMoving() const { return moving_; }
    // A button inside hands over the touch it no longer wants, or one that landed while the
    // view was moving.
    void takeFocus(const TouchEvent& e);

  private:
    class Motion;
    bool touch(const TouchEvent& e);
    void beginDrag(const TouchEvent& e, double fingerStartY);
    void dragTo(const TouchEvent& e);
    void release(const TouchEvent& e, bool flick);
    bool step(double dtMs);
    void stop();
    void show(double offset);
    double flickSpeed(double nowMs) const;
    double bandedOffset(double unbounded) const;
    double unboundedOffset(double banded) const;

    Engine& engine_;
    double w_, h_;
    GroupPtr content_;
    std::shared_ptr<RectObject> hitArea_;
    std::shared_ptr<Motion> motion_;
    double offset_ = 0;
    double velocity_ = 0;  // units of scroll per ms; positive scrolls down the content
    bool dragging_ = false, moving_ = false;
    double fingerStartY_ = 0, unboundedAtStart_ = 0;
    struct Sample {
        double ms, y;
    };
    std::vector<Sample> samples_;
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
