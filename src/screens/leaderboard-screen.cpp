/*
 * Lays score tables out from top to bottom in a scroll view, with one running height that each
 * block moves on by the space it used. The screen fills at once with what is already known and
 * listens to the world leaderboard; a reported change empties the list and builds it again at the
 * same scroll position. The listener holds this screen, so it is taken off before the page is torn
 * down. World scores are read from the shared WorldLeaderboard and the device's own from the local
 * game services on every build.
 */
#include "screens/leaderboard-screen.h"

#include "board/swipe-constants.h"
#include "common/utils.h"
#include "game/game.h"
#include "platform/widgets.h"
#include "rules/modes/game-mode.h"
#include "screens/help.h"
#include "services/local-game-services.h"
#include "services/sgs.h"
#include "services/world-leaderboard.h"

namespace grimtrail {

namespace {
constexpr Color kEmpty{0.6, 0.6, 0.65, 1};
constexpr Color kSubheading{0.75, 0.75, 0.8, 1};
constexpr Color kOfflineColor{1, 0.55, 0.45, 1};
constexpr Color kMine{1, 0.85, 0.45, 1};
constexpr double kRankRight = 100;
constexpr double kScoreRight = 230;
// The world table needs room for a name: its rank ends at 34 and the name starts at 42, which
// leaves a gap of 8. The local table has no name column and uses the two edges above.
constexpr double kWorldRankRight = 34;
constexpr double kWorldNameLeft = 42;
constexpr double kWorldScoreRight = 292;
constexpr double kRowHeight = 20;
constexpr double kTableGap = 16;
constexpr double kFirstTop = 6;
constexpr double kSubheadingSize = 12;
}  // namespace

void LeaderboardScreen::fill(ScrollView& list, const ModalRequest& request) {
    wanted_ = request.options.params.leaderboard;
    WorldLeaderboard& world = *game_.worldLeaderboard;
    if (world.configured()) {
        // The listener is set before the refresh starts, so no change that the refresh brings
        // about goes unheard.
        world.onChange = [this] { refill(); };
        world.refresh();
    }
    fillTables(list, true);
}

void LeaderboardScreen::refill() {
    // Without a scroll view there is no page to fill; the base class drops it when the screen is
    // destroyed.
    if (!scrollView) return;
    // Where the player scrolled to stays in view.
    const double at = scrollView->scrollY();
    scrollView->content().removeAll();
    fillTables(*scrollView, false);
    // Emptying the content also removed the spacer at the list's end, so it has to be added again
    // after the last row.
    endList(*scrollView);
    scrollView->scrollTo(at);
}

void LeaderboardScreen::destroy(GroupObject& view) {
    game_.worldLeaderboard->onChange = nullptr;
    ServiceScreen::destroy(view);
}

// Only appends, so the content must be empty beforehand. scrollToWanted is true for the first fill
// alone; a rebuild keeps the player's own position instead.
void LeaderboardScreen::fillTables(ScrollView& list, bool scrollToWanted) {
    LocalGameServices& service = game_.sgs->gameServices();
    const WorldLeaderboard& world = *game_.worldLeaderboard;
    const bool online = world.status() == WorldLeaderboard::Status::online;
    const double centre = VIEW_WIDTH / 2;
    GroupObject& content = list.content();
    double top = kFirstTop;
    double wantedTop = -1;
    // Captures top by reference, so a row lands at the current height; the caller moves top on
    // once the whole row is placed, which lets several columns share one line.
    const auto row = [&](const std::string& text, double x, Color color,
                         Align align) -> std::shared_ptr<TextObject> {
        return addLine(content, text, x, top, DIALOG_TEXT_FONT_SIZE, color, align);
    };
    // The notice pushes the tables down. Offline with no queued games, top goes from 6 to 30 after
    // the heading, 50 after the text and 58 after the gap; while still waiting it goes 6, 26, 34.
    if (world.configured() && !online) {
        const bool offline = world.status() == WorldLeaderboard::Status::offline;
        addLine(content, offline ? kOffline : kWaiting, centre, top, offline ? HEADING_SIZE : 14,
                kOfflineColor, Align::centre, offline)
            ->name = "offline";
        top += offline ? 24 : kRowHeight;
        if (offline) {
            row(kOfflineText, centre, kSubheading, Align::centre)->name = "offline-text";
            top += kRowHeight;
        }
        if (world.queuedGames() > 0) {
            const size_t n = world.queuedGames();
            row(std::to_string(n) + (n == 1 ? " game waits" : " games wait") + " to be sent",
                centre, kSubheading, Align::centre)
                ->name = "queued";
            top += kRowHeight;
        }
        top += kTableGap / 2;
    }
    for (const GameMode* gameMode : allGameModes()) {
        const int mode = gameMode->number();
        const std::string board = game_.sgs->leaderboardOf(mode).value_or("");
        // Taken before top moves on, so it is the upper edge of this table's heading.
        if (board == wanted_) wantedTop = top;
        auto heading = addLine(content, gameModeTitle(game_, mode), centre, top, HEADING_SIZE,
                               HEADING_COLOR, Align::centre, true);
        heading->name = board;
        top += heading->height() + 4;

        if (online) {
            const WorldBoard& w = world.board(mode);
            addLine(content, kWorld, centre, top, kSubheadingSize, kSubheading, Align::centre)
                ->name = "world";
            top += kRowHeight - 4;
            if (w.top.empty()) {
                // An empty table has two meanings: once loaded there are no scores, before that
                // the answer is still awaited.
                row(w.loaded ? kNoScores : kWaiting, centre, kEmpty, Align::centre)->name =
                    "no-world-scores";
                top += kRowHeight;
            }
            for (const WorldScore& s : w.top) {
                // Rank, score and name must all agree before a row is coloured as the player's; a
                // matching name alone is not enough.
                const bool mine = w.playerRank && *w.playerRank == s.rank && w.playerScore &&
                                  *w.playerScore == s.score && s.name == world.player().name;
                const Color c = mine ? kMine : DIALOG_TEXT_COLOR;
                row(std::to_string(s.rank) + ".", kWorldRankRight, c, Align::right)->name =
                    "world-rank";
                row(s.name, kWorldNameLeft, c, Align::left)->name = "world-name";
                row(Utils::commaText(std::to_string(s.score)), kWorldScoreRight, c, Align::right)
                    ->name = "world-score";
                top += kRowHeight;
            }
            const std::string mine =
                w.playerRank ? "Your rank: " + std::to_string(*w.playerRank) + " (" +
                                   Utils::commaText(std::to_string(w.playerScore.value_or(0))) + ")"
                             : std::string(kNotRanked);
            row(mine, centre, w.playerRank ? kMine : kEmpty, Align::centre)->name = "player-rank";
            top += kRowHeight + 4;
            addLine(content, kLocal, centre, top, kSubheadingSize, kSubheading, Align::centre)
                ->name = "local";
            top += kRowHeight - 4;
        }

        const std::vector<long long> scores = service.bestScores(board);
        if (scores.empty()) {
            row(kNoScores, centre, kEmpty, Align::centre)->name = "no-scores";
            top += kRowHeight;
        }
        for (size_t i = 0; i < scores.size(); ++i) {
            // The rank is the position in the list the service returned, counted from 1.
            row(std::to_string(i + 1) + ".", kRankRight, DIALOG_TEXT_COLOR, Align::right)->name =
                "rank";
            row(Utils::commaText(std::to_string(scores[i])), kScoreRight, DIALOG_TEXT_COLOR,
                Align::right)
                ->name = "score";
            top += kRowHeight;
        }
        top += kTableGap;
    }
    // Keeps the usual margin above the heading: a table whose heading stands at 6 scrolls to 0.
    // wantedTop stays at -1 when no board matched, and the list is then left at its start.
    if (scrollToWanted && wantedTop >= 0) list.scrollTo(wantedTop - kFirstTop);
}

}  // namespace grimtrail
