/*
 * Runs a power-up that the player holds in numbers and spends by tapping an icon. A tap goes
 * through onIconTapped to activate, which asks the swipe engine for a strike chosen by the level's
 * mode, or to a message when no bolt is held. The count lives in a JSON record, reached through
 * record() and read by quantity(), so the icon and the spending work from the same number. init
 * must run before showIcon, since it supplies the layer to draw in and settles which record is
 * used. destroy undoes both.
 */
#include "services/zeus-thunder.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "game/modal-request.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "persistence/checked-field.h"
#include "persistence/game-save.h"
#include "persistence/inventory.h"
#include "persistence/table-checks.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite-sheet.h"
#include "platform/widgets.h"
#include "presentation/datablock.h"
#include "presentation/font.h"
#include "presentation/game-scene.h"
#include "rules/level-manager.h"
#include "rules/modes/game-mode.h"
#include "rules/swipe-engine-delegate.h"

namespace grimtrail {

namespace {
// These strings look up frames in the game sheet and also name the display objects, so their
// spelling must match the sheet's.
constexpr const char* ICON_FRAME = "zues-thunder-1";
constexpr const char* BOLT_FRAME = "zues-thunder";
constexpr const char* COUNT_FONT = "Ghostwriter.ttf";
constexpr double COUNT_FONT_SIZE = 18;
// Must stay below 1: tintIcon takes a shade under 1 to mean that no bolt is held.
constexpr double DISABLED_SHADE = 0.3;
// The count sits on a badge at the bolt's lower right, clear of the bolt's middle and of the
// pause button above it.
constexpr double BADGE_X = 38, BADGE_Y = 28, BADGE_RADIUS = 9.5;
constexpr Color BADGE_FILL{0.72, 0.1, 0.12, 1};
constexpr Color BADGE_FILL_DISABLED{0.3, 0.28, 0.32, 1};
constexpr Color BADGE_RIM{1, 0.92, 0.7, 1};
// A count greyed to 0.3 on a badge cannot be read: the empty icon's count is a lighter grey.
constexpr double DISABLED_COUNT_SHADE = 0.75;
}  // namespace

// ownRecord_ is allocated here, holding JSON null until init fills it, so record() has something
// to point at from the start.
ZeusThunderPowerUp::ZeusThunderPowerUp(Game& game)
    : game_(game), ownRecord_(std::make_unique<nlohmann::json>()) {}

// Defined here and not in the header, because deleting the unique_ptr's JSON value needs the
// complete type and the header sees only its forward declaration.
ZeusThunderPowerUp::~ZeusThunderPowerUp() = default;

nlohmann::json* ZeusThunderPowerUp::record() {
    // The inventory is asked again on each call instead of keeping its pointer. If the item has
    // gone since init, the private record stands in, so the result is not null.
    if (hasRecord_)
        if (auto* stored = game_.inventory->getItem(ITEM_ID_ZEUS_THUNDER)) return stored;
    return ownRecord_.get();
}

// The inventory file is the player's: a quantity that is no whole number counts as none (the
// inventory's load has kept the file and said so), and a huge one as the most bolts there are.
int ZeusThunderPowerUp::quantity() {
    FieldReport report(game_.log, "inventory");
    return static_cast<int>(
        readInt(*record(), "quantity", 0, 0, kMaxSavedCount, report, OutOfRange::clamp));
}

void ZeusThunderPowerUp::init(const std::shared_ptr<GroupObject>& boardGroup,
                              const std::shared_ptr<GroupObject>& effectsGroup) {
    if (!game_.ZEUS_THUNDER_ENABLE) return;
    boardGroup_ = boardGroup;
    effectsGroup_ = effectsGroup;
    // Set before record() is called below, which uses this flag to choose between the inventory's
    // record and the private one.
    hasRecord_ = game_.inventory->getItem(ITEM_ID_ZEUS_THUNDER) != nullptr;
    *ownRecord_ = game_.inventory->createItem(ITEM_ID_ZEUS_THUNDER);
    const auto q = record()->find("quantity");
    if (hasRecord_ && (q == record()->end() || !q->is_number()))
        game_.log.line("ERROR: the thunder bolts in inventory-data have no quantity; none held");
}

void ZeusThunderPowerUp::showIcon() {
    if (!game_.ZEUS_THUNDER_ENABLE) return;
    const auto layer = boardGroup_.lock();
    const Datablock& db = *game_.datablock;
    const auto iconFrame =
        db.gameSheetInfo ? db.gameSheetInfo->getFrameIndex(ICON_FRAME) : std::nullopt;
    const auto boltFrame =
        db.gameSheetInfo ? db.gameSheetInfo->getFrameIndex(BOLT_FRAME) : std::nullopt;
    // All that the icon needs is checked before the old one is removed, so a failure here leaves
    // an icon already on screen as it was.
    if (!layer || !db.gameSheet || !iconFrame || !boltFrame) {
        game_.log.line(std::string("ERROR: no thunder icon: ") +
                       (layer ? "the game sheet has no frame \"zues-thunder-1\" or \"zues-thunder\""
                              : "init was not called with a board layer"));
        return;
    }
    // Calling showIcon twice replaces the icon instead of stacking a second one, and drops a
    // cooldown still running for the old button.
    removeIcon();

    button_ = newImageButton(game_.engine, layer.get(), db.gameSheet, *iconFrame, 0,
                             game_.kiv->newButtonCallback([this](const TouchEvent&) {
                                 onIconTapped();
                                 return true;
                             }));
    button_->name = ICON_FRAME;
    overlay_ = game_.engine.newImage(layer.get(), db.gameSheet, *boltFrame);
    overlay_->name = BOLT_FRAME;
    overlay_->setScale(0.8, 0.8);
    badge_ = game_.engine.newCircle(layer.get(), 0, 0, BADGE_RADIUS);
    badge_->name = "zues-thunder-badge";
    badge_->fill = BADGE_FILL;
    badge_->strokeWidth = 1.5;
    badge_->stroke = BADGE_RIM;
    const std::string font = game_.gameFont->getFontName(COUNT_FONT).value_or("");
    countText_ = game_.engine.newText(layer.get(), std::to_string(quantity()), 0, 0, font,
                                      COUNT_FONT_SIZE, 0, TextAlign::Center);

    // Positions count from the layer's centre. With W = 320 and a button 60 wide, x = 160 - 30 -
    // 10 = 120, so the right edge lies at 150, ten units inside the view. The top edge gets the
    // same margin.
    const double W = game_.engine.content().viewableContentWidth();
    const double H = game_.engine.content().viewableContentHeight();
    button_->x = W / 2 - button_->width() / 2 - 10;
    button_->y = -H / 2 + button_->height() / 2 + 10;
    overlay_->x = button_->x, overlay_->y = button_->y;
    placeCount(button_->x, button_->y);
    // Comes last because it writes to the button's frames, the badge and the text, which must
    // exist by now.
    refresh();
}

void ZeusThunderPowerUp::setIconPos(double x, double y) {
    // The four icon objects are created and released together, so testing button_ answers for the
    // others too.
    if (!game_.ZEUS_THUNDER_ENABLE || !button_) return;
    button_->x = x, button_->y = y;
    overlay_->x = x + 26, overlay_->y = y + 16;
    placeCount(x, y);
}

// Needs badge_ and countText_ to exist; the callers see to that. Offsets run from the button, not
// the overlay: a button at (100, -200) puts the badge at (138, -172).
void ZeusThunderPowerUp::placeCount(double x, double y) {
    badge_->x = x + BADGE_X, badge_->y = y + BADGE_Y;
    countText_->x = badge_->x, countText_->y = badge_->y;
}

void ZeusThunderPowerUp::tintIcon(double shade) {
    const Color c{shade, shade, shade, 1};
    // A button is a group of its frames, and a group's own tint reaches no child.
    for (const auto& frame : button_->children()) frame->tint = c;
    const bool empty = shade < 1;
    badge_->fill = empty ? BADGE_FILL_DISABLED : BADGE_FILL;
    const double count = empty ? DISABLED_COUNT_SHADE : 1;
    countText_->tint = {count, count, count, 1};
}

// Changes colours only. Whether the button takes taps is isEnabled, which activate and its timer
// control, so the refresh after a strike does not end the cooldown.
void ZeusThunderPowerUp::enableIcon() {
    if (!game_.ZEUS_THUNDER_ENABLE || !button_) return;
    tintIcon(1);
}

// The grey icon still takes taps, which is how an empty-handed player gets to the message.
void ZeusThunderPowerUp::disableIcon() {
    if (!game_.ZEUS_THUNDER_ENABLE || !button_) return;
    tintIcon(DISABLED_SHADE);
}

void ZeusThunderPowerUp::refresh() {
    if (!game_.ZEUS_THUNDER_ENABLE || !button_) return;
    const int held = quantity();
    countText_->setText(std::to_string(held));
    if (held < 1) {
        disableIcon();
    } else {
        enableIcon();
    }
}

void ZeusThunderPowerUp::onIconTapped() {
    if (quantity() > 0) {
        activate();
    } else {
        showNoBoltsMessage();
    }
}

void ZeusThunderPowerUp::showNoBoltsMessage() {
    GameScene* scene = game_.gameBoard;
    if (!scene) return;
    // The pause must be matched by one resume: from onSceneClose if the dialog opens, or from the
    // failure branch below if it does not.
    scene->pauseGame();
    ModalRequest message =
        messageRequest("Thunder Bolt", "Come back tomorrow to receive " +
                                           std::to_string(LOGIN_QTY_FREE) + " Thunder Bolt items.");
    // The scene outlives its overlay: the dialogs remove it only on the way to the menu, and
    // they clear this call before they do.
    message.onSceneClose = [&game = game_] {
        // The board is looked up again at closing time instead of capturing the scene pointer.
        if (game.gameBoard) game.gameBoard->resumeGame();
    };
    if (!showModal(game_, std::move(message))) {
        game_.log.line(
            "thunder: no dialog host for the \"Thunder Bolt\" message; the game goes on");
        scene->resumeGame();
    }
}

void ZeusThunderPowerUp::activate() {
    // isEnabled is tested here as well, so a direct call during the cooldown is refused like a
    // tap.
    if (!game_.ZEUS_THUNDER_ENABLE || !button_ || !button_->isEnabled) return;
    // No bolt, no strike: whatever calls this, the count never goes below zero.
    if (quantity() < 1) return;
    SwipeEngineDelegate& controller = *game_.swipeEngine;
    bool struck = false;
    switch (game_.levelManager->mode().thunderTarget()) {
        case ThunderTarget::greyTiles:
            struck = controller.destroyArcadeTile(STRIKE_TARGETS);
            break;
        case ThunderTarget::mostWantedBones:
            struck = controller.destroyMostRemainedCollectingGems(STRIKE_TARGETS);
            break;
        default:
            // A mode without a target asks as Score Panic does, and the controller refuses.
            struck = controller.destroyRandomPieces(STRIKE_TARGETS);
            break;
    }
    // A refused strike costs no bolt and starts no cooldown.
    if (!struck) return;

    button_->isEnabled = false;
    (*record())["quantity"] = quantity() - 1;
    // Saved straight after the count drops, so the spent bolt does not come back with the next
    // load.
    game_.inventory->save();
    refresh();
    game_.kivtimer->cancel(enableTimer_);
    // The timer holds the button weakly: if the icon is removed within the second, the callback
    // finds nothing and does nothing.
    std::weak_ptr<ImageButton> weak = button_;
    enableTimer_ = game_.kivtimer->performWithDelay(STRIKE_COOLDOWN_MS, [weak] {
        if (auto button = weak.lock()) button->isEnabled = true;
    });
}

std::optional<Point> ZeusThunderPowerUp::getIconPosition() {
    if (!game_.ZEUS_THUNDER_ENABLE || !button_) return std::nullopt;
    return Point{button_->x, button_->y};
}

void ZeusThunderPowerUp::destroy() {
    if (!game_.ZEUS_THUNDER_ENABLE) return;
    removeIcon();
    boardGroup_.reset();
    effectsGroup_.reset();
    // Only the value behind ownRecord_ is cleared, to JSON null; the pointer stays valid for later
    // calls of record().
    hasRecord_ = false;
    *ownRecord_ = nullptr;
}

void ZeusThunderPowerUp::removeIcon() {
    // Cancelled first, so that no timer from this icon is left to run after it.
    game_.kivtimer->cancel(enableTimer_);
    enableTimer_.reset();
    // Empty pointers are skipped, so this may run before any icon was shown, or twice in a row.
    for (DisplayObjectPtr object : {DisplayObjectPtr(button_), DisplayObjectPtr(overlay_),
                                    DisplayObjectPtr(badge_), DisplayObjectPtr(countText_)})
        if (object) object->removeSelf();
    button_.reset();
    overlay_.reset();
    badge_.reset();
    countText_.reset();
}

void ZeusThunderPowerUp::giveLoginItem() {
    const LocalTime today = game_.engine.device().localTime();
    // Only year, month and day are compared, in local time: a bonus at 23:59 does not block one at
    // 00:01. A missing part reads as 0 and so matches no real date.
    if (const auto& given = game_.state.gaveDailyLoginItem) {
        if (given->year.value_or(0) == today.year && given->month.value_or(0) == today.month &&
            given->day.value_or(0) == today.day)
            return;
    }
    LocalDateRecord date;
    date.year = today.year;
    date.month = today.month;
    date.day = today.day;
    date.hour = today.hour;
    date.min = today.min;
    date.sec = today.sec;
    date.wday = today.wday;
    date.yday = today.yday;
    date.isdst = today.isdst;
    game_.state.gaveDailyLoginItem = date;
    // The day is saved before the bolts are added, so a stop between the two cannot lead to a
    // second bonus that day.
    game_.GameData->saveState(game_.state);

    nlohmann::json item = game_.inventory->createItem(ITEM_ID_ZEUS_THUNDER);
    item["quantity"] = LOGIN_QTY_FREE;
    game_.inventory->addItem(item);

    const std::string text =
        "You have been awarded a Daily Play Bonus of " + std::to_string(LOGIN_QTY_FREE) + " " +
        item["title"].get<std::string>() +
        "s ... these will really help you stay on top of your game.<br/><br/>Tap the bolt at any "
        "time to active the thunderous wrath of the Gods!";
    // The result is not checked: the bolts were added above, whether or not the message can be
    // shown.
    showModal(game_, messageRequest("Daily Play Bonus", text));
}

}  // namespace grimtrail
