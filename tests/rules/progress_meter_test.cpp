/*
 * Checks the progress meter: a bar, a fill up to 210 units wide and a witch that rides the fill's
 * right end. update() turns a percentage into a target size, and a repeating timer moves
 * currentSize toward it by 2 a step, redrawing fill and witch as it goes. Showing and hiding make
 * and remove the pictures, but an update works without them too. The tests count frames, one step
 * per frame, to check the path as well as the end.
 */
#include "rules/progress-meter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/game.h"
#include "kiv/timer.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

struct ProgressMeterTest : ::testing::Test {
    testing::TestGame t;
    ProgressMeter& meter = *t.game->progressMeter;
    GroupPtr boardGroup = t.engine->newGroup();

    ProgressMeterTest() {
        meter.init(boardGroup);
        t.engine->runFrame(false);  // the clock stands at the first frame, as in a game
    }
    void shown() {
        meter.showMeter();
        meter.setProgressParameter();
    }
    // A 10 ms step fires once per 1/60 s frame.
    int framesUntilStill() {
        int n = 0;
        // updateTimer is empty once the target is reached. The limit of 1000 keeps an animation
        // that never ends from hanging the test; a full run takes 105.
        while (meter.updateTimer && n < 1000) {
            t.engine->runFrame(false);
            ++n;
        }
        return n;
    }
    // The fill is placed by its centre and is 210 wide at scale 1, so its ends lie 105 × xScale to
    // either side of x.
    double fillLeft() const { return meter.meter->x - meter.meter->xScale * 210 / 2; }
    double fillRight() const { return meter.meter->x + meter.meter->xScale * 210 / 2; }
};

TEST_F(ProgressMeterTest, ShowsBarFillAndWitchFromTheGameSheet) {
    shown();
    ASSERT_EQ(boardGroup->numChildren(), 3);
    EXPECT_EQ(boardGroup->children()[0], meter.bar);
    EXPECT_EQ(boardGroup->children()[1], meter.meter);
    EXPECT_EQ(boardGroup->children()[2], meter.slider);
    for (const auto& image : {meter.bar, meter.meter, meter.slider}) {
        auto* picture = dynamic_cast<ImageObject*>(image.get());
        ASSERT_NE(picture, nullptr) << "a frame is missing from the game sheet";
    }
    const double top = -t.engine->content().viewableContentHeight() / 2;
    EXPECT_DOUBLE_EQ(meter.bar->y, top + 92 * t.game->constants.BOARD_UI_SCALE_RATIO);
    EXPECT_DOUBLE_EQ(meter.meter->x, 8);
    EXPECT_DOUBLE_EQ(meter.meter->xScale, 0.88);
    EXPECT_DOUBLE_EQ(meter.slider->x, 105);
    EXPECT_DOUBLE_EQ(meter.unitScl, 210 / meter.meter->width());
    EXPECT_FALSE(t.log.contains("ERROR"));

    meter.showMeter();  // shown already: nothing more is made
    EXPECT_EQ(boardGroup->numChildren(), 3);
}

TEST_F(ProgressMeterTest, StepsOfTwoUnitsKeepTheLeftEndAndCarryTheWitch) {
    shown();
    meter.update(0);
    EXPECT_EQ(framesUntilStill(), 105);  // 210 → 0 in steps of 2
    EXPECT_DOUBLE_EQ(meter.meter->xScale, 0);
    const double left = fillLeft();

    meter.update(50);
    t.engine->runFrame(false);
    EXPECT_EQ(meter.currentSize, 2);
    // From 2, 51 steps of 2 reach 104, and the 52nd is cut to 1 to land on 105.
    EXPECT_EQ(framesUntilStill(), 52);
    EXPECT_EQ(meter.currentSize, 105);
    EXPECT_NEAR(meter.meter->xScale * 210, 105, 1e-9);
    EXPECT_NEAR(fillLeft(), left, 0.5);
    EXPECT_NEAR(meter.slider->x, fillRight(), 0.5);
}

TEST_F(ProgressMeterTest, TargetsAreCappedAndFloored) {
    shown();
    struct Case {
        double percent, target;
    };
    // The target is 210 × percent / 100, rounded down and held to 210: 28% gives 58.8, so 58.
    for (const Case& c : {Case{150, 210}, Case{100, 210}, Case{28, 58}, Case{77, 161}}) {
        SCOPED_TRACE(c.percent);
        meter.update(c.percent);
        framesUntilStill();
        EXPECT_EQ(meter.targetSize, c.target);
        EXPECT_EQ(meter.currentSize, c.target);
    }
    // From 0, a full meter takes 105 steps whether asked for 100 % or more.
    for (double percent : {100.0, 150.0}) {
        meter.update(0);
        framesUntilStill();
        meter.update(percent);
        EXPECT_EQ(framesUntilStill(), 105);
        EXPECT_NEAR(meter.meter->xScale, meter.unitScl, 1e-9);
    }
}

TEST_F(ProgressMeterTest, ASecondUpdateMovesOnFromWhereTheFirstHadReached) {
    shown();
    meter.update(0);
    framesUntilStill();
    meter.update(100);
    for (int i = 0; i < 20; ++i) t.engine->runFrame(false);
    EXPECT_EQ(meter.currentSize, 40);
    meter.update(10);  // target 21: back down from 40
    t.engine->runFrame(false);
    EXPECT_EQ(meter.currentSize, 38);
    // From 38, eight full steps reach 22 and a ninth is cut to 1.
    EXPECT_EQ(framesUntilStill(), 9);
    EXPECT_EQ(meter.currentSize, 21);  // never past the target
    EXPECT_EQ(t.game->kivtimer->registrySize(), 0);
}

TEST_F(ProgressMeterTest, AnUpdateBeforeTheMeterIsShownAnimatesFromAFullMeter) {
    // How a "Score Panic" level starts: progress 0, then the meter appears.
    meter.update(0);
    // The size is still 0 before the first showing. Showing sets it to 210, and the step timer
    // left running by the update then brings it down to the target of 0.
    shown();
    t.engine->runFrame(false);
    EXPECT_EQ(meter.currentSize, 208);
    EXPECT_NEAR(meter.meter->xScale * 210, 208, 1e-9);
}

TEST_F(ProgressMeterTest, APausedGameHoldsTheSteps) {
    shown();
    meter.update(0);
    t.engine->runFrame(false);
    t.game->kivtimer->pauseAll();
    for (int i = 0; i < 30; ++i) t.engine->runFrame(false);
    EXPECT_EQ(meter.currentSize, 208);
    t.game->kivtimer->resumeAll();
    // With the one step before the pause this makes the usual 105, so none was lost or caught up.
    EXPECT_EQ(framesUntilStill(), 104);
}

TEST_F(ProgressMeterTest, FlashTintsTheBarFor150MsAndDoesNotRestartWhileOn) {
    shown();
    const Color orange{1, 0.5, 0, 1};
    const Color green{0, 1, 0, 1};
    meter.flashMeter(orange);
    EXPECT_EQ(meter.bar->tint.g, 0.5);
    EXPECT_TRUE(meter.flashedMeter);
    t.advance(100);
    meter.flashMeter(green);  // ignored: a flash is on
    EXPECT_EQ(meter.bar->tint.g, 0.5);
    // This is 150 ms after the first flash. Had the second call restarted it, the tint would last
    // until 250 ms.
    t.advance(50);
    EXPECT_EQ(meter.bar->tint.b, 1);
    EXPECT_EQ(meter.bar->tint.g, 1);
    EXPECT_FALSE(meter.flashedMeter);
    meter.flashMeter(green);
    EXPECT_EQ(meter.bar->tint.r, 0);
}

TEST_F(ProgressMeterTest, HidingRemovesThePicturesAndStopsTheirTimers) {
    shown();
    meter.update(0);
    meter.flashMeter({1, 0, 0, 1});
    // The step timer and the flash timer are both pending here. Hiding has to cancel them, or they
    // would act on pictures that are gone.
    meter.hideMeter();
    EXPECT_EQ(boardGroup->numChildren(), 0);
    EXPECT_EQ(meter.bar, nullptr);
    EXPECT_EQ(t.game->kivtimer->registrySize(), 0);
    EXPECT_FALSE(meter.flashedMeter);
    meter.flashMeter({1, 0, 0, 1});  // nothing to flash
    EXPECT_FALSE(meter.flashedMeter);
    meter.showMeter();
    EXPECT_EQ(boardGroup->numChildren(), 3);
    EXPECT_EQ(meter.currentSize, 210);
}

TEST_F(ProgressMeterTest, WithoutItsLayerTheMeterStaysHidden) {
    boardGroup.reset();  // the game scene is gone
    meter.showMeter();
    EXPECT_EQ(meter.bar, nullptr);
    meter.update(40);
    // 84 in steps of 2 from 0: a meter never shown starts empty, not at the 210 that showing sets.
    EXPECT_EQ(framesUntilStill(), 42);  // the numbers still move; nothing is drawn
    EXPECT_EQ(meter.currentSize, 84);
}

}  // namespace
}  // namespace grimtrail
