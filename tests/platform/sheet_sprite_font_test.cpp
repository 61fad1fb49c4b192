/*
 * Checks the parsers for sheet descriptors and bitmap fonts, and the objects that show what they
 * read. Descriptors and font text are written inline, so sizes and positions can be worked out by
 * hand. Both parsers return something that tests false on refusal and take a string for the error.
 * The sprite test needs an engine, whose clock it moves by hand with advance().
 */
#include <gtest/gtest.h>

#include "platform/bitmap-font.h"
#include "platform/sprite-sheet.h"
#include "platform/sprite.h"
#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::TestEngine;

namespace {
// The frames stand in the reverse of their index order, so a parser that numbered them as they
// come would fail. The purple one is trimmed: 30 x 20 pixels cut from a 40 x 44 picture.
const char* kSheet = R"({
  "frames": {
    "blue":   {"index": 2, "frame": {"x": 50, "y": 0, "w": 40, "h": 40}, "trimmed": false,
               "spriteSourceSize": {"x": 0, "y": 0, "w": 40, "h": 40}, "sourceSize": {"w": 40, "h": 40}},
    "purple": {"index": 1, "frame": {"x": 0, "y": 0, "w": 30, "h": 20}, "trimmed": true,
               "spriteSourceSize": {"x": 5, "y": 10, "w": 30, "h": 20}, "sourceSize": {"w": 40, "h": 44}}
  },
  "meta": {"size": {"w": 128, "h": 64}}
})";
}  // namespace

TEST(SheetDescriptor, FramesByNumberAndTrimmedFramesAtTheirUntrimmedSize) {
    std::string error;
    auto info = parseSheetDescriptor(kSheet, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->getFrameIndex("purple"), 1);
    EXPECT_EQ(info->getFrameIndex("blue"), 2);
    EXPECT_FALSE(info->getFrameIndex("green"));
    ImageObject img(info->sheet, 1);
    EXPECT_EQ(img.width(), 40);
    EXPECT_EQ(img.height(), 44);
    img.setFrame(2);
    EXPECT_EQ(img.width(), 40);
    img.setFrame(3);  // no such frame: unchanged
    EXPECT_EQ(img.frame(), 2);
}

TEST(SheetDescriptor, RefusesBrokenDescriptors) {
    // In order: no text, not an object, no frames, a frame 9 wide on a sheet of 8, an index used
    // twice, a trimmed frame without its untrimmed size, and an index too big for an int.
    const std::string bad[] = {
        "",
        "[1,2]",
        R"({"frames": {}, "meta": {"size": {"w": 8, "h": 8}}})",
        R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 9, "h": 4}}}, "meta": {"size": {"w": 8, "h": 8}}})",
        R"({"frames": {"a": {"index": 1, "frame": {"x": 0, "y": 0, "w": 2, "h": 2}},
                       "b": {"index": 1, "frame": {"x": 2, "y": 0, "w": 2, "h": 2}}}, "meta": {"size": {"w": 8, "h": 8}}})",
        R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 2, "h": 2}, "trimmed": true}}, "meta": {"size": {"w": 8, "h": 8}}})",
        R"({"frames": {"a": {"index": 1e300, "frame": {"x": 0, "y": 0, "w": 2, "h": 2}}}, "meta": {"size": {"w": 8, "h": 8}}})",
    };
    for (const auto& text : bad) {
        std::string error;
        EXPECT_FALSE(parseSheetDescriptor(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Sprites, StepThroughTheirFramesAndReportTheEndEvenWhileTheGameIsPaused) {
    TestEngine t;
    auto& e = *t.engine;
    // 256 / 64 gives four columns, so the eight frames fill two rows. The sheet has no texture;
    // the test only steps through frames.
    auto sheet = makeStripSheet(nullptr, 256, 128, 64, 64, 8);
    ASSERT_EQ(sheet->frames.size(), 8u);
    EXPECT_EQ(sheet->frames[5].x, 64);  // second row, second column
    EXPECT_EQ(sheet->frames[5].y, 64);
    auto s = newSprite(e, sheet, {{"noLoop", 1, 8, 500, 1}});
    e.stage().root()->insert(s);
    int ended = 0;
    double endedAt = 0;
    s->onEnded = [&] {
        ++ended;
        endedAt = e.nowMs();
    };
    e.runFrame(false);
    s->play();
    // Pausing comes after play(), so the sprite is already running when the transitions stop, and
    // it must go on regardless.
    e.transitions().pauseAll();
    e.advance(250);
    // 500 ms over 8 frames is 62.5 ms each; at 250 ms four have passed and the fifth shows.
    EXPECT_EQ(s->sequenceFrame(), 5);  // 62.5 ms a frame
    e.advance(300);
    EXPECT_EQ(ended, 1);
    // The time is the engine's own, not counted from play(), so this relies on play() coming while
    // the clock is near zero. The margin is about one frame at 60 a second.
    EXPECT_NEAR(endedAt, 500, 17);
    // Once ended, the sprite rests on its last frame and doesn't return to the first.
    EXPECT_EQ(s->frame(), 8);
    EXPECT_FALSE(s->isPlaying());
}

TEST(BitmapFont, ParsesAndLaysOutText) {
    const std::string fnt =
        "info face=\"Test Face\" size=20 bold=1\n"
        "common lineHeight=24 base=18 scaleW=64 scaleH=64 pages=1\n"
        "page id=0 file=\"test.png\"\n"
        "chars count=2\n"
        "char id=65 x=0 y=0 width=10 height=14 xoffset=1 yoffset=4 xadvance=12 page=0\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0\n";
    std::string error;
    auto font = parseBMFont(fnt, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->face, "Test Face");
    EXPECT_EQ(font->glyphs.size(), 2u);
    EXPECT_EQ(font->declaredChars, 2);
    // Cut after its first character: read, with the count that tells.
    auto cut = parseBMFont(fnt.substr(0, fnt.rfind("char id=32")), error);
    ASSERT_TRUE(cut) << error;
    EXPECT_EQ(cut->glyphs.size(), 1u);
    EXPECT_EQ(cut->declaredChars, 2);
    // The text object is given a shared font, so the parsed one is copied into a shared pointer.
    auto shared = std::make_shared<BitmapFont>(*font);
    BitmapTextObject text(shared, "AA A", 40, TextAlign::Center, 0);
    // Drawn at 40 from a font of size 20, everything doubles. Three A's advance 12 each and the
    // space 5: 41 units, 82 wide.
    EXPECT_DOUBLE_EQ(text.width(), (12 * 3 + 5) * 2.0);  // twice the font's size
    EXPECT_DOUBLE_EQ(text.height(), 48);
    text.setText("A\nAAA");
    // The widest line counts: three A's are 36 units, 72 wide. Two lines of 24, doubled, are 96
    // high.
    EXPECT_DOUBLE_EQ(text.width(), 72);
    EXPECT_DOUBLE_EQ(text.height(), 96);

    // Refused: a font with neither a common line nor a page, then one whose page file name leads
    // out of its folder.
    EXPECT_FALSE(parseBMFont("info size=20\n", error));
    EXPECT_FALSE(parseBMFont(
        "common lineHeight=24 base=18 scaleW=64 scaleH=64\npage id=0 file=\"../x.png\"\n", error));
    // A character code no int holds.
    EXPECT_FALSE(parseBMFont(fnt + "char id=1e300 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 "
                                   "xadvance=1 page=0\n",
                             error));
}
