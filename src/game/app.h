// The application's suspend and back-key handling (`app`), registered when the game starts and
// kept for the whole run.
//
// Back key (Escape in the window; "9" too where the device is a simulator), on its "up" phase:
// the open modal overlay handles it, else the game scene opens its pause dialog, else (splash
// or menu) the application is asked to close. Suspending saves the running game.
#pragma once
#include <string>

#include "platform/registration.h"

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
    // The game's page in each store.
    std::string rateAppUrl, rateAppUrlAndroid, rateAppUrlAmazon;

    // Hands a link to the platform, which opens it outside the game; one log line "open link:
    // URL" either way. A link that is not http, https or a store's scheme is refused, with a
    // line. False when it was refused or could not be opened.
    bool openURL(const std::string& url);
    // The build's store page: Amazon's on an Amazon build, else the App Store's on iOS, else
    // Google Play's on Android; other platforms have none (empty), open nothing and are not
    // offered the rating.
    std::string rateAppPageUrl() const;
    void openRateAppPage();

  private:
    Game& game_;
    Registration keyListener_;
};

}  // namespace grimtrail
