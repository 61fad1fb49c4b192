// The modal host ("scripts.modal"): the overlay scene laid over the menu or the game scene. It
// darkens what lies beneath, hosts a dialog (dialog.h), a help page (help.h) or a game-services
// screen (leaderboard-screen.h, achievements-screen.h) as its control handler, lets that handler
// lay a help page over itself as a second handler, and routes the back key to them.
//
// The host never closes itself: the dialog module hides the overlay when its last dialog closes,
// the help module when it is the control handler, and a game-services screen when it closes.
#pragma once
#include <memory>
#include <string>

#include "game/app.h"
#include "game/modal-request.h"
#include "platform/stage.h"

namespace grimtrail {

class Game;
class GroupObject;
class RectObject;
class ModalHost;

// A module the host shows: the dialog module or the help module. The host sets the three fields
// before create.
class ModalHandler {
  public:
    virtual ~ModalHandler() = default;
    // `request` carries the parameters (request.options.params) and the callbacks.
    virtual void create(const ModalRequest& request, GroupObject& view) = 0;
    virtual void show(ScenePhase, GroupObject&) {}
    virtual void hide(ScenePhase, GroupObject&) {}
    virtual void destroy(GroupObject& view) = 0;

    bool isControlScene = false;
    ModalTarget target = ModalTarget::dialog;
    ModalHost* modal = nullptr;
};

class ModalHost : public Scene, public BackButtonHandler {
  public:
    static constexpr const char* kName = App::MODAL_SCENE;
    // How every overlay closes.
    static constexpr double ZOOM_MS = MODAL_ZOOM_MS;

    explicit ModalHost(Game& game);
    ~ModalHost() override;

    void create(const SceneParams& params) override;
    void show(ScenePhase phase, const SceneParams& params) override;
    void hide(ScenePhase phase) override;
    void destroy() override;
    void handleBackButton() override;

    // Builds the module of the request's `target` (the dialog module, the help module or a
    // game-services screen), as the control handler or as the second one; returns it.
    ModalHandler* showScene(const ModalRequest& request, bool isControl);
    void onHandlerClosed(ModalHandler* module);
    // Hides the overlay with the zoom-and-fade.
    void close();

    std::shared_ptr<RectObject> darkBg;
    ModalHandler* handler = nullptr;
    ModalHandler* secondHandler = nullptr;

    Game& game() { return game_; }

  private:
    Game& game_;
    // One module of each kind per overlay, made when first asked for.
    std::unique_ptr<ModalHandler> dialog_, help_;
    // The game services' leaderboard and achievements screens.
    std::unique_ptr<ModalHandler> leaderboard_, achievements_;
    bool destroyed_ = false;
};

}  // namespace grimtrail
