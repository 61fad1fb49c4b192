/*
 * Runs an overlay that shows one control module and, at times, a second one on top of it. Creation
 * takes the pending request, darkens the screen and builds the module that the request's target
 * names; scene phases then go to the control module, and the back key goes to the second one
 * first. Modules report back when they close, but they are torn down only when the overlay itself
 * is destroyed.
 */
#include "screens/modal.h"

#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"
#include "screens/achievements-screen.h"
#include "screens/dialog.h"
#include "screens/help.h"
#include "screens/leaderboard-screen.h"

namespace grimtrail {

ModalHost::ModalHost(Game& game) : game_(game) {}

ModalHost::~ModalHost() = default;

void ModalHost::create(const SceneParams& params) {
    // The taken request brings the callbacks, while its parameters are replaced by those the stage
    // passed to this scene.
    ModalRequest request = takeModalRequest(game_);
    request.options.params = params;
    Engine& engine = game_.engine;
    const ContentArea& area = engine.content();
    darkBg = engine.newRect(&view(), game_.kiv->centerX, game_.kiv->centerY,
                            area.viewableContentWidth(), area.viewableContentHeight());
    darkBg->name = "darkBg";
    darkBg->fill = {0, 0, 0, 0.7};
    // The dark screen takes no touches: only a modal overlay holds them off the scene beneath
    // (the stage's blocker). The context help is not modal; the game it lies over is paused,
    // and a paused game scene takes no touches of its own.
    showScene(request, true);
}

ModalHandler* ModalHost::showScene(const ModalRequest& request, bool isControl) {
    const ModalTarget target = request.options.params.target;
    // Bound by reference, so a module made below is stored in the member. With one slot per
    // target, a second handler needs a different target from the control handler, or both would be
    // the same object.
    std::unique_ptr<ModalHandler>& slot = target == ModalTarget::help           ? help_
                                          : target == ModalTarget::leaderboard  ? leaderboard_
                                          : target == ModalTarget::achievements ? achievements_
                                                                                : dialog_;
    if (!slot) {
        switch (target) {
            case ModalTarget::help:
                slot = std::make_unique<Help>(game_);
                break;
            case ModalTarget::leaderboard:
                slot = std::make_unique<LeaderboardScreen>(game_);
                break;
            case ModalTarget::achievements:
                slot = std::make_unique<AchievementsScreen>(game_);
                break;
            case ModalTarget::dialog:
                slot = std::make_unique<Dialog>(game_);
                break;
        }
    }
    ModalHandler* module = slot.get();
    // Set before create, and again on each reuse, since a module may read its role while it
    // builds. A reused module gets create again and must reset its own state there.
    module->isControlScene = isControl;
    module->target = target;
    module->modal = this;
    if (isControl) {
        handler = module;
    } else {
        secondHandler = module;
    }
    module->create(request, view());
    return module;
}

void ModalHost::onHandlerClosed(ModalHandler* module) {
    // Only the second handler is forgotten; the control handler is still needed for hide and
    // destroy.
    if (secondHandler == module) secondHandler = nullptr;
}

void ModalHost::close() {
    game_.engine.stage().hideOverlay(SceneEffect::zoomInOutFade, ZOOM_MS);
}

void ModalHost::show(ScenePhase phase, const SceneParams&) {
    if (handler) handler->show(phase, view());
}

void ModalHost::hide(ScenePhase phase) {
    if (handler) handler->hide(phase, view());
}

void ModalHost::handleBackButton() {
    // A second handler takes the key even when it is not a help page, so the module beneath never
    // reacts to it.
    if (secondHandler) {
        if (secondHandler->target == ModalTarget::help)
            static_cast<Help*>(secondHandler)->closeHelp();
        return;
    }
    // The cast gives null for a null handler or another kind of module, and the check then moves
    // on to the dialog.
    if (auto* screen = dynamic_cast<ServiceScreen*>(handler)) {
        screen->closeScreen();
        return;
    }
    if (handler && handler->target == ModalTarget::dialog)
        static_cast<Dialog*>(handler)->handleBackButton();
}

void ModalHost::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // A page laid over the dialog goes first; only the control handler lets the sheet go.
    if (secondHandler) secondHandler->destroy(view());
    secondHandler = nullptr;
    if (handler) handler->destroy(view());
    if (darkBg) darkBg->removeSelf();
    darkBg.reset();
}

}  // namespace grimtrail
