/*
 * Stacks one table per mode in the scrolling list: a heading, then the ranked scores from the
 * local game service or a line saying there are none. A running top carries the vertical position
 * through the tables, and its value at the requested table is kept for the final scroll.
 */
#include "screens/leaderboard-screen.h"

#include "board/swipe-constants.h"
#include "common/utils.h"
#include "game/game.h"
#include "platform/widgets.h"
#include "rules/level-manager.h"
#include "screens/help.h"
#include "services/local-game-services.h"
#include "services/sgs.h"

namespace grimtrail {

namespace {
constexpr Color kEmpty{0.6, 0.6, 0.65, 1};
constexpr double kRankRight = 100;
constexpr double kScoreRight = 230;
constexpr double kRowHeight = 20;
constexpr double kTableGap = 16;
constexpr double kFirstTop = 6;
}  // namespace

void LeaderboardScreen::fill(ScrollView& list, const ModalRequest& request) {
    const auto& params = request.options.params;
    const auto asked = params.find("leaderboard");
    const std::string wanted =
        asked != params.end() && asked->is_string() ? asked->get<std::string>() : std::string();
    LocalGameServices& service = game_.sgs->gameServices();
    const double centre = VIEW_WIDTH / 2;
    GroupObject& content = list.content();
    double top = kFirstTop;
    double wantedTop = -1;
    // Modes are walked as plain integers, so the constants must run without gaps from arcade to
    // time attack.
    for (int mode = LevelManager::GAME_MODE_ARCADE; mode <= LevelManager::GAME_MODE_TIME_ATTACK;
         ++mode) {
        const std::string board = game_.sgs->leaderboardOf(mode).value_or("");
        if (board == wanted) wantedTop = top;
        auto heading = addLine(content, gameModeTitle(game_, mode), centre, top, HEADING_SIZE,
                               HEADING_COLOR, Align::centre, true);
        heading->name = board;
        top += heading->height() + 4;
        const std::vector<long long> scores = service.bestScores(board);
        if (scores.empty()) {
            addLine(content, kNoScores, centre, top, DIALOG_TEXT_FONT_SIZE, kEmpty, Align::centre)
                ->name = "no-scores";
            top += kRowHeight;
        }
        // The rank is just the position plus one, so the service has to return the best score
        // first.
        for (size_t i = 0; i < scores.size(); ++i) {
            addLine(content, std::to_string(i + 1) + ".", kRankRight, top, DIALOG_TEXT_FONT_SIZE,
                    DIALOG_TEXT_COLOR, Align::right)
                ->name = "rank";
            addLine(content, Utils::commaText(std::to_string(scores[i])), kScoreRight, top,
                    DIALOG_TEXT_FONT_SIZE, DIALOG_TEXT_COLOR, Align::right)
                ->name = "score";
            top += kRowHeight;
        }
        top += kTableGap;
    }
    // Tops start at 6 and only grow, so -1 can mean no match. Taking kFirstTop off keeps the usual
    // gap above the heading: if the second table starts at 66, the list scrolls to 60.
    if (wantedTop >= 0) list.scrollTo(wantedTop - kFirstTop);
}

}  // namespace grimtrail
