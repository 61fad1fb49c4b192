/*
 * Checks the on-screen frame rate twice: once through the real command line and startup path, then
 * on an engine whose clock hands out scripted frame lengths. Both tests step the engine by hand
 * and read the counter's text after each group of six frames, so the count of runFrame calls must
 * stay aligned with the counter's updates.
 */
#include <gtest/gtest.h>

#include <deque>

#include "game/fps-counter.h"
#include "game/game.h"
#include "game/startup.h"
#include "platform/engine.h"
#include "support/test-game.h"

using namespace grimtrail;
using grimtrail::testing::TempDir;
using grimtrail::testing::TestEngine;

namespace {
// Frames whose lengths the test chooses, in clock units; a steady 60 a second after them.
class ChosenClock : public FrameClock {
  public:
    std::deque<TimeUnits> lengths;
    TimeUnits nextFrameTime() override {
        // The time is returned before the length is added, so a length sets the gap to the
        // following call: {1000, 2000} gives 0, 1000, 3000.
        const TimeUnits now = next_;
        TimeUnits length = UNITS_PER_FRAME;
        if (!lengths.empty()) {
            length = lengths.front();
            lengths.pop_front();
        }
        next_ += length;
        return now;
    }
    bool isVirtual() const override { return true; }

  private:
    TimeUnits next_ = 0;
};
}  // namespace

TEST(FpsCounter, DebugFpsShowsTheRateEverySixthFrameAtTheTop) {
    TestEngine t;
    TempDir documents;
    std::string error;
    auto cl = parseCommandLine({"--debug-fps", "--documents", documents.path}, error);
    ASSERT_TRUE(cl) << error;
    StartupPlan plan;
    ASSERT_TRUE(planStartup(*cl, plan, error)) << error;
    auto game = startGame(*t.engine, *cl, plan, [](Game&, uint64_t) { return FirstScene{}; });
    // The game is tested first, so a null one fails here instead of being dereferenced.
    ASSERT_TRUE(game && game->fpsCounter);
    for (int frame = 1; frame <= 5; ++frame) {
        t.engine->runFrame(false);
        EXPECT_EQ(game->fpsCounter->text(), "") << frame;
    }
    t.engine->runFrame(false);
    EXPECT_EQ(game->fpsCounter->text(), "FPS: 60");

    // Above everything on the stage, 15 units below the top of what shows, 68 right of centre.
    const auto& layers = t.engine->stage().root()->children();
    // The cast is unchecked: it relies on the last root child being a group that holds the text
    // first.
    const DisplayObject& text = *static_cast<const GroupObject&>(*layers.back()).children()[0];
    const Point at = text.contentTransform().apply(0, 0);
    const ContentArea& c = t.engine->content();
    EXPECT_DOUBLE_EQ(at.x, c.contentWidth / 2.0 + 68);
    // With a content height of 480 and 568 viewable, this gives 240 - 284 + 15 = -29.
    EXPECT_DOUBLE_EQ(at.y, c.contentHeight / 2.0 - c.viewableContentHeight() / 2 + 15);
}

TEST(FpsCounter, TheSixthFramesLengthDecides) {
    auto clock = std::make_unique<ChosenClock>();
    // Moving the unique_ptr leaves the clock where it is, so this reference stays valid while the
    // engine lives.
    ChosenClock& lengths = *clock;
    Log log(false);
    EngineConfig config;
    config.assetRoot = GRIMTRAIL_TEST_ASSETS;
    Engine engine(std::move(clock), std::make_unique<NullBackend>(), config, log);
    TempDir documents;
    GameOptions o;
    o.documentsDir = documents.path;
    Game game(engine, o);
    game.fpsCounter = std::make_unique<FpsCounter>(game);
    // Frame 6 comes 2 nominal frames after frame 5, frame 12 a third of a frame after 11, and
    // frame 18 in 70 ms: 60 / 4.2 is 14.28.
    lengths.lengths = {1000, 1000, 1000, 1000, 2000, 1000, 1000, 1000, 1000,
                       1000, 333,  1000, 1000, 1000, 1000, 1000, 4200};
    const char* expected[] = {"FPS: 30", "FPS: 180", "FPS: 14"};
    for (const char* text : expected) {
        for (int i = 0; i < 6; ++i) engine.runFrame(false);
        EXPECT_EQ(game.fpsCounter->text(), text);
    }
    game.fpsCounter.reset();  // gone without a trace
    EXPECT_EQ(engine.stage().root()->numChildren(), 3);
}
