#include "rules/progress-meter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/board-context.h"
#include "board/swipe-constants.h"
#include "board/swipe-utils.h"
#include "kiv/timer.h"
#include "platform/display.h"
#include "platform/engine.h"

namespace grimtrail {

namespace {
// Below the top of the visible area, before BOARD_UI_SCALE_RATIO.
constexpr double METER_TOP_OFFSET = 92;
constexpr double METER_FILL_OFFSET_X = 8;
constexpr double METER_FILL_START_SCALE = 0.88;
}  // namespace

ProgressMeter::ProgressMeter(BoardContext& game) : game_(game) {}

ProgressMeter::~ProgressMeter() {
    game_.kivtimer->cancel(updateTimer);
    game_.kivtimer->cancel(flashTimer_);
}

void ProgressMeter::init(const std::shared_ptr<GroupObject>& meterGroup) {
    group = meterGroup;
}

void ProgressMeter::showMeter() {
    const auto layer = group.lock();
    if (meter || !layer) return;
    const double y = -game_.engine.content().viewableContentHeight() / 2 +
                     METER_TOP_OFFSET * game_.constants.BOARD_UI_SCALE_RATIO;
    // Without its frames the meter still works, drawn as plain bars.
    bar = game_.swipeUtils->frameSprite("progress-bar", layer, 1, 1, MAX_SIZE, 12);
    bar->x = 0;
    bar->y = y;
    meter = game_.swipeUtils->frameSprite("progress-bar-point", layer, 1, 1, MAX_SIZE, 12);
    meter->x = bar->x + METER_FILL_OFFSET_X;
    meter->y = y;
    meter->xScale = METER_FILL_START_SCALE;
    meterHomeX_ = meter->x;
    slider = game_.swipeUtils->frameSprite("witch", layer, 1, 1, MAX_SIZE, 12);
    slider->x = MAX_SIZE / 2;
    slider->y = y;
    maxSize = MAX_SIZE;
    currentSize = MAX_SIZE;
}

void ProgressMeter::hideMeter() {
    // The steps and the flash would otherwise go on moving pictures that are gone.
    game_.kivtimer->cancel(updateTimer);
    game_.kivtimer->cancel(flashTimer_);
    updateTimer.reset();
    flashTimer_.reset();
    flashedMeter = false;
    for (auto* image : {&bar, &meter, &slider}) {
        if (*image) (*image)->removeSelf();
        image->reset();
    }
}

void ProgressMeter::setProgressParameter() {
    currentSize = maxSize;
    if (meter && meter->width() > 0) unitScl = maxSize / meter->width();
}

void ProgressMeter::update(double percent) {
    game_.kivtimer->cancel(updateTimer);
    targetSize = std::floor(maxSize * (std::min(percent, 100.0) / 100));
    updateTimer = game_.kivtimer->performWithDelay(
        STEP_MS, [this] { step(); }, 0);
}

void ProgressMeter::step() {
    if (currentSize <= targetSize) {
        currentSize = std::min(currentSize + STEP_SIZE, targetSize);
    } else {
        currentSize = std::max(currentSize - STEP_SIZE, targetSize);
    }
    redraw(currentSize * 100 / maxSize);
    if (currentSize == targetSize) {
        game_.kivtimer->cancel(updateTimer);
        updateTimer.reset();
    }
}

void ProgressMeter::redraw(double percent) {
    // An update may run before the meter is shown (a level sets its progress first); the size
    // moves on and the pictures follow once they exist.
    if (!meter || !slider) return;
    const double f = std::min(percent, 100.0) / 100;
    meter->xScale = f * unitScl;
    // Shifting by half the length lost keeps the fill's left end in place.
    meter->x = meterHomeX_ - (maxSize - std::ceil(maxSize * f)) / 2;
    slider->x = meter->x + meter->xScale * maxSize / 2;
}

void ProgressMeter::flashMeter(Color colour) {
    if (flashedMeter || !bar) return;
    flashedMeter = true;
    bar->tint = colour;
    flashTimer_ = game_.kivtimer->performWithDelay(FLASH_MS, [this] {
        flashedMeter = false;
        flashTimer_.reset();
        if (bar) bar->tint = Color{};
    });
}

}  // namespace grimtrail
