// The second picture of still draws: the still draws above one that moves go into it once they
// stayed the same for some frames, it is copied only where it holds pixels, found again when
// draws before it come or go, and never copied once one of its draws changed.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frame-composite.h"
#include "platform/still-run.h"

namespace grimtrail {
namespace {

using Use = StillRun::Use;
constexpr double kSide = 10 * StillRun::kTile;  // a screen of 10 x 10 tiles

struct Square {
    uint64_t picture;
    float x, y, side;
};

// One frame of squares (each two triangles) through the first picture's plan and then the run's.
StillRun::Plan frame(FrameComposite& fc, StillRun& run, const std::vector<Square>& squares) {
    fc.begin({0, 0, 0, 1});
    for (const Square& s : squares) {
        const float x0 = s.x, y0 = s.y, x1 = s.x + s.side, y1 = s.y + s.side;
        const Vertex v[6] = {{x0, y0, 1, 1, 1, 1, 0, 0}, {x1, y0, 1, 1, 1, 1, 1, 0},
                             {x1, y1, 1, 1, 1, 1, 1, 1}, {x0, y0, 1, 1, 1, 1, 0, 0},
                             {x1, y1, 1, 1, 1, 1, 1, 1}, {x0, y1, 1, 1, 1, 1, 0, 1}};
        fc.add(s.picture, nullptr, v, 6, BlendMode::Normal, false);
    }
    const auto first = fc.plan(kSide * kSide);
    return run.plan(fc, first.use == FrameComposite::Use::None ? 0 : first.still, kSide, kSide);
}

TEST(StillRun, StillDrawsAboveAMovingOneAreMadeOnceAndCopiedWhereTheyHoldPixels) {
    FrameComposite fc;
    StillRun run;
    float rain = 0;
    // Rain over the whole screen, then three layers on one square that do not move, then a
    // sprite that does.
    auto next = [&] {
        rain += 1;
        return frame(fc, run,
                     {{9, rain, 0, 4},
                      {1, 32, 64, 128},
                      {2, 32, 64, 128},
                      {3, 40, 70, 100},
                      {4, rain, 200, 8}});
    };
    for (int i = 0; i < FrameComposite::kSteadyFrames; ++i) EXPECT_EQ(next().use, Use::None);
    const auto made = next();
    ASSERT_EQ(made.use, Use::Make);
    EXPECT_EQ(made.from, 1u);
    EXPECT_EQ(made.to, 4u);
    // The square's 4 x 4 tiles and nothing else.
    ASSERT_EQ(run.cover().size(), 1u);
    const Rect c = run.cover()[0];
    EXPECT_EQ(c.x, 32);
    EXPECT_EQ(c.y, 64);
    EXPECT_EQ(c.w, 128);
    EXPECT_EQ(c.h, 128);
    for (int i = 0; i < 100; ++i) {
        const auto kept = next();
        ASSERT_EQ(kept.use, Use::Keep) << "frame " << i;
        ASSERT_EQ(kept.from, 1u);
        ASSERT_EQ(kept.to, 4u);
    }
}

TEST(StillRun, TheKeptPictureIsFoundWhereverItStartsAndNeverCopiedOnceADrawOfItChanged) {
    const std::vector<Square> still = {{1, 32, 64, 128}, {2, 32, 64, 128}, {3, 40, 70, 100}};
    struct Case {
        const char* what;
        std::vector<Square> before;  // the moving draws under the run in the changed frame
        std::vector<Square> run;
        bool kept;
        size_t from;
    };
    const Case cases[] = {
        {"as it was", {{9, 1, 0, 4}}, still, true, 1},
        {"a second moving draw beneath it", {{9, 1, 0, 4}, {8, 3, 0, 4}}, still, true, 2},
        {"no moving draw beneath it", {}, still, true, 0},
        {"one of its draws moved",
         {{9, 1, 0, 4}},
         {still[0], {2, 33, 64, 128}, still[2]},
         false,
         0},
        {"one of its draws gone", {{9, 1, 0, 4}}, {still[0], still[2]}, false, 0},
        {"another picture", {{9, 1, 0, 4}}, {still[0], {7, 32, 64, 128}, still[2]}, false, 0},
    };
    for (const Case& k : cases) {
        FrameComposite fc;
        StillRun run;
        StillRun::Plan p;
        for (int i = 0; i < 10; ++i) {
            std::vector<Square> f = {{9, float(i), 0, 4}};
            f.insert(f.end(), still.begin(), still.end());
            p = frame(fc, run, f);
        }
        ASSERT_EQ(p.use, Use::Keep) << k.what;
        std::vector<Square> changed = k.before;
        changed.insert(changed.end(), k.run.begin(), k.run.end());
        p = frame(fc, run, changed);
        if (k.kept) {
            EXPECT_EQ(p.use, Use::Keep) << k.what;
            EXPECT_EQ(p.from, k.from) << k.what;
            EXPECT_EQ(p.to, k.from + still.size()) << k.what;
        } else {
            EXPECT_NE(p.use, Use::Keep) << k.what;
        }
    }
}

TEST(StillRun, DrawsNotCoveringTheirCopyOverAreNotWorthAPicture) {
    struct Case {
        const char* what;
        std::vector<Square> still;
    };
    const Case cases[] = {
        {"one layer: its copy costs what it does", {{1, 32, 64, 128}}},
        {"two layers on little of the screen", {{1, 0, 0, 64}, {2, 0, 0, 64}}},
    };
    for (const Case& k : cases) {
        FrameComposite fc;
        StillRun run;
        for (int i = 0; i < 100; ++i) {
            std::vector<Square> f = {{9, float(i), 0, 4}};
            f.insert(f.end(), k.still.begin(), k.still.end());
            ASSERT_EQ(frame(fc, run, f).use, Use::None) << k.what << ", frame " << i;
        }
    }
}

}  // namespace
}  // namespace grimtrail
