/*
 * Shared frame for the game-service screens: a board, a title, a close button and a scrolling list
 * whose rows the derived class supplies through fill. Creation loads the dialog pictures, builds
 * the page and calls fill, then adds blank space at the list's end. Closing only asks the host to
 * hide the overlay; the page stays up until the host calls destroy.
 */
#include "screens/service-screen.h"

#include "board/swipe-constants.h"
#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"
#include "platform/sprite-sheet.h"
#include "platform/widgets.h"
#include "presentation/datablock.h"
#include "presentation/font.h"
#include "screens/dialog.h"

namespace grimtrail {

namespace {
constexpr double kBoardScale = 1.2;
constexpr double kTitleY = -140;
constexpr double kListY = 22;
constexpr double kBottomGap = 10;
}  // namespace

void ServiceScreen::create(const ModalRequest& request, GroupObject& view) {
    // The host reuses a module, so the flag from an earlier closing must be cleared or the close
    // button would do nothing.
    closed_ = false;
    Engine& engine = game_.engine;
    game_.datablock->loadDialogAssets();
    page = engine.newGroup(&view);
    page->name = listName();
    game_.kiv->setPos(page);

    const Datablock& db = *game_.datablock;
    const SheetInfo* info = db.dialogSheetInfo.get();
    const auto board = info ? info->getFrameIndex("dialog-board-1") : std::nullopt;
    // Without the board picture the screen still opens with its title, list and close button.
    if (db.dialogSheet && board) {
        auto image = engine.newImage(page.get(), db.dialogSheet, *board);
        image->name = "dialog-board-1";
        image->setScale(kBoardScale, kBoardScale);
    } else {
        game_.log.line("ERROR: the dialog sheet has no frame \"dialog-board-1\"");
    }
    const std::string titleFont = game_.gameFont->getFontName(DIALOG_TITLE_FONT).value_or("");
    auto heading = engine.newText(page.get(), title(), 0, kTitleY, titleFont,
                                  DIALOG_TITLE_FONT_SIZE, 0, TextAlign::Center);
    heading->name = "title";
    heading->tint = DIALOG_TITLE_COLOR;

    scrollView = newScrollView(engine, page.get(), VIEW_WIDTH, VIEW_HEIGHT);
    scrollView->name = listName();
    scrollView->y = kListY;
    // scrollView is already set here, so a derived class can use the member while it fills.
    // endList must follow, as it measures the finished rows.
    fill(*scrollView, request);
    endList(*scrollView);

    newDialogSheetButton(game_, *page, "close-button", 140, -145, [this] { closeScreen(); });
}

void ServiceScreen::endList(ScrollView& list) {
    // Scrolled to its end, the list's last line stays clear of the board's bottom edge.
    const Rect filled = list.content().localBounds();
    // The rectangle is placed by its centre, hence the half gap: with rows ending at 400 its
    // centre is at 405 and it covers 400 to 410. It is transparent and serves only to lengthen the
    // content.
    auto spacer = game_.engine.newRect(nullptr, VIEW_WIDTH / 2,
                                       filled.y + filled.h + kBottomGap / 2, 10, kBottomGap);
    spacer->name = "spacer";
    spacer->fill = {0, 0, 0, 0};
    list.insertContent(spacer);
}

std::shared_ptr<TextObject> ServiceScreen::addLine(GroupObject& parent, const std::string& text,
                                                   double x, double top, double size, Color color,
                                                   Align align, bool titleFont) {
    const std::string font =
        game_.gameFont->getFontName(titleFont ? DIALOG_TITLE_FONT : DIALOG_TEXT_FONT).value_or("");
    const TextAlign textAlign = align == Align::left    ? TextAlign::Left
                                : align == Align::right ? TextAlign::Right
                                                        : TextAlign::Center;
    auto line = game_.engine.newText(nullptr, text, x, top, font, size, 0, textAlign);
    // The anchor makes x the left edge, right edge or middle of the line to suit the alignment,
    // and y its top. Right-aligned numbers at x = 230 therefore all end at 230, whatever their
    // length.
    line->anchorX = align == Align::left ? 0 : align == Align::right ? 1 : 0.5;
    line->anchorY = 0;
    line->x = x;
    line->y = top;
    line->tint = color;
    parent.insert(line);
    return line;
}

void ServiceScreen::closeScreen() {
    // A second press while the overlay is still zooming away must not close it again.
    if (closed_) return;
    closed_ = true;
    if (modal) {
        if (isControlScene) modal->close();
        modal->onHandlerClosed(this);
    }
}

void ServiceScreen::destroy(GroupObject&) {
    if (page) page->removeSelf();
    page.reset();
    scrollView.reset();
    // A screen laid over another module leaves the pictures loaded, as the control handler beneath
    // may still be drawing with them.
    if (isControlScene) game_.datablock->unloadDialogAssets();
}

}  // namespace grimtrail
