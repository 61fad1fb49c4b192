#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/sprite-sheet.h"
#include "platform/widgets.h"
#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::TestEngine;

namespace {
std::shared_ptr<ImageSheet> twoFrames() {
    auto s = makeStripSheet(nullptr, 80, 30, 40, 30, 2);
    return s;
}
void touch(Engine& e, TouchPhase p, double x, double y) {
    e.input().queueTouch(p, x, y);
    e.runFrame(false);
}
}  // namespace

TEST(ImageButton, PressedWhileTheFingerIsOnItAndFiresOnlyWhenReleasedThere) {
    TestEngine t;
    auto& e = *t.engine;
    int released = 0;
    auto b = newImageButton(e, e.stage().root().get(), twoFrames(), 1, 2,
                            [&](const TouchEvent&) { return ++released, true; });
    b->x = 100;
    b->y = 100;
    auto& normal = *b->children()[0];
    auto& over = *b->children()[1];
    touch(e, TouchPhase::began, 105, 100);
    EXPECT_TRUE(over.isVisible);
    EXPECT_FALSE(normal.isVisible);
    touch(e, TouchPhase::moved, 300, 300);  // slid off: shows normal, keeps the touch
    EXPECT_FALSE(over.isVisible);
    EXPECT_FALSE(b->isPressed());
    touch(e, TouchPhase::ended, 300, 300);
    EXPECT_EQ(released, 0);
    // Slid off and back on: pressed again, and the release there fires.
    touch(e, TouchPhase::began, 95, 95);
    touch(e, TouchPhase::moved, 300, 95);
    touch(e, TouchPhase::moved, 110, 105);
    EXPECT_TRUE(over.isVisible);
    EXPECT_EQ(released, 0);
    touch(e, TouchPhase::ended, 110, 105);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(over.isVisible);
    b->isEnabled = false;
    touch(e, TouchPhase::began, 95, 95);
    touch(e, TouchPhase::ended, 96, 96);
    EXPECT_EQ(released, 1);
}

TEST(CheckBox, FlipsBeforeItsHandlerRuns) {
    TestEngine t;
    auto& e = *t.engine;
    std::vector<bool> seen;
    std::shared_ptr<CheckBox> box;
    box = newCheckBox(e, e.stage().root().get(), twoFrames(), 1, 2, true, [&](const TouchEvent&) {
        seen.push_back(box->isOn());
        return true;
    });
    box->x = box->y = 50;
    for (int i = 0; i < 2; ++i) {
        touch(e, TouchPhase::began, 50, 50);
        touch(e, TouchPhase::ended, 50, 50);
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(FindButton, TheFrontMostEnabledButtonOnShow) {
    TestEngine t;
    auto& e = *t.engine;
    auto root = e.stage().root();
    auto hidden = e.newGroup(root.get());
    auto back = newImageButton(e, root.get(), twoFrames(), 1, 2, nullptr);
    auto front = newImageButton(e, root.get(), twoFrames(), 1, 2, nullptr);
    auto inHidden = newImageButton(e, hidden.get(), twoFrames(), 1, 2, nullptr);
    back->name = front->name = inHidden->name = "retry-button";
    hidden->isVisible = false;
    EXPECT_EQ(findButton(root, "retry-button"), front);
    front->isEnabled = false;
    EXPECT_EQ(findButton(root, "retry-button"), back);
    back->isVisible = false;
    EXPECT_EQ(findButton(root, "retry-button"), nullptr);
    hidden->isVisible = true;
    EXPECT_EQ(findButton(root, "retry-button"), inHidden);
    EXPECT_EQ(findButton(root, "menu-button"), nullptr);
}

namespace {
// A view of 200 x 100 centred at (200, 300), so on screen x 100..300 and y 250..350, holding ten
// buttons 40 x 30 down its middle every 50 units: the content ends at 485, 385 below the view's
// height. x = 120 is beside the buttons, where the view itself takes the touch.
struct ListFixture {
    static constexpr double kBeside = 120, kOnButtons = 200;
    TestEngine t;
    Engine& e = *t.engine;
    std::shared_ptr<ScrollView> view;
    std::vector<int> released;  // indices of the buttons that fired

    explicit ListFixture(int buttons = 10) {
        view = newScrollView(e, e.stage().root().get(), 200, 100);
        view->x = 200;
        view->y = 300;
        for (int i = 0; i < buttons; ++i) {
            auto b = std::make_shared<ImageButton>(e, twoFrames(), 1, 2);
            b->onRelease = [this, i](const TouchEvent&) { return released.push_back(i), true; };
            b->x = 100;
            b->y = 20 + 50 * i;
            // Button 0 sits in a group of its own, as a dialog's row would.
            if (i == 0) {
                auto row = e.newGroup();
                row->insert(b);
                view->insertContent(row);
            } else {
                view->insertContent(b);
            }
        }
    }
    ButtonBase& button(int i) {
        const DisplayObjectPtr& child = view->content().children()[i];
        const auto& b = i == 0 ? static_cast<GroupObject&>(*child).children()[0] : child;
        return static_cast<ButtonBase&>(*b);
    }
    // Screen y of the centre of button i at the present scroll.
    double buttonY(int i) const { return 250 + 20 + 50 * i - view->scrollY(); }
    // A finger that moves `perFrame` units up each frame for `frames` frames and lifts at once.
    void flick(double x, double fromY, double perFrame, int frames) {
        touch(e, TouchPhase::began, x, fromY);
        for (int f = 1; f <= frames; ++f) touch(e, TouchPhase::moved, x, fromY - perFrame * f);
        touch(e, TouchPhase::ended, x, fromY - perFrame * frames);
    }
    // Runs frames until the view rests (at most `ms`); the scroll of every frame.
    std::vector<double> settle(double ms = 5000) {
        std::vector<double> trail;
        for (double passed = 0; view->isMoving() && passed < ms; passed += 1000.0 / 60) {
            e.runFrame(false);
            trail.push_back(view->scrollY());
        }
        return trail;
    }
};
}  // namespace

TEST(ScrollView, FollowsTheFingerAndADragFromAButtonScrollsWithoutPressingIt) {
    ListFixture l;
    EXPECT_EQ(l.view->maxScroll(), 385);
    touch(l.e, TouchPhase::began, ListFixture::kOnButtons, 270);  // on button 0
    EXPECT_TRUE(l.button(0).isPressed());
    touch(l.e, TouchPhase::moved, ListFixture::kOnButtons, 265);  // within the slop: a press yet
    EXPECT_TRUE(l.button(0).isPressed());
    EXPECT_EQ(l.view->scrollY(), 0);
    for (double y : {255.0, 230.0, 200.0}) {
        touch(l.e, TouchPhase::moved, ListFixture::kOnButtons, y);
        EXPECT_FALSE(l.button(0).isPressed());
        EXPECT_DOUBLE_EQ(l.view->scrollY(), 270 - y);  // the content stays under the finger
    }
    l.t.advance(200);  // the finger rests before it lifts: nothing to glide on
    touch(l.e, TouchPhase::ended, ListFixture::kOnButtons, 200);
    EXPECT_FALSE(l.view->isMoving());
    EXPECT_DOUBLE_EQ(l.view->scrollY(), 70);
    EXPECT_TRUE(l.released.empty());
    // A tap on a button that scrolled into view presses that one.
    EXPECT_DOUBLE_EQ(l.buttonY(2), 300);
    touch(l.e, TouchPhase::began, ListFixture::kOnButtons, l.buttonY(2));
    touch(l.e, TouchPhase::ended, ListFixture::kOnButtons, l.buttonY(2));
    EXPECT_EQ(l.released, std::vector<int>{2});
}

TEST(ScrollView, AFlickGlidesOnSlowingDownAndRestsTheSameOnEveryRun) {
    auto run = [] {
        ListFixture l;
        l.flick(ListFixture::kBeside, 340, 15, 4);  // 15 units a frame: 0.9 units per ms
        const double atRelease = l.view->scrollY();
        EXPECT_GT(atRelease, 60);  // the finger's 60 units, and the glide's first frame
        EXPECT_TRUE(l.view->isMoving());
        const auto trail = l.settle();
        EXPECT_FALSE(l.view->isMoving());
        double previous = atRelease, lastStep = 1e9;
        for (double y : trail) {
            const double stepped = y - previous;
            EXPECT_GT(stepped, 0);
            EXPECT_LE(stepped, lastStep + 1e-9);  // never speeds up
            previous = y;
            lastStep = stepped;
        }
        // It carried on well beyond the finger's own way, within the list.
        EXPECT_GT(l.view->scrollY(), atRelease + 150);
        EXPECT_LE(l.view->scrollY(), l.view->maxScroll());
        return l.view->scrollY();
    };
    EXPECT_DOUBLE_EQ(run(), run());
}

TEST(ScrollView, PastAnEndItResistsAndSpringsBack) {
    ListFixture l;
    // Pulled down at the top: the content follows by less and less, never past half the view.
    touch(l.e, TouchPhase::began, ListFixture::kBeside, 260);
    touch(l.e, TouchPhase::moved, ListFixture::kBeside, 360);
    const double pulled = l.view->scrollY();
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -100 * ScrollView::kBandSlope);
    touch(l.e, TouchPhase::moved, ListFixture::kBeside, 700);
    EXPECT_LT(l.view->scrollY(), pulled);
    EXPECT_GT(l.view->scrollY(), -l.view->viewHeight() * ScrollView::kBandLimit);
    // Pushed back a little, the content comes back by the same band.
    touch(l.e, TouchPhase::moved, ListFixture::kBeside, 360);
    EXPECT_NEAR(l.view->scrollY(), pulled, 1e-9);
    l.t.advance(200);
    touch(l.e, TouchPhase::ended, ListFixture::kBeside, 360);
    EXPECT_TRUE(l.view->isMoving());
    const auto back = l.settle(1000);
    EXPECT_FALSE(l.view->isMoving());
    EXPECT_EQ(l.view->scrollY(), 0);
    for (double y : back) EXPECT_LE(y, 0);  // straight back, no swing past the end

    // Flicked hard towards the bottom from near it: it runs past the end and comes back to it.
    l.view->scrollTo(l.view->maxScroll() - 40);
    l.flick(ListFixture::kBeside, 340, 40, 3);
    const auto trail = l.settle();
    EXPECT_FALSE(l.view->isMoving());
    EXPECT_GT(*std::max_element(trail.begin(), trail.end()), l.view->maxScroll() + 5);
    EXPECT_EQ(l.view->scrollY(), l.view->maxScroll());

    // A list shorter than the view bounces too, and rests at the top.
    ListFixture shortList(1);
    EXPECT_EQ(shortList.view->maxScroll(), 0);
    shortList.flick(ListFixture::kBeside, 340, 20, 3);
    shortList.settle(1000);
    EXPECT_FALSE(shortList.view->isMoving());
    EXPECT_EQ(shortList.view->scrollY(), 0);
}

TEST(ScrollView, AFingerOnAGlidingListStopsItAndPressesNothing) {
    ListFixture l;
    l.flick(ListFixture::kBeside, 340, 15, 4);
    l.e.runFrame(false);
    ASSERT_TRUE(l.view->isMoving());
    int i = 0;
    while (l.buttonY(i) < 265) ++i;  // the first button wholly in view
    const double y = l.buttonY(i);
    touch(l.e, TouchPhase::began, ListFixture::kOnButtons, y);
    EXPECT_FALSE(l.view->isMoving());
    EXPECT_FALSE(l.button(i).isPressed());
    const double heldAt = l.view->scrollY();
    touch(l.e, TouchPhase::ended, ListFixture::kOnButtons, y);
    l.t.advance(500);
    EXPECT_EQ(l.view->scrollY(), heldAt);
    EXPECT_TRUE(l.released.empty());
    // At rest, the same button presses.
    touch(l.e, TouchPhase::began, ListFixture::kOnButtons, y);
    touch(l.e, TouchPhase::ended, ListFixture::kOnButtons, y);
    EXPECT_EQ(l.released, std::vector<int>{i});
}

namespace {
// Records the clip in force at every draw.
class ClipRecorder : public NullBackend {
  public:
    std::optional<Rect> clip;
    std::vector<std::optional<Rect>> clipAtDraw;
    void setClip(const std::optional<Rect>& r) override { clip = r; }
    void drawTriangles(const Texture* t, const Vertex* v, int n, BlendMode b, bool s) override {
        clipAtDraw.push_back(clip);
        NullBackend::drawTriangles(t, v, n, b, s);
    }
};
}  // namespace

TEST(ScrollView, ClipsWhatItHoldsToItsRectangle) {
    ListFixture l;
    l.view->scrollTo(115);  // button 2 (content y 105..135) shows only its lower 20 units
    // Drawn: every picture of the list goes through the view's rectangle on screen.
    Log log(false);
    auto recorder = std::make_unique<ClipRecorder>();
    ClipRecorder& seen = *recorder;
    EngineConfig config;
    config.assetRoot = GRIMTRAIL_TEST_ASSETS;
    Engine drawn(std::make_unique<VirtualClock>(), std::move(recorder), config, log);
    auto view = newScrollView(drawn, drawn.stage().root().get(), 200, 100);
    view->x = 200;
    view->y = 300;
    for (int i = 0; i < 3; ++i)
        view->insertContent(drawn.newRect(nullptr, 100, 20 + 50 * i, 80, 30));
    drawn.runFrame(true);
    const Rect expected = config.content.contentToScreenTransform().mapRect({100, 250, 200, 100});
    ASSERT_FALSE(seen.clipAtDraw.empty());
    for (const auto& c : seen.clipAtDraw) {
        ASSERT_TRUE(c);
        EXPECT_NEAR(c->x, expected.x, 1e-6);
        EXPECT_NEAR(c->y, expected.y, 1e-6);
        EXPECT_NEAR(c->w, expected.w, 1e-6);
        EXPECT_NEAR(c->h, expected.h, 1e-6);
    }

    // Touched: the hidden part of a button neither takes a touch nor fires on a release there.
    // Both within button 2, which spans y 240..270 on screen, and less than the slop apart.
    const double visible = 253, hidden = 246;
    touch(l.e, TouchPhase::began, ListFixture::kOnButtons, hidden);
    EXPECT_FALSE(l.button(2).isPressed());
    touch(l.e, TouchPhase::ended, ListFixture::kOnButtons, hidden);
    touch(l.e, TouchPhase::began, 190, visible);
    EXPECT_TRUE(l.button(2).isPressed());
    touch(l.e, TouchPhase::moved, 210, visible - 2);  // sideways, still on it
    EXPECT_TRUE(l.button(2).isPressed());
    touch(l.e, TouchPhase::moved, 190, hidden);  // onto its hidden part: it lets go
    EXPECT_FALSE(l.button(2).isPressed());
    touch(l.e, TouchPhase::ended, 190, hidden);
    EXPECT_TRUE(l.released.empty());
    touch(l.e, TouchPhase::began, 190, visible);
    touch(l.e, TouchPhase::ended, 190, visible + 2);
    EXPECT_EQ(l.released, std::vector<int>{2});
}

TEST(RichText, SimpleMarkupToLines) {
    const std::pair<std::string, std::string> cases[] = {
        {"You have been awarded 3 Thunder Bolts.<br/><br/>Tap the bolt",
         "You have been awarded 3 Thunder Bolts.\n\nTap the bolt"},
        {"  Score:\n   1,200  <BR>next", "Score: 1,200\nnext"},
        {"<b>bold</b> &amp; plain", "bold & plain"},
        {"open <tag never closed", "open"},
    };
    for (const auto& [html, plain] : cases) EXPECT_EQ(richTextToPlain(html), plain) << html;
}
