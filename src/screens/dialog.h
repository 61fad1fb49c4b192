// The dialog module ("scripts.dialog"): every dialog of the game inside the modal host. Options,
// pause, game modes with its continue question, game over, message, credits and the rating
// options. The open dialogs of the overlay are kept oldest first, so that a dialog can lie over
// another; closing the last one hides the overlay, and the back key closes the top one when it
// shows its close button.
//
// Every button is an image button of the dialog sheet named after its normal frame
// ("menu-button", "retry-button", ...), so that it can be found with findButton; the two sound
// check boxes are "music-checkbox" and "sfx-checkbox".
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kiv/kiv-list.h"
#include "persistence/sound-config.h"
#include "platform/display-fwd.h"
#include "platform/geometry.h"
#include "platform/timer.h"
#include "screens/modal.h"

namespace grimtrail {

class ButtonBase;
class CheckBox;
class Game;
class ScrollView;

struct DialogRecord {
    GroupPtr group;
    // The credits and the rating options lie on the large board.
    bool isLargeBoard = false;
    std::shared_ptr<ImageObject> board;
    std::shared_ptr<ButtonBase> closeBtn;
    // The dialog the request asked for; none for one laid over it (the continue question).
    std::optional<DialogId> id;
    // Runs whenever this dialog is removed.
    std::function<void()> dialogCloseCallback;
    bool closed = false;
};
using DialogPtr = std::shared_ptr<DialogRecord>;

// A button of the dialog sheet drawn with `frame` (and `frame`-pressed when the sheet has it),
// named after the frame, at (x, y) in `parent`; `action` runs with the button sound. Nothing, with
// a log line, when the sheet lacks the frame.
std::shared_ptr<ButtonBase> newDialogSheetButton(Game& game, GroupObject& parent,
                                                 const std::string& frame, double x, double y,
                                                 std::function<void()> action);

class Dialog : public ModalHandler {
  public:
    static constexpr double MENU_FADE_MS = 2000;
    static constexpr const char* MENU_SCENE = "scripts.menu";
    static constexpr double BOARD_SCALE = 1.2;
    static constexpr double BUTTON_ROW_Y = 78;
    static constexpr const char* RATING_QUESTION = "Do you enjoy Grimtrail?";

    explicit Dialog(Game& game) : game_(game) {}

    void create(const ModalRequest& request, GroupObject& view) override;
    void destroy(GroupObject& view) override;
    DialogPtr getTopDialog() const { return openDialogs.getLast(); }
    void handleBackButton();
    void closeDialog(const DialogPtr& dialog);

    KIVList<DialogPtr> openDialogs;

  private:
    // The board, the title and the close button, in a centred group of the host view.
    DialogPtr buildFrame(const std::string& title, bool large = false);
    // The board's unscaled width (the frame's own size, before the board's scale).
    double boardWidth(const DialogRecord& d) const;
    std::shared_ptr<ButtonBase> addButton(GroupObject& parent, const std::string& frame, double x,
                                          double y, std::function<void()> action);
    void addText(GroupObject& parent, const std::string& text, double x, double y, double size,
                 Color color, double wrap = 0);
    void addRichText(DialogRecord& d, const std::string& text, double left, double top,
                     double width);
    void addSoundOptions(DialogRecord& d);
    void addSoundCheckBox(DialogRecord& d, std::optional<bool> SoundConfig::*switched,
                          const char* name, double y);
    // The player's generated name and a button that draws another.
    void addPlayerName(DialogRecord& d);

    void showOptions();
    void showPause();
    void showGameModes();
    void showContinueQuestion(const DialogPtr& gameModes, int mode);
    void showGameOver();
    void showMessage();
    void showCredits();
    void showRatingOptions();
    // Lists the prompt's choices not yet taken; answers how many.
    int fillRatingOptions(ScrollView& view);
    // Hides `dialog` and lays the description of `mode` over it, showing it again on close.
    void openModeDescription(const DialogPtr& dialog, int mode);
    // The game-modes dialog's choice: the overlay closes and the game starts.
    void startMode(int mode, bool continueGame);
    // The choice made while the game's files are still on their way (the browser's later
    // download): the dialog stays, says how much has arrived, and the game starts when they are
    // there. A later choice replaces an earlier one; closing the dialog drops it.
    void awaitGameAssets(int mode, bool continueGame);
    // The pause's and the game over's Menu: the game ends (saved) and the menu comes back.
    void leaveForMenu(const DialogPtr& dialog, bool cancelAll);
    void retry(const DialogPtr& dialog);

    Game& game_;
    GroupObject* view_ = nullptr;
    ModalRequest request_;
    std::shared_ptr<ScrollView> ratingView_;
    std::weak_ptr<DialogRecord> ratingDialog_;
    std::shared_ptr<TextObject> awaitText_;
    TimerHandle awaitTimer_;
    // Expires with the module, for the rating prompt's refill that comes a second later.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace grimtrail
