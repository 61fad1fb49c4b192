// How an overlay of the modal host ("scripts.modal") is opened: the scene options with the
// parameters of the dialog or help page it shows (its target, dialog or help page, content and
// mode), and the calls it makes back into whoever opened it, which a record of plain values
// cannot carry.
//
// showModal hands the request to the host through the Game for the moment the host is made: the
// host takes it with takeModalRequest from its create. One request waits at a time, and only
// during showModal, so a host made any other way finds an empty request.
#pragma once
#include <functional>
#include <string>

#include "platform/stage.h"

namespace grimtrail {

class Game;

// How long a modal overlay zooms in and out.
inline constexpr double MODAL_ZOOM_MS = 300;

struct ModalRequest {
    SceneOptions options;
    // Runs after the overlay's last dialog has closed (the pause dialog: resume the game).
    std::function<void()> onSceneClose;
    // Runs after a help page has closed (the context help: resume the game and its countdown).
    std::function<void()> onClose;
    // The game-modes dialog starts a game of `mode`, continuing its saved game when asked.
    std::function<void(int mode, bool continueGame)> gameModeSelected;
    // The rating options: the choice's id and the step that refills the list of choices.
    std::function<void(const std::string& id, std::function<void()> refill)> onClick;
};

// Opens the modal host for the request; false (and the request dropped) when no overlay opened.
bool showModal(Game& game, ModalRequest request);
// The request of a message dialog (its frame, title, text and close button), zoomed in over
// 300 ms and modal.
ModalRequest messageRequest(const std::string& title, const std::string& text);
// The request of the overlay being opened now, or an empty one.
ModalRequest takeModalRequest(Game& game);

}  // namespace grimtrail
