#include "screens/help.h"

#include <cmath>
#include <numbers>

#include "board/swipe-constants.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/sprite-sheet.h"
#include "platform/widgets.h"
#include "presentation/datablock.h"
#include "presentation/font.h"
#include "rules/modes/game-mode.h"
#include "rules/modes/score-panic.h"
#include "screens/dialog.h"

namespace grimtrail {

namespace {

// A page asked for a number that is no mode shows Score Panic's, as it always has.
const GameMode& pageMode(int mode) {
    static const ScorePanic fallback;
    const GameMode* found = findGameMode(mode);
    return found ? *found : fallback;
}

constexpr Color kTitleGrey{0.7, 0.7, 0.7, 1};
constexpr double kTitleSize = 18;
constexpr double kLineLeft = 10;
// The title is centred on y 15 at size 18 and so reaches down to about 24, which leaves a small
// gap above the first line.
constexpr double kFirstLineTop = 35;

}  // namespace

std::string gameModeTitle(Game&, int mode) {
    return pageMode(mode).getGameModeName();
}

const std::string& gameModeHelpText(int mode) {
    return pageMode(mode).helpText();
}

void Help::create(const ModalRequest& request, GroupObject& view) {
    request_ = request;
    closed_ = false;
    game_.datablock->loadDialogAssets();
    const SceneParams& params = request_.options.params;
    // Both pages describe the mode: the one opened from a dialog and the one a level starts with.
    if (!params.helpPage) {
        game_.log.line("help: no page asked for");
        return;
    }
    showGameModeDesc(params.mode.value_or(-1), view);
}

void Help::showGameModeDesc(int mode, GroupObject& view) {
    Engine& engine = game_.engine;
    page = engine.newGroup(&view);
    page->name = "help";
    game_.kiv->setPos(page);

    const Datablock& db = *game_.datablock;
    const auto board =
        db.dialogSheetInfo ? db.dialogSheetInfo->getFrameIndex("dialog-board-1") : std::nullopt;
    if (db.dialogSheet && board) {
        auto image = engine.newImage(page.get(), db.dialogSheet, *board);
        image->name = "dialog-board-1";
        image->setScale(1.2, 1.2);
    } else {
        game_.log.line("ERROR: the dialog sheet has no frame \"dialog-board-1\"");
    }

    scrollView = newScrollView(engine, page.get(), VIEW_WIDTH, VIEW_HEIGHT);
    scrollView->name = "helpText";
    scrollView->y = 20;
    const std::string titleFont = game_.gameFont->getFontName(DIALOG_TITLE_FONT).value_or("");
    auto title = engine.newText(nullptr, gameModeTitle(game_, mode), VIEW_WIDTH / 2, 15, titleFont,
                                kTitleSize, 0, TextAlign::Center);
    title->name = "title";
    title->tint = kTitleGrey;
    scrollView->insertContent(title);

    // One block per line, empty ones too, so that a paragraph break leaves one line's gap.
    const std::string textFont = game_.gameFont->getFontName(DIALOG_TEXT_FONT).value_or("");
    const std::string& text = gameModeHelpText(mode);
    double top = kFirstLineTop;
    for (size_t from = 0, nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) {
        const std::string line = text.substr(from, nl - from);
        // An empty text measures no height; a blank keeps the line's.
        auto block = engine.newText(nullptr, line.empty() ? " " : line, kLineLeft, top, textFont,
                                    DIALOG_TEXT_FONT_SIZE, VIEW_WIDTH - 20, TextAlign::Left);
        block->anchorX = block->anchorY = 0;
        block->x = kLineLeft;
        block->y = top;
        block->tint = DIALOG_TEXT_COLOR;
        scrollView->insertContent(block);
        top += block->height();
    }

    addScrollHint();
    newDialogSheetButton(game_, *page, "close-button", 140, -145, [this] { closeHelp(); });
}

// Nothing in a scroll view says that it scrolls: a player who never drags would not learn that
// the page goes on below.
void Help::addScrollHint() {
    stopScrollHint();
    if (!scrollView || scrollView->maxScroll() <= 0) return;
    Engine& engine = game_.engine;
    constexpr double kFade = 28, kWidth = VIEW_WIDTH - 20;
    const double foot = scrollView->y + VIEW_HEIGHT / 2;
    scrollHint = engine.newGroup(page.get());
    scrollHint->name = "scroll-hint";
    // The panel's own dark colour, so the last lines fade into it (a fill with no alpha at
    // all at its top would not be drawn).
    auto fade = engine.newRect(scrollHint.get(), 0, foot - kFade / 2, kWidth, kFade);
    fade->fill = {0.08, 0.05, 0.11, 0.02};
    fade->gradientBottom = Color{0.08, 0.05, 0.11, 0.95};
    auto badge = engine.newCircle(scrollHint.get(), 0, foot - 11, 10);
    badge->fill = {0.08, 0.05, 0.11, 1};
    badge->strokeWidth = 1.5;
    badge->stroke = DIALOG_TEXT_COLOR;
    auto arrow = engine.newPolygon(scrollHint.get(), 0, foot - 10, {{-6, -3.5}, {6, -3.5}, {0, 4}});
    arrow->name = "scroll-hint-arrow";
    arrow->fill = DIALOG_TEXT_COLOR;
    const double restY = arrow->y;
    std::weak_ptr<ScrollView> weakView = scrollView;
    std::weak_ptr<GroupObject> weakHint = scrollHint;
    std::weak_ptr<PolygonObject> weakArrow = arrow;
    hintListener_ = engine.addFrameListener([&engine, weakView, weakHint, weakArrow, restY] {
        auto view = weakView.lock();
        auto hint = weakHint.lock();
        if (!view || !hint) return;
        // Gone once the last line is in view; back when the player scrolls up again.
        hint->isVisible = view->scrollY() < view->maxScroll() - 2;
        if (auto a = weakArrow.lock())
            a->y = restY + 1.5 * std::sin(engine.nowMs() * std::numbers::pi / 600);
    });
}

void Help::stopScrollHint() {
    if (hintListener_) game_.engine.removeFrameListener(hintListener_);
    hintListener_ = 0;
    if (scrollHint) scrollHint->removeSelf();
    scrollHint.reset();
}

void Help::closeHelp() {
    if (closed_) return;
    closed_ = true;
    if (isControlScene) {
        if (modal) modal->close();
    } else if (page) {
        stopScrollHint();
        page->removeSelf();
        page.reset();
        scrollView.reset();
    }
    if (auto onClose = request_.onClose) onClose();
    if (modal) modal->onHandlerClosed(this);
}

void Help::destroy(GroupObject&) {
    stopScrollHint();
    if (page) page->removeSelf();
    page.reset();
    scrollView.reset();
    request_ = {};
    if (isControlScene) game_.datablock->unloadDialogAssets();
}

}  // namespace grimtrail
