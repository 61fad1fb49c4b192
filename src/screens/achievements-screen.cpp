/*
 * Fills a scroll list from top to bottom: a centred count of unlocked achievements, then one row
 * for each, with a heading wherever the section changes. The list comes from `sgs`, while the
 * unlocked state is asked of its game service. `top` is the running vertical position that each
 * block advances by its own height. The two free functions turn an achievement's kind, count and
 * mode into the row's words and its heading.
 */
#include "screens/achievements-screen.h"

#include "board/swipe-constants.h"
#include "game/game.h"
#include "platform/engine.h"
#include "platform/sprite-sheet.h"
#include "platform/widgets.h"
#include "presentation/datablock.h"
#include "screens/help.h"
#include "services/local-game-services.h"

namespace grimtrail {

namespace {
constexpr Color kUnlocked{1, 1, 1, 1};
constexpr Color kLocked{0.55, 0.55, 0.6, 1};
constexpr double kMarkX = 40;
constexpr double kMarkScale = 0.7;
constexpr double kTextLeft = 62;
constexpr double kRowHeight = 24;
constexpr double kSectionGap = 12;
}  // namespace

std::string achievementTitle(const Sgs::Achievement& a) {
    switch (a.kind) {
        case Sgs::Achievement::Kind::playedMode:
            return "Played a game";
        case Sgs::Achievement::Kind::reachedLevel:
            return "Reached level " + std::to_string(a.count);
        case Sgs::Achievement::Kind::playedLevels:
            return "Completed " + std::to_string(a.count) + " levels";
    }
    // Reached for a kind outside the three cases, so the row still shows its identifier.
    return a.id;
}

std::string achievementSection(Game& game, const Sgs::Achievement& a) {
    return a.kind == Sgs::Achievement::Kind::playedLevels ? "All modes"
                                                          : gameModeTitle(game, a.mode);
}

void AchievementsScreen::fill(ScrollView& list, const ModalRequest&) {
    const LocalGameServices& service = game_.sgs->gameServices();
    const std::vector<Sgs::Achievement> all = game_.sgs->achievements();
    int unlocked = 0;
    for (const auto& a : all) unlocked += service.isUnlocked(a.id);
    GroupObject& content = list.content();
    const double centre = VIEW_WIDTH / 2;
    double top = 6;
    auto summary = addLine(
        content, std::to_string(unlocked) + " of " + std::to_string(all.size()) + " unlocked",
        centre, top, DIALOG_TEXT_FONT_SIZE, DIALOG_TEXT_COLOR, Align::centre);
    summary->name = "summary";
    top += summary->height() + kSectionGap;

    const Datablock& db = *game_.datablock;
    const SheetInfo* info = db.dialogSheetInfo.get();
    // Without sheet info both frames stay empty and the rows get no tick; the title's colour still
    // tells locked from unlocked.
    const auto on = info ? info->getFrameIndex("checked") : std::nullopt;
    const auto off = info ? info->getFrameIndex("unchecked") : std::nullopt;
    std::string section;
    for (const auto& a : all) {
        // Compares with the previous row's section alone, so achievements of one section must be
        // adjacent in `all`, or their heading would appear twice.
        if (const std::string s = achievementSection(game_, a); s != section) {
            // The first heading needs no extra gap, as the summary has already added one.
            if (!section.empty()) top += kSectionGap;
            section = s;
            auto heading = addLine(content, section, centre, top, HEADING_SIZE, HEADING_COLOR,
                                   Align::centre, true);
            heading->name = "section";
            top += heading->height() + 4;
        }
        // One row per achievement, named after its identifier; its tick is named after its state.
        const bool done = service.isUnlocked(a.id);
        // Made without a parent, since `insertContent` places it below. Its tick and title are
        // positioned relative to the row, so only `row->y` depends on `top`.
        auto row = game_.engine.newGroup(nullptr);
        row->name = a.id;
        row->y = top;
        const auto frame = done ? on : off;
        if (db.dialogSheet && frame) {
            auto mark = game_.engine.newImage(row.get(), db.dialogSheet, *frame);
            mark->name = done ? "unlocked" : "locked";
            mark->setScale(kMarkScale, kMarkScale);
            mark->x = kMarkX;
            mark->y = kRowHeight / 2 - 2;
        }
        addLine(*row, achievementTitle(a), kTextLeft, 2, DIALOG_TEXT_FONT_SIZE,
                done ? kUnlocked : kLocked, Align::left)
            ->name = "title";
        list.insertContent(row);
        top += kRowHeight;
    }
}

}  // namespace grimtrail
