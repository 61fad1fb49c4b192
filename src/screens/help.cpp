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
#include "rules/level-manager.h"
#include "screens/dialog.h"

namespace grimtrail {

namespace {

// How to swipe is the same in every mode.
constexpr const char* kHowToSwipe =
    "How do I swipe?\n"
    "Put your finger on a first piece and, without lifting it, drag it over the matching "
    "pieces next to it, one after another. Lift your finger when your chain is done, and every "
    "piece in it vanishes.\n\n\n";

const std::string kZombieStrike =
    std::string(
        "A band of hungry zombies has crept into the graveyard and sucked the colour right out "
        "of the tiles.\n\n"
        "Your task is to bring the colour back. Every grey tile on the board must be turned "
        "back to its old self to win the level, and the clock is ticking all the while, so "
        "don't dawdle!\n\n"
        "Swipe across three or more neighbouring pieces of the same colour to match them. Each "
        "matched piece that lies on a grey tile paints its tile back, and the pieces above "
        "tumble down to fill the gaps.\n\n"
        "The progress bar at the top of the screen fills as the tiles come back to life, and "
        "the number just below it tells you how many grey tiles are still waiting to be "
        "saved.\n\n") +
    kHowToSwipe;

const std::string kBoneCollector =
    std::string(
        "A kindly old bone collector woke up to find that grave robbers had stolen his bones "
        "and scattered them all over the graveyard.\n\n"
        "Help him get every last bone back! A level is won once all the bone collections at the"
        " top of the screen are complete, but hurry: the clock is running, and it waits for no "
        "one.\n\n"
        "Swipe across three or more neighbouring bones of the same colour and the same type to "
        "match them. The matched bones fly up into their collection, and new pieces drop down "
        "to take their place.\n\n"
        "The number under each collection shows how many bones it still needs. When a "
        "collection is complete, a tick appears on it.\n\n") +
    kHowToSwipe;

const std::string kTimeAttack =
    std::string(
        "High in his tower the good doctor is brewing a potion to keep his wicked other self "
        "asleep, and he needs your help before the night is out.\n\n"
        "Every match you make pours a little more into his potion. Fill the big bottle to the "
        "brim to finish the level, and keep an eye on the clock: it runs the whole time.\n\n"
        "Swipe across three or more neighbouring pieces of the same colour to match them. The "
        "matched pieces are poured into the bottle, and fresh pieces drop in from above.\n\n"
        "The bottle at the top of the screen shows how full the potion is. Each new level must "
        "be brewed again from an empty bottle against a clock that keeps on running, and in the"
        " end it always runs out, so make every point count.\n\n"
        "Look out for the timer power-ups: each one freezes the timer for a little while and "
        "gives you precious time to brew.\n\n") +
    kHowToSwipe;

const std::string kScorePanic =
    std::string(
        "There has been a terrible accident at the laboratory, and a whole crowd of monsters "
        "has escaped into the night.\n\n"
        "Round them up by knocking the target score down to zero before time runs out. The "
        "clock is already running, so get swiping!\n\n"
        "Swipe across three or more neighbouring pieces of the same colour to match them. Each "
        "matched piece leaves the board and takes its points off the target score, while new "
        "pieces fall in to fill the holes.\n\n"
        "The target score stands under the progress bar. It rises a little with every level, so"
        " the monsters get harder to catch as the night goes on.\n\n") +
    kHowToSwipe;

constexpr Color kTitleGrey{0.7, 0.7, 0.7, 1};
constexpr double kTitleSize = 18;
constexpr double kLineLeft = 10;
constexpr double kFirstLineTop = 35;

}  // namespace

std::string gameModeTitle(Game& game, int mode) {
    LevelManager& lm = *game.levelManager;
    switch (mode) {
        case LevelManager::GAME_MODE_ARCADE:
            return lm.getArcadeGameModeName();
        case LevelManager::GAME_MODE_GEM_COLLECTOR:
            return lm.getGemCollectorGameModeName();
        case LevelManager::GAME_MODE_TIME_ATTACK:
            return lm.getTimeAttackGameModeName();
        default:
            return lm.getScorePanicGameModeName();
    }
}

const std::string& gameModeHelpText(int mode) {
    switch (mode) {
        case LevelManager::GAME_MODE_ARCADE:
            return kZombieStrike;
        case LevelManager::GAME_MODE_GEM_COLLECTOR:
            return kBoneCollector;
        case LevelManager::GAME_MODE_TIME_ATTACK:
            return kTimeAttack;
        default:
            return kScorePanic;
    }
}

void Help::create(const ModalRequest& request, GroupObject& view) {
    request_ = request;
    closed_ = false;
    game_.datablock->loadDialogAssets();
    const auto& params = request_.options.params;
    const auto id = params.find("id");
    const bool isPage = id != params.end() && id->is_string() &&
                        (*id == "gameModeDesc" || *id == "gameModeContext");
    if (!isPage) {
        game_.log.line("help: no page " +
                       (id != params.end() ? id->dump() : std::string("(none)")));
        return;
    }
    const auto m = params.find("mode");
    const int mode = m != params.end() && m->is_number_integer() ? m->get<int>() : -1;
    showGameModeDesc(mode, view);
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
