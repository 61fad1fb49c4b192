// The application's suspend and back-key handling (`app`), registered when the game starts and
// kept for the whole run.
//
// Back key (Escape in the window; "9" too where the device is a simulator), on its "up" phase:
// the open modal overlay handles it, else the game scene opens its pause dialog, else (splash
// or menu) the application is asked to close. Suspending saves the running game.
#pragma once
#include <string>

namespace grimtrail {

class Game;
struct KeyEvent;

// Implemented by the modal overlay scene.
class BackButtonHandler {
  public:
    virtual ~BackButtonHandler() = default;
    virtual void handleBackButton() = 0;
};

class App {
  public:
    static constexpr const char* MODAL_SCENE = "scripts.modal";
    static constexpr const char* GAME_SCENE = "scripts.game-scene";

    explicit App(Game& game);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The key listener; true when the key was consumed.
    bool onKey(const KeyEvent& event);
    // The application is being put in the background.
    void onSuspend();
    // The window is closing: the running game is saved as on a suspend.
    void onQuit();

    // The links the credits and the rating prompt open. They are settings (game/settings.h): the
    // built-in ones until start-up reads the file shipped with the assets.
    std::string tovaloUrl, fbUrl, twitterUrl, fbAppUrl, fbAppUrlText;

  private:
    Game& game_;
    int keyListener_ = 0;
};

}  // namespace grimtrail
