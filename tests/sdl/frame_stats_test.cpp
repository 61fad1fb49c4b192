// The --frame-stats measurement: what it reports before, during and after the loading frames.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sdl/frame-stats.h"

namespace grimtrail {
namespace {

TEST(FrameStats, SummarisesOnlyTheFramesAfterLoadingAndSurvivesHavingNone) {
    FrameStats none;
    const auto empty = none.summary(90);
    EXPECT_EQ(empty["frames"], 0);
    EXPECT_EQ(empty["measuredFrames"], 0);
    EXPECT_TRUE(empty["cpuMsPerFrame"].empty());
    EXPECT_LT(empty["firstFrameEpochMs"].get<double>(), 0);

    FrameStats stats;
    volatile double sink = 0;
    for (int frame = 0; frame < 12; ++frame) {
        // Some work between frames, more in the first two ("loading").
        for (int i = 0; i < (frame < 2 ? 2000000 : 200000); ++i) sink = sink + i * 0.5;
        stats.frameShown();
    }
    const auto s = stats.summary(2);
    EXPECT_EQ(s["frames"], 12);
    EXPECT_EQ(s["measuredFrames"], 10);
    const auto& cpu = s["cpuMsPerFrame"];
    EXPECT_GT(cpu["median"].get<double>(), 0);
    EXPECT_LE(cpu["median"].get<double>(), cpu["p90"].get<double>());
    EXPECT_LE(cpu["p90"].get<double>(), cpu["max"].get<double>());
    // The loading frames are left out: the largest measured frame is far below the first one.
    const auto all = stats.summary(0);
    EXPECT_GT(all["cpuMsPerFrame"]["max"].get<double>(), cpu["max"].get<double>());
    EXPECT_GE(s["processCpuMsPerFrame"]["median"].get<double>(), cpu["median"].get<double>() * 0.5);
    EXPECT_GT(s["residentMb"]["peak"].get<double>(), 0);
    EXPECT_GT(s["firstFrameEpochMs"].get<double>(), 0);
    EXPECT_GE(s["firstFrameAfterRendererMs"].get<double>(), 0);
    // Asking for more loading frames than there were leaves nothing to measure, and no fault.
    EXPECT_EQ(stats.summary(100)["measuredFrames"], 0);
}

}  // namespace
}  // namespace grimtrail
