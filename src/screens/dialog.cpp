/*
 * Builds the game's dialogs inside the modal host and carries out what the player chooses in them.
 * create() keeps the request, loads the dialog sheet and hands over to one show method, which
 * starts from buildFrame and adds its own content. buildFrame also enters the new record in
 * openDialogs, whose last entry is the dialog on top. Closing the last open dialog runs the
 * request's onSceneClose and tells the host, so code that wants neither side effect, or needs
 * request_ afterwards, has to act before the close. destroy() is the other way out: it takes down
 * whatever is open without running onSceneClose.
 */
#include "screens/dialog.h"

#include <algorithm>

#include "board/swipe-constants.h"
#include "game/app.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "persistence/game-save.h"
#include "platform/engine.h"
#include "platform/later-assets.h"
#include "platform/sprite-sheet.h"
#include "platform/widgets.h"
#include "presentation/datablock.h"
#include "presentation/font.h"
#include "presentation/swipe-audio.h"
#include "rules/level-manager.h"
#include "rules/modes/game-mode.h"
#include "rules/swipe-engine-delegate.h"
#include "services/analytics.h"
#include "services/app-rater.h"
#include "services/world-leaderboard.h"

namespace grimtrail {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kLinkCaption{0.8, 0.8, 0.8, 1};
constexpr Color kLinkColor{1, 0.85, 0.45, 1};
constexpr Color kLinkPressedColor{1, 1, 1, 1};

// The information buttons stand in one column here; a mode's own row supplies just the y.
constexpr double kInfoButtonX = -80;

}  // namespace

// The assets are loaded before the switch because buildFrame looks its frames up in the sheet at
// once. The request is copied, and the show methods and later button presses read that copy until
// destroy() empties it.
void Dialog::create(const ModalRequest& request, GroupObject& view) {
    request_ = request;
    view_ = &view;
    game_.datablock->loadDialogAssets();
    const DialogId id = request_.options.params.dialog;
    switch (id) {
        case DialogId::options:
            showOptions();
            break;
        case DialogId::pause:
            showPause();
            break;
        case DialogId::gameModes:
            showGameModes();
            break;
        case DialogId::gameOver:
            showGameOver();
            break;
        case DialogId::credits:
            showCredits();
            break;
        case DialogId::appRater:
            showRatingOptions();
            break;
        case DialogId::message:
            showMessage();
            break;
    }
    // The show method has just put its dialog on top, so the top record is the one the request
    // asked for. A continue question is built later, outside create(), and so keeps an empty id.
    if (DialogPtr top = getTopDialog()) top->id = id;
}

// ---- building blocks ----

DialogPtr Dialog::buildFrame(const std::string& title, bool large) {
    // The record is usable even when the board's frame is missing: that is logged, board stays
    // null, and the title and close button are still added. Code that needs the board's size goes
    // through boardWidth, which copes with the null.
    auto d = std::make_shared<DialogRecord>();
    d->isLargeBoard = large;
    Engine& engine = game_.engine;
    d->group = engine.newGroup(view_);
    game_.kiv->setPos(d->group);

    const Datablock& db = *game_.datablock;
    const char* frame = large ? "dialog-board-1" : "dialog-board";
    const auto index = db.dialogSheetInfo ? db.dialogSheetInfo->getFrameIndex(frame) : std::nullopt;
    if (db.dialogSheet && index) {
        d->board = engine.newImage(d->group.get(), db.dialogSheet, *index);
        d->board->name = frame;
        d->board->setScale(BOARD_SCALE, BOARD_SCALE);
    } else {
        game_.log.line(std::string("ERROR: the dialog sheet has no frame \"") + frame + "\"");
    }
    if (!title.empty()) {
        const std::string font = game_.gameFont->getFontName(DIALOG_TITLE_FONT).value_or("");
        auto t = engine.newText(d->group.get(), title, 0, large ? -140 : -80, font,
                                DIALOG_TITLE_FONT_SIZE, 0, TextAlign::Center);
        t->name = "title";
        t->tint = DIALOG_TITLE_COLOR;
    }
    // The record owns the close button and the button owns its action, so a strong pointer in the
    // action would keep the record alive in a cycle.
    std::weak_ptr<DialogRecord> weak = d;
    d->closeBtn = addButton(*d->group, "close-button", 140, large ? -145 : -80, [this, weak] {
        if (auto self = weak.lock()) closeDialog(self);
    });
    // From here on getTopDialog() answers this dialog, and the overlay stays up until closeDialog
    // has removed it again.
    openDialogs.add(d);
    return d;
}

// Answers 0 without a board, so positions worked out from it collapse towards the centre instead
// of reading a null pointer.
double Dialog::boardWidth(const DialogRecord& d) const {
    return d.board ? d.board->width() : 0;
}

// Callers that move or hide the button afterwards must check for null, which is what a missing
// sheet or normal frame gives. The action is copied into the button and lives as long as it does,
// so it should not own the dialog that holds the button. The help page makes its close button here
// too.
std::shared_ptr<ButtonBase> newDialogSheetButton(Game& game, GroupObject& parent,
                                                 const std::string& frame, double x, double y,
                                                 std::function<void()> action) {
    const Datablock& db = *game.datablock;
    const auto normal =
        db.dialogSheetInfo ? db.dialogSheetInfo->getFrameIndex(frame) : std::nullopt;
    if (!db.dialogSheet || !normal) {
        game.log.line("ERROR: the dialog sheet has no frame \"" + frame + "\"");
        return nullptr;
    }
    // A sheet without the pressed frame is no error: 0 is passed on, as the rating options do for
    // their buttons.
    const int pressed = db.dialogSheetInfo->getFrameIndex(frame + "-pressed").value_or(0);
    auto button = newImageButton(game.engine, &parent, db.dialogSheet, *normal, pressed,
                                 game.kiv->newButtonCallback([action](const TouchEvent&) {
                                     action();
                                     return true;
                                 }));
    button->name = frame;
    button->x = x;
    button->y = y;
    return button;
}

std::shared_ptr<ButtonBase> Dialog::addButton(GroupObject& parent, const std::string& frame,
                                              double x, double y, std::function<void()> action) {
    return newDialogSheetButton(game_, parent, frame, x, y, std::move(action));
}

void Dialog::addText(GroupObject& parent, const std::string& text, double x, double y, double size,
                     Color color, double wrap) {
    const std::string font = game_.gameFont->getFontName(DIALOG_TEXT_FONT).value_or("");
    auto t = game_.engine.newText(&parent, text, x, y, font, size, wrap, TextAlign::Center);
    t->tint = color;
}

// Unlike addText, which centres its text on x, this takes the left edge and the width of a
// left-aligned block. To centre the block, pass minus half the width as left, as showMessage does.
void Dialog::addRichText(DialogRecord& d, const std::string& text, double left, double top,
                         double width) {
    RichTextParams p;
    p.text = text;
    p.font = game_.gameFont->getFontName(DIALOG_TEXT_FONT).value_or("");
    p.size = DIALOG_TEXT_FONT_SIZE;
    p.width = width;
    p.align = TextAlign::Left;
    p.color = kWhite;
    auto block = newRichText(game_.engine, p);
    block->name = "text";
    block->x = left;
    block->y = top;
    d.group->insert(block);
}

// Options and pause share these rows, so a change made in either lands in the same gameConfig.
void Dialog::addSoundOptions(DialogRecord& d) {
    addText(*d.group, "Ambient Music", -40, -35, DIALOG_TEXT_FONT_SIZE, DIALOG_TEXT_COLOR);
    addSoundCheckBox(d, &SoundConfig::music, "music-checkbox", -40);
    addText(*d.group, "Sound Effects", -40, 5, DIALOG_TEXT_FONT_SIZE, DIALOG_TEXT_COLOR);
    addSoundCheckBox(d, &SoundConfig::sfx, "sfx-checkbox", 0);
}

// The pointer to member picks which setting the box reads and writes, so one method serves both
// switches.
void Dialog::addSoundCheckBox(DialogRecord& d, std::optional<bool> SoundConfig::*switched,
                              const char* name, double y) {
    const Datablock& db = *game_.datablock;
    const SheetInfo* info = db.dialogSheetInfo.get();
    const auto on = info ? info->getFrameIndex("checked") : std::nullopt;
    const auto off = info ? info->getFrameIndex("unchecked") : std::nullopt;
    // The caption has already been added by addSoundOptions, so without the frames the row shows
    // its text and no box.
    if (!db.dialogSheet || !on || !off) {
        game_.log.line("ERROR: the dialog sheet has no check box frames");
        return;
    }
    // An absent switch counts as on.
    const bool state = (game_.gameConfig.*switched).value_or(true);
    // The box has flipped by the time its handler runs: the setting takes what it shows now.
    auto shown = std::make_shared<CheckBox*>(nullptr);
    // The handler needs the box, which does not exist until this call returns. It therefore
    // captures a shared cell that is filled right after. The cell holds a raw pointer because the
    // box owns the handler, and a shared one would keep the box alive for good.
    auto box = newCheckBox(game_.engine, d.group.get(), db.dialogSheet, *on, *off, state,
                           game_.kiv->newButtonCallback([this, switched, shown](const TouchEvent&) {
                               if (!*shown) return false;
                               // Writing here turns an absent setting into an explicit one.
                               game_.gameConfig.*switched = (*shown)->isOn();
                               // This call carries no value, so the new setting has to be in
                               // gameConfig before it.
                               game_.swipeAudio->onSoundOptionChanged();
                               return true;
                           }));
    *shown = box.get();
    box->name = name;
    box->x = 40;
    box->y = y;
}

// ---- the dialogs ----

void Dialog::showOptions() {
    DialogPtr d = buildFrame(request_.options.params.content.title.value_or("Options"));
    addSoundOptions(*d);
    addPlayerName(*d);
}

void Dialog::addPlayerName(DialogRecord& d) {
    // The game has no text entry: a press draws another generated name, as many times as the
    // player likes, and the choice is kept at once.
    Engine& engine = game_.engine;
    const std::string font = game_.gameFont->getFontName(DIALOG_TEXT_FONT).value_or("");
    auto name = engine.newText(d.group.get(), game_.GameData->loadOrCreatePlayer().name, -40, 45,
                               font, DIALOG_TEXT_FONT_SIZE, 0, TextAlign::Center);
    name->name = "player-name";
    name->tint = DIALOG_TEXT_COLOR;
    auto button = std::make_shared<TextButton>(engine, "New Name", font, DIALOG_TEXT_FONT_SIZE,
                                               kLinkColor, kLinkPressedColor);
    button->name = "new-name";
    button->x = 60;
    button->y = 45;
    std::weak_ptr<TextObject> shown = name;
    // The rename does not depend on the text still being there; the weak pointer guards only the
    // redraw. The text shows what renamePlayer returned, so it cannot differ from the name just
    // drawn.
    button->onRelease = game_.kiv->newButtonCallback([this, shown](const TouchEvent&) {
        const std::string now = game_.worldLeaderboard->renamePlayer();
        if (auto text = shown.lock()) text->setText(now);
        return true;
    });
    d.group->insert(button);
}

void Dialog::showPause() {
    DialogPtr d = buildFrame(request_.options.params.content.title.value_or("Game Paused"));
    addSoundOptions(*d);
    std::weak_ptr<DialogRecord> weak = d;
    // A record can outlive its dialog while something still holds it, so the actions check closed
    // as well as the lock. Without that check a late press could end the game a second time.
    addButton(*d->group, "menu-button", -65, BUTTON_ROW_Y, [this, weak] {
        if (auto self = weak.lock(); self && !self->closed) leaveForMenu(self, true);
    });
    addButton(*d->group, "help-button", 65, BUTTON_ROW_Y, [this, weak] {
        auto self = weak.lock();
        if (!self || self->closed) return;
        game_.analytics->logDesignEvent({.eventId = "Clicked:help"});
        openModeDescription(self, game_.levelManager->getGameMode());
    });
}

void Dialog::showGameModes() {
    DialogPtr d = buildFrame(request_.options.params.content.title.value_or("Select Game Mode"));
    std::weak_ptr<DialogRecord> weak = d;
    // A mode that has no menu button gets no row here, neither the choice nor its information
    // button.
    for (const GameMode* gameMode : allGameModes()) {
        const auto row = gameMode->menuButton();
        if (!row) continue;
        const int mode = gameMode->number();
        addButton(*d->group, "information-button", kInfoButtonX, row->y, [this, weak, mode] {
            auto self = weak.lock();
            if (!self || self->closed) return;
            game_.analytics->logDesignEvent(
                {.eventId = "Clicked:gamemodeHelp", .mode = getGameModeText(mode).value_or("")});
            openModeDescription(self, mode);
        });
        addButton(*d->group, row->frame, row->x, row->y, [this, weak, mode] {
            auto self = weak.lock();
            if (!self || self->closed) return;
            // The loaded game serves only as a test for whether a save exists. What travels on to
            // startMode is the mode and a flag, not the save itself.
            if (game_.GameData->loadGame(mode)) {
                showContinueQuestion(self, mode);
            } else {
                startMode(mode, false);
            }
        });
    }
}

// Hides the game-modes dialog but leaves it open beneath the question. The close callback shows it
// again whichever way the question goes, by its close button or by an answer.
void Dialog::showContinueQuestion(const DialogPtr& gameModes, int mode) {
    gameModes->group->isVisible = false;
    DialogPtr q = buildFrame(getGameModeText(mode).value_or(""));
    std::weak_ptr<DialogRecord> weakModes = gameModes;
    q->dialogCloseCallback = [weakModes] {
        if (auto modes = weakModes.lock()) modes->group->isVisible = true;
    };
    const double w = boardWidth(*q);
    addText(*q->group, "Continue the previous game\nor start a new game?", 0, -10,
            DIALOG_TEXT_FONT_SIZE, DIALOG_TEXT_COLOR, 0.96 * w);
    std::weak_ptr<DialogRecord> weak = q;
    const auto answer = [this, weak, mode](bool continueGame) {
        return [this, weak, mode, continueGame] {
            auto self = weak.lock();
            if (!self || self->closed) return;
            // The question must go first. That makes the game-modes dialog visible and top again,
            // which is where startMode puts the loading line if the game's files are still
            // pending.
            closeDialog(self);
            startMode(mode, continueGame);
        };
    };
    // Both buttons are created at x 0 and moved afterwards, because their widths are known only
    // once they exist. On a board 300 wide, an 80 wide Continue goes to -150 + 20 + 40 = -90, so
    // its left edge is 20 inside the board's unscaled edge; New Game mirrors it at 90.
    if (auto yes = addButton(*q->group, "continue-button", 0, BUTTON_ROW_Y, answer(true)))
        yes->x = -w / 2 + 20 + yes->width() / 2;
    if (auto no = addButton(*q->group, "new-game-button", 0, BUTTON_ROW_Y, answer(false)))
        no->x = w / 2 - 20 - no->width() / 2;
}

void Dialog::showGameOver() {
    const DialogContent& content = request_.options.params.content;
    DialogPtr d = buildFrame(content.title.value_or(""));
    // No close button: the player leaves a lost game through Menu or Retry only.
    if (d->closeBtn) d->closeBtn->isVisible = false;
    // The text starts 130 units left of the centre and wraps as far right of it, inside the
    // board's panel: a wrap at 0.8 of the board's own width left its right third empty.
    constexpr double kTextLeft = -130;
    addRichText(*d, content.text, kTextLeft, -50, -2 * kTextLeft);
    const bool canRetry = content.canRetry;
    std::weak_ptr<DialogRecord> weak = d;
    // With a retry the two buttons share the row at -60 and 60; alone, Menu sits in the middle.
    addButton(*d->group, "menu-button", canRetry ? -60 : 0, BUTTON_ROW_Y, [this, weak] {
        if (auto self = weak.lock(); self && !self->closed) leaveForMenu(self, false);
    });
    if (canRetry) {
        addButton(*d->group, "retry-button", 60, BUTTON_ROW_Y, [this, weak] {
            if (auto self = weak.lock(); self && !self->closed) retry(self);
        });
    }
}

void Dialog::showMessage() {
    const DialogContent& content = request_.options.params.content;
    DialogPtr d = buildFrame(content.title.value_or(""));
    // Centred on the board: from the board's scaled left edge the text would start on its frame.
    const double width = 0.96 * boardWidth(*d);
    addRichText(*d, content.text, -width / 2, -50, width);
}

void Dialog::showCredits() {
    DialogPtr d = buildFrame(request_.options.params.content.title.value_or(""), true);
    Engine& engine = game_.engine;
    auto view = newScrollView(engine, d->group.get(), 300, 266);
    view->name = "credits";
    view->y = 15;
    // Positions inside the scroll view are measured from its own edge, not from the dialog's
    // centre, so the middle of a line is half the view's width.
    const double cx = view->viewWidth() / 2;
    const std::string font = game_.gameFont->getFontName(DIALOG_TEXT_FONT).value_or("");
    const auto text = [&](const std::string& s, double y, Color color, double wrap = 0) {
        auto t =
            engine.newText(nullptr, s, cx, y, font, DIALOG_TEXT_FONT_SIZE, wrap, TextAlign::Center);
        t->tint = color;
        view->insertContent(t);
    };
    // The address is copied into the handler, but name is kept as a bare pointer, so it must be a
    // string literal or something else that outlives the button.
    const auto link = [&](const std::string& label, const std::string& url, const char* name,
                          double y) {
        auto b = std::make_shared<TextButton>(engine, label, font, DIALOG_TEXT_FONT_SIZE,
                                              kLinkColor, kLinkPressedColor);
        b->name = name;
        b->x = cx;
        b->y = y;
        b->onRelease = game_.kiv->newButtonCallback([this, url, name](const TouchEvent&) {
            // A link with no address still appears and can be pressed; the press is logged under
            // the button's name and opens nothing.
            if (url.empty()) {
                game_.log.line(std::string("credits: no address is set for ") + name);
            } else {
                game_.app->openURL(url);
            }
            return true;
        });
        view->insertContent(b);
    };
    const App& app = *game_.app;
    text(
        "Tovalo are a small group of independant developers who enjoy making fun games.\n"
        "Feedback from our customers is very important and we'd love to hear from you, good or "
        "bad.",
        50, DIALOG_TEXT_COLOR, 300);
    text("Our Website", 110, kLinkCaption);
    link(app.tovaloUrl, app.tovaloUrl, "tovaloUrl", 130);
    text("Find us on Facebook", 165, kLinkCaption);
    link(app.fbUrl, app.fbUrl, "fbUrl", 185);
    text("Follow us on Twitter", 220, kLinkCaption);
    link(app.twitterUrl, app.twitterUrl, "twitterUrl", 245);
    text("Like Grimtrail", 275, kLinkCaption);
    // The one link whose label differs from the address it opens; the three above show the address
    // itself.
    link(app.fbAppUrlText, app.fbAppUrl, "fbAppUrl", 300);
    text("Thanks for playing!\n\n\n", 355, DIALOG_TEXT_COLOR);
}

void Dialog::showRatingOptions() {
    DialogPtr d = buildFrame("Thank you", true);
    // The title thanks; the player is also told what the choices below are for.
    addText(*d->group, RATING_QUESTION, 0, -111, DIALOG_TEXT_FONT_SIZE, DIALOG_TEXT_COLOR);
    // Kept weakly so that a refill arriving later can close this dialog without having kept it
    // alive.
    ratingDialog_ = d;
    ratingView_ = newScrollView(game_.engine, d->group.get(), 370, 275);
    ratingView_->name = "ratingOptions";
    ratingView_->y = 25;
    // ratingView_ has to be set before this call: the buttons take their weak pointer from the
    // member, not from the parameter.
    fillRatingOptions(*ratingView_);
}

int Dialog::fillRatingOptions(ScrollView& view) {
    // A copy of the list, because removeSelf takes the child out of the content while the loop is
    // still running.
    const auto old = view.content().children();
    for (const auto& child : old) child->removeSelf();
    const Datablock& db = *game_.datablock;
    const std::vector<RateOption> options = game_.AppRater->getAvailableOptions();
    const double x = view.viewWidth() / 2;
    int i = 0;
    std::weak_ptr<ScrollView> weakView = ratingView_;
    for (const RateOption& option : options) {
        ++i;
        const auto frame =
            db.dialogSheetInfo ? db.dialogSheetInfo->getFrameIndex(option.frame) : std::nullopt;
        if (!db.dialogSheet || !frame) {
            game_.log.line("ERROR: the dialog sheet has no frame \"" + option.frame + "\"");
            continue;
        }
        const int id = option.id;
        auto b =
            newImageButton(game_.engine, nullptr, db.dialogSheet, *frame, 0,
                           game_.kiv->newButtonCallback([this, id, weakView](const TouchEvent&) {
                               // Without a receiver for the choice the press does nothing, and the
                               // list stays as it is.
                               if (!request_.onClick) return true;
                               // The prompt refills the list once it has recorded the choice; by
                               // then the dialog may have gone.
                               auto refill = [this, weakView, alive = std::weak_ptr<int>(alive_)] {
                                   auto v = weakView.lock();
                                   // alive_ is tested before anything of this module is touched,
                                   // since the captured this may no longer exist. isRemoved() is
                                   // needed besides the lock because ratingView_ keeps the view
                                   // alive until destroy(), even after its dialog has been closed.
                                   if (alive.expired() || !v || v->isRemoved()) return;
                                   // Nothing left to choose: the dialog goes rather than stay
                                   // an empty frame.
                                   if (fillRatingOptions(*v) > 0) return;
                                   if (auto d = ratingDialog_.lock()) closeDialog(d);
                               };
                               // The id goes out as decimal text, so 3 becomes "3". Refilling is
                               // left to the receiver, which calls the second argument when it is
                               // ready.
                               request_.onClick(std::to_string(id), refill);
                               return true;
                           }));
        b->name = option.frame;
        b->x = x;
        // i starts at 1 here, so the buttons are centred at 35, 90, 145 and so on, 55 apart.
        b->y = 55.0 * i - 20;
        view.insertContent(b);
    }
    // Filled with no alpha, it shows nothing and only takes up room at the end of the list: with
    // three options the last button is at 145 and the spacer at 165.
    auto spacer = std::make_shared<RectObject>(100, 50);
    spacer->name = "spacer";
    spacer->fill = {0, 0, 0, 0};
    spacer->x = x;
    spacer->y = 55.0 * i;
    view.insertContent(spacer);
    return i;
}

// ---- actions ----

void Dialog::openModeDescription(const DialogPtr& dialog, int mode) {
    // Hiding the group also keeps the back key from closing this dialog while the description lies
    // over it, because handleBackButton skips a top dialog that is not visible.
    dialog->group->isVisible = false;
    ModalRequest help;
    help.options.params.target = ModalTarget::help;
    help.options.params.helpPage = HelpPage::gameModeDesc;
    help.options.params.mode = mode;
    std::weak_ptr<DialogRecord> weak = dialog;
    // Held weakly, because the dialog underneath may be gone by the time the description closes.
    help.onClose = [weak] {
        if (auto d = weak.lock()) d->group->isVisible = true;
    };
    modal->showScene(help, false);
}

void Dialog::startMode(int mode, bool continueGame) {
    // Nothing is closed while the game's files are pending. The wait calls this method again with
    // the same choice once they are there, and that call passes this test.
    if (laterAssets().gamePending) {
        awaitGameAssets(mode, continueGame);
        return;
    }
    // A wait that has ended, or was overtaken by this start, must not fire again. Resetting
    // awaitText_ drops just this reference; the text itself goes with its dialog's group.
    if (awaitTimer_) game_.kivtimer->cancel(awaitTimer_);
    awaitTimer_.reset();
    awaitText_.reset();
    // The game starts under a closed overlay: the game-modes dialog goes with the menu.
    const auto selected = request_.gameModeSelected;
    while (DialogPtr top = getTopDialog()) closeDialog(top);
    // The callback was copied before the loop because closing the last dialog hands control to the
    // host, and destroy() empties request_. It runs last, after the overlay's onSceneClose.
    if (selected) {
        selected(mode, continueGame);
    } else {
        game_.log.line("game modes: nobody asked for a mode; none starts");
    }
}

void Dialog::awaitGameAssets(int mode, bool continueGame) {
    DialogPtr dialog = getTopDialog();
    if (!dialog) return;
    // Only one choice may be pending: without this cancel the earlier timer would go on and start
    // its own mode as well.
    if (awaitTimer_) game_.kivtimer->cancel(awaitTimer_);
    // A second choice in the same dialog reuses the line already there. One left over from another
    // dialog has a different parent and is replaced.
    if (!awaitText_ || awaitText_->parent() != dialog->group.get()) {
        const std::string font = game_.gameFont->getFontName(DIALOG_TEXT_FONT).value_or("");
        awaitText_ = game_.engine.newText(dialog->group.get(), "", 0, BUTTON_ROW_Y + 8, font,
                                          DIALOG_TEXT_FONT_SIZE, 0, TextAlign::Center);
        awaitText_->name = "awaiting-game";
        awaitText_->tint = DIALOG_TEXT_COLOR;
    }
    std::weak_ptr<DialogRecord> weak = dialog;
    const auto step = [this, weak, mode, continueGame] {
        auto self = weak.lock();
        // This is how closing the dialog drops the choice: the next tick finds the record gone or
        // closed, stops the timer and starts nothing.
        if (!self || self->closed) {
            if (awaitTimer_) game_.kivtimer->cancel(awaitTimer_);
            return;
        }
        const LaterAssets& later = laterAssets();
        if (!later.gamePending) {
            game_.kivtimer->cancel(awaitTimer_);
            startMode(mode, continueGame);
            return;
        }
        // Capped at 99 because this line is reached only while the files are still pending, even
        // if all the bytes have arrived. 3 of 4 million bytes give 75; a total of 0 gives 0 and
        // avoids the division.
        const int percent = later.totalBytes > 0
                                ? static_cast<int>(std::clamp(
                                      100 * later.arrivedBytes / later.totalBytes, 0.0, 99.0))
                                : 0;
        awaitText_->setText("Loading the game... " + std::to_string(percent) + " %");
    };
    // Run once by hand so that the line has its text at once rather than after the first 100 ms.
    step();
    // The count of 0 makes the timer repeat until cancelled, and step cancels it in both of its
    // final cases.
    awaitTimer_ = game_.kivtimer->performWithDelay(100, step, 0);
}

void Dialog::leaveForMenu(const DialogPtr& dialog, bool cancelAll) {
    // The game does not resume: it is saved and ended. The pause's Menu also cancels every step
    // the paused game still had pending; the game over's only stops the board's next step.
    request_.onSceneClose = nullptr;
    // onSceneClose was cleared above because closeDialog below would otherwise run it when this
    // last dialog goes. The game is ended before it is destroyed, and both happen before its scene
    // is removed from the stage.
    game_.swipeEngine->endGame(cancelAll);
    game_.swipeEngine->destroy();
    closeDialog(dialog);
    Stage& stage = game_.engine.stage();
    stage.removeScene(App::GAME_SCENE);
    SceneOptions fade;
    fade.effect = SceneEffect::fade;
    fade.time = MENU_FADE_MS;
    stage.gotoScene(MENU_SCENE, fade);
}

// Unlike leaveForMenu this leaves onSceneClose in place, so it runs during the close, before the
// old game is ended.
void Dialog::retry(const DialogPtr& dialog) {
    closeDialog(dialog);
    SwipeEngineDelegate& controller = *game_.swipeEngine;
    controller.endGame(false, true);
    // The save is looked up only after endGame has run, and for the mode being played. If there is
    // one the retry goes on from it, otherwise a fresh game begins.
    if (auto saved = game_.GameData->loadGame(game_.levelManager->getGameMode())) {
        controller.loadGame(*saved);
    } else {
        controller.newGame();
    }
}

void Dialog::closeDialog(const DialogPtr& dialog) {
    // Makes a repeated close harmless, including one made from a callback further down, since
    // closed is set before any of them runs.
    if (!dialog || dialog->closed) return;
    dialog->closed = true;
    // Taken out of the list before the callbacks run, so that they already see the dialog
    // underneath as the top one.
    openDialogs.remove(dialog);
    dialog->group->removeSelf();
    if (dialog->dialogCloseCallback) dialog->dialogCloseCallback();
    // Another dialog is still open, so the overlay stays and neither onSceneClose nor the host
    // hears of this close.
    if (openDialogs.length() > 0) return;
    if (isControlScene && modal) modal->close();
    // Moved out before the call so that it runs at most once, even if it leads back here. A
    // moved-from function has no guaranteed state, hence the explicit null after it.
    if (auto onSceneClose = std::move(request_.onSceneClose)) onSceneClose();
    request_.onSceneClose = nullptr;
    if (modal) modal->onHandlerClosed(this);
}

// Looks at the top dialog alone: if that one may not be closed, the key does nothing and does not
// fall through to those beneath.
void Dialog::handleBackButton() {
    DialogPtr top = getTopDialog();
    if (top && top->closeBtn && top->closeBtn->isVisible && top->group->isVisible) closeDialog(top);
}

void Dialog::destroy(GroupObject&) {
    while (DialogPtr d = openDialogs.pop()) {
        // Marked as closed so that a button action or a loading tick still holding the record does
        // nothing more with it.
        d->closed = true;
        d->group->removeSelf();
        if (d->dialogCloseCallback) d->dialogCloseCallback();
    }
    ratingView_.reset();
    ratingDialog_.reset();
    // Lets go of the request's callbacks and whatever they captured; onSceneClose is dropped here
    // without being run.
    request_ = {};
    if (isControlScene) game_.datablock->unloadDialogAssets();
}

}  // namespace grimtrail
