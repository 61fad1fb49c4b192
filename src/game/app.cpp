#include "game/app.h"

#include "game/game.h"
#include "platform/engine.h"
#include "presentation/game-scene.h"
#include "rules/swipe-engine-delegate.h"

namespace grimtrail {

App::App(Game& game) : game_(game) {
    keyListener_ =
        game_.engine.input().addKeyListener([this](const KeyEvent& e) { return onKey(e); });
}

App::~App() {
    game_.engine.input().removeListener(keyListener_);
}

bool App::onKey(const KeyEvent& event) {
    const bool back =
        event.keyName == "back" || (event.keyName == "9" && game_.deviceConfig.isSimulator());
    if (!back || event.phase != "up") return false;
    Stage& stage = game_.engine.stage();
    if (Scene* overlay = stage.overlay(); overlay && overlay->sceneName() == MODAL_SCENE) {
        if (auto* handler = dynamic_cast<BackButtonHandler*>(overlay)) handler->handleBackButton();
    } else if (stage.getScene(GAME_SCENE)) {
        if (game_.gameBoard) game_.gameBoard->showPause();
    } else {
        game_.engine.device().requestQuit();
    }
    return true;
}

void App::onSuspend() {
    if (game_.swipeEngine) game_.swipeEngine->saveGame();
}

void App::onQuit() {
    onSuspend();
}

}  // namespace grimtrail
