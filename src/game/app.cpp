/*
 * Routes back-key presses, link requests and the suspend and quit notices to the stage, the device
 * services and the swipe engine. Its methods look up the current scene and modules through the
 * game at each call. The rating page's address goes through the same link check and log lines as
 * other links.
 */
#include "game/app.h"

#include "game/game.h"
#include "game/settings.h"
#include "platform/engine.h"
#include "presentation/game-scene.h"
#include "rules/swipe-engine-delegate.h"

namespace grimtrail {

App::App(Game& game) : game_(game) {
    // The callback captures this, so the registration is a member and ends with the App.
    keyListener_ =
        game_.engine.input().scopedKeyListener([this](const KeyEvent& e) { return onKey(e); });
}

App::~App() = default;

bool App::onKey(const KeyEvent& event) {
    const bool back =
        event.keyName == "back" || (event.keyName == "9" && game_.deviceConfig.isSimulator());
    // Acting on one phase gives one action per press; the back key's other phases go unconsumed.
    if (!back || event.phase != "up") return false;
    Stage& stage = game_.engine.stage();
    if (Scene* overlay = stage.overlay(); overlay && overlay->sceneName() == MODAL_SCENE) {
        // An overlay that is not a BackButtonHandler still consumes the key, and nothing happens.
        if (auto* handler = dynamic_cast<BackButtonHandler*>(overlay)) handler->handleBackButton();
    } else if (stage.getScene(GAME_SCENE)) {
        if (game_.gameBoard) game_.gameBoard->showPause();
    } else {
        game_.engine.device().requestQuit();
    }
    return true;
}

bool App::openURL(const std::string& url) {
    if (!isOpenableLink(url)) {
        // The text may be anything: shown with its odd characters marked, and cut short.
        std::string shown;
        // Spaces and line breaks become '?' too, so a refusal stays on one log line.
        for (unsigned char c : url.substr(0, 200)) shown += (c > 0x20 && c < 0x7f) ? char(c) : '?';
        game_.log.line("open link: refused \"" + shown +
                       "\": only http, https and the stores' links are opened");
        return false;
    }
    game_.log.line("open link: " + url);
    DeviceServices& device = game_.engine.device();
    if (!device.canOpenURLs()) return false;
    if (device.openURL(url)) return true;
    game_.log.line("open link: the system could not open " + url);
    return false;
}

std::string App::rateAppPageUrl() const {
    const DeviceConfig& device = game_.deviceConfig;
    // Tested first because the store and the platform are separate fields: an Amazon build may
    // also report Android.
    if (device.isAmazonStore()) return rateAppUrlAmazon;
    if (device.isiOS()) return rateAppUrl;
    if (device.isAndroid()) return rateAppUrlAndroid;
    return {};
}

void App::openRateAppPage() {
    const std::string url = rateAppPageUrl();
    if (url.empty()) {
        game_.log.line("rating: this platform has no store page; nothing opened");
        return;
    }
    openURL(url);
}

void App::onSuspend() {
    // The pointer is null until the Game constructor has made the swipe engine, which comes after
    // the App.
    if (game_.swipeEngine) game_.swipeEngine->saveGame();
}

void App::onQuit() {
    onSuspend();
}

}  // namespace grimtrail
