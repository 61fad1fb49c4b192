// Which first draws of a frame go into the picture of the still layers: only those that stayed
// the same for some frames, never a draw after the first one that moves, and a picture that no
// longer matches is never copied.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frame-composite.h"

namespace grimtrail {
namespace {

using Use = FrameComposite::Use;

// A frame of quads: each is a picture identity and an x position; a clip may be set before one.
struct Quad {
    uint64_t picture;
    float x;
    std::optional<Rect> clip = std::nullopt;
};

// Each quad covers 50 pixels: two of them are worth a picture of this screen, one is not.
constexpr double kScreen = 90 / FrameComposite::kWorthScreens;

FrameComposite::Plan frame(FrameComposite& fc, const std::vector<Quad>& quads,
                           const Color& clear = {0, 0, 0, 1}) {
    fc.begin(clear);
    for (const Quad& q : quads) {
        fc.setClip(q.clip);
        const Vertex v[3] = {{q.x, 0, 1, 1, 1, 1, 0, 0},
                             {q.x + 10, 0, 1, 1, 1, 1, 1, 0},
                             {q.x, 10, 1, 1, 1, 1, 0, 1}};
        fc.add(q.picture, nullptr, v, 3, BlendMode::Normal, false);
    }
    return fc.plan(kScreen);
}

TEST(FrameComposite, StillFirstDrawsAreMadeIntoAPictureOnceAndThenKept) {
    FrameComposite fc;
    float rain = 0;
    // Two still layers, then one that moves every frame, then a still one above it.
    auto next = [&] { return frame(fc, {{1, 0}, {2, 0}, {3, rain++}, {4, 0}}); };
    for (int i = 0; i < FrameComposite::kSteadyFrames; ++i) EXPECT_EQ(next().use, Use::None);
    const auto made = next();
    EXPECT_EQ(made.use, Use::Make);
    EXPECT_EQ(made.still, 2u) << "the draw above the moving one stays out of the picture";
    for (int i = 0; i < 100; ++i) {
        const auto kept = next();
        ASSERT_EQ(kept.use, Use::Keep);
        ASSERT_EQ(kept.still, 2u);
    }
}

TEST(FrameComposite, APictureThatNoLongerMatchesIsNeverCopied) {
    struct Case {
        const char* what;
        std::vector<Quad> changed;
        size_t same;  // how many first draws are as they were
        Color clear{0, 0, 0, 1};
    };
    const Rect clip{0, 0, 5, 5};
    const Case cases[] = {
        {"a still layer moved", {{1, 0}, {2, 1}, {3, 0}}, 1},
        {"another picture in the same place", {{1, 0}, {7, 0}, {3, 0}}, 1},
        {"a layer shown beneath them", {{9, 0}, {1, 0}, {2, 0}, {3, 0}}, 0},
        {"a layer gone", {{2, 0}, {3, 0}}, 0},
        {"a clip set", {{1, 0}, {2, 0, clip}, {3, 0}}, 1},
        {"another clear colour", {{1, 0}, {2, 0}, {3, 0}}, 0, {0.5, 0, 0, 1}},
    };
    for (const Case& k : cases) {
        FrameComposite fc;
        const std::vector<Quad> still = {{1, 0}, {2, 0}, {3, 0}};
        FrameComposite::Plan p;
        for (int i = 0; i < 10; ++i) p = frame(fc, still);
        ASSERT_EQ(p.use, Use::Keep) << k.what;
        ASSERT_EQ(p.still, 3u);
        // At most a picture made anew from the draws that stayed as they were.
        p = frame(fc, k.changed, k.clear);
        EXPECT_NE(p.use, Use::Keep) << k.what;
        if (p.use == Use::Make) {
            EXPECT_LE(p.still, k.same) << k.what;
        }
    }
}

TEST(FrameComposite, ThePictureGrowsOnlyByDrawsThatStayedStillForASecond) {
    FrameComposite fc;
    // The third layer changes every ten frames: the picture keeps the two below it.
    int n = 0;
    auto next = [&] { return frame(fc, {{1, 0}, {2, 0}, {3, float(n++ / 10)}, {4, float(n)}}); };
    int makes = 0;
    for (int i = 0; i < 200; ++i) {
        const auto p = next();
        makes += p.use == Use::Make;
        if (i > 20) {
            ASSERT_EQ(p.still, 2u) << "frame " << i;
        }
    }
    // Made as the first three came to rest, and again without the third once it moved.
    EXPECT_EQ(makes, 2);
    // Once it has stopped for good, it joins after a second.
    makes = 0;
    FrameComposite::Plan p;
    for (int i = 0; i < FrameComposite::kGrowFrames + 5; ++i) {
        p = frame(fc, {{1, 0}, {2, 0}, {3, 0}, {4, float(n++)}});
        makes += p.use == Use::Make;
    }
    EXPECT_EQ(makes, 1);
    EXPECT_EQ(p.use, Use::Keep);
    EXPECT_EQ(p.still, 3u);
}

TEST(FrameComposite, AForgottenPictureIsMadeAgain) {
    FrameComposite fc;
    const std::vector<Quad> still = {{1, 0}, {2, 0}};
    for (int i = 0; i < 10; ++i) frame(fc, still);
    fc.forget();
    const auto p = frame(fc, still);
    EXPECT_EQ(p.use, Use::Make);
    EXPECT_EQ(p.still, 2u);
    EXPECT_EQ(frame(fc, still).use, Use::Keep);
}

TEST(FrameComposite, StillDrawsCoveringLessThanTheScreenAreNotWorthAPicture) {
    // Copying the picture over the screen would cost more than drawing the one small layer,
    // or two of plain colour, which sample no picture.
    for (const uint64_t picture : {uint64_t(1), uint64_t(0)}) {
        FrameComposite fc;
        const uint64_t second = picture ? 2 : 0;
        for (int i = 0; i < 100; ++i) {
            const std::vector<Quad> quads =
                picture ? std::vector<Quad>{{picture, 0}, {9, float(i)}}
                        : std::vector<Quad>{{0, 0}, {second, 0}, {9, float(i)}};
            ASSERT_EQ(frame(fc, quads).use, Use::None) << "picture " << picture << ", frame " << i;
        }
    }
}

}  // namespace
}  // namespace grimtrail
