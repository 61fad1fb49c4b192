/*
 * Opens a modal overlay by parking its request in the Game for the length of one showOverlay call,
 * during which takeModalRequest can move it out.
 */
#include "game/modal-request.h"

#include "game/app.h"
#include "game/game.h"
#include "platform/engine.h"

namespace grimtrail {

bool showModal(Game& game, ModalRequest request) {
    // Copied before the move below empties the request, so showOverlay still gets the options.
    const SceneOptions options = request.options;
    game.modalRequest = std::make_unique<ModalRequest>(std::move(request));
    const bool shown = game.engine.stage().showOverlay(App::MODAL_SCENE, options);
    // Drops a request that nobody took, so its callbacks cannot reach a host opened later.
    game.modalRequest.reset();
    return shown;
}

ModalRequest messageRequest(const std::string& title, const std::string& text) {
    ModalRequest request;
    request.options.effect = SceneEffect::zoomOutInFade;
    request.options.time = MODAL_ZOOM_MS;
    request.options.isModal = true;
    request.options.params.target = ModalTarget::dialog;
    request.options.params.dialog = DialogId::message;
    request.options.params.content.title = title;
    request.options.params.content.text = text;
    return request;
}

ModalRequest takeModalRequest(Game& game) {
    if (!game.modalRequest) return {};
    ModalRequest taken = std::move(*game.modalRequest);
    game.modalRequest.reset();
    return taken;
}

}  // namespace grimtrail
