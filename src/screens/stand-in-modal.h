// A stand-in for the modal host ("scripts.modal") until the real host, its dialogs and its help
// pages exist: it shows the pause dialog, the game-over dialog and a mode's context help with
// their titles and the buttons that keep a game playable (Resume and Menu; Menu and Retry; OK),
// and any other dialog as a message with an OK. The real host replaces this file whole.
//
// The buttons do what the real dialogs' buttons do: Resume resumes exactly what the pause
// paused; Menu ends the game (saving it) and goes to the menu; Retry ends the game without
// saving and continues the mode's last save, or starts a new game when there is none; the
// help's OK resumes the game and the level's countdown. The back key closes the pause dialog
// as Resume does and does nothing elsewhere.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/app.h"
#include "game/modal-request.h"
#include "platform/stage.h"

namespace grimtrail {

class Game;
class GroupObject;
class RectObject;
class TextButton;

class StandInModalHost : public Scene, public BackButtonHandler {
  public:
    static constexpr const char* kName = App::MODAL_SCENE;
    static constexpr const char* MENU_SCENE = "scripts.menu";
    // The dialogs open and close with the overlay's zoom-and-fade; a game leaves for the menu
    // with a long fade.
    static constexpr double ZOOM_MS = 300;
    static constexpr double MENU_FADE_MS = 2000;

    explicit StandInModalHost(Game& game) : game_(game) {}

    // params: {"target": "dialog" | "help", "id": ..., "title", "text", "canRetry", "mode"}.
    void create(const nlohmann::json& params) override;
    void destroy() override;
    void handleBackButton() override;

    // What is on show, for whoever looks: the dark blocker, the board, the title and body
    // texts, and the buttons in the order they stand from left to right.
    std::shared_ptr<RectObject> darkBg;
    std::shared_ptr<GroupObject> board;
    std::string title, text;
    std::vector<std::shared_ptr<TextButton>> buttons;
    const std::string& id() const { return id_; }

    // The buttons' actions.
    void resume();
    void leaveForMenu(bool cancelAll);
    void retry();
    void dismissHelp();
    void closeMessage();

  private:
    ModalRequest request_;
    void buildFrame(bool large, const std::string& titleText);
    void addText(const std::string& body, double left, double top, double width, double size);
    // A button labelled `label` and named after the real dialog's frame for it (findButton).
    void addButton(const std::string& label, const std::string& name, double x, double y,
                   std::function<void()> action);
    void close();

    Game& game_;
    std::string target_, id_;
    int mode_ = 0;
    bool closed_ = false;
};

// A mode's display name ("Score Panic" for any number but the other three's), and the help's
// one paragraph on its goal.
std::string standInModeName(int mode);
std::string standInHelpText(int mode);

}  // namespace grimtrail
