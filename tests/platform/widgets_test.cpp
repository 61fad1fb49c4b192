#include <gtest/gtest.h>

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

TEST(ImageButton, ReleaseOverTheButtonOnlyAndPressedFrameWhileOver) {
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
    touch(e, TouchPhase::ended, 300, 300);
    EXPECT_EQ(released, 0);
    touch(e, TouchPhase::began, 95, 95);
    touch(e, TouchPhase::ended, 96, 96);
    EXPECT_EQ(released, 1);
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

TEST(ScrollView, DragsItsContentWithinBoundsAndTakesOverFromAButton) {
    TestEngine t;
    auto& e = *t.engine;
    auto view = newScrollView(e, e.stage().root().get(), 200, 100);
    view->x = 200;
    view->y = 300;  // spans y 250..350
    int released = 0;
    for (int i = 0; i < 5; ++i) {
        auto b = std::make_shared<ImageButton>(e, twoFrames(), 1, 2);
        b->onRelease = [&](const TouchEvent&) { return ++released, true; };
        b->x = 100;
        b->y = 20 + 50 * i;  // buttons 30 tall: the content ends at 235
        view->insertContent(b);
    }
    EXPECT_EQ(view->scrollY(), 0);
    // Drag on the first button: it gives the touch to the view, which scrolls; no release.
    touch(e, TouchPhase::began, 200, 270);
    touch(e, TouchPhase::moved, 200, 230);
    touch(e, TouchPhase::moved, 200, 170);
    touch(e, TouchPhase::ended, 200, 170);
    EXPECT_EQ(released, 0);
    EXPECT_DOUBLE_EQ(view->scrollY(), 100);
    // Dragging far past the end stops at the content's bottom.
    touch(e, TouchPhase::began, 200, 340);
    touch(e, TouchPhase::moved, 200, 0);
    touch(e, TouchPhase::ended, 200, 0);
    EXPECT_DOUBLE_EQ(view->scrollY(), 135);
    // Clipped: a button scrolled out of the view cannot be pressed through the clip.
    touch(e, TouchPhase::began, 200, 245);
    touch(e, TouchPhase::ended, 200, 245);
    EXPECT_EQ(released, 0);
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
