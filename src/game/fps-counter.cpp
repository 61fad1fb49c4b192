#include "game/fps-counter.h"

#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"

namespace grimtrail {

FpsCounter::FpsCounter(Game& game) : game_(game), previous_(game.engine.frameTime()) {
    Engine& engine = game.engine;
    // On the stage's root, after its layers: above the scenes and the overlay.
    group_ = engine.newGroup(engine.stage().root().get());
    game.kiv->setPos(group_);
    const double top = -engine.content().viewableContentHeight() / 2;
    text_ = engine.newText(group_.get(), "", 68, top + 15, "Arial Rounded MT Bold", 14);
    listener_ = engine.scopedFrameListener([this] { onFrame(); });
}

FpsCounter::~FpsCounter() {
    listener_.reset();
    group_->removeSelf();
}

const std::string& FpsCounter::text() const {
    return text_->text();
}

void FpsCounter::onFrame() {
    // In clock units the nominal frame is exactly UNITS_PER_FRAME, so 60 / (elapsed / nominal)
    // is a division of whole numbers and a steady 60 shows as 60, never 59.
    const TimeUnits now = game_.engine.frameTime();
    const TimeUnits elapsed = now - previous_;
    previous_ = now;
    frame_ = frame_ % 6 + 1;
    if (frame_ == 6 && elapsed > 0)
        text_->setText("FPS: " + std::to_string(60 * UNITS_PER_FRAME / elapsed));
}

}  // namespace grimtrail
