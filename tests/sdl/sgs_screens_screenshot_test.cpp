// The game services' leaderboard and achievements screens drawn by the real renderer after a
// game's reports, on the desktop and on phone screens: every line lies on the board clear of
// the others, and the lists scroll to their ends. GRIMTRAIL_SHOTS=DIR keeps the pictures
// (PRESET-sgs-leaderboards.png, ...-leaderboards-scrolled, ...-achievements,
// ...-achievements-scrolled).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/modal-request.h"
#include "platform/widgets.h"
#include "screens/achievements-screen.h"
#include "screens/leaderboard-screen.h"
#include "screens/modal.h"
#include "services/local-game-services.h"
#include "services/sgs.h"
#include "support/scene-shot.h"
#include "support/screenshots.h"
#include "support/test-game.h"

using namespace grimtrail;

namespace {

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The texts and pictures a list shows, at any depth.
void leaves(const DisplayObjectPtr& o, std::vector<DisplayObjectPtr>& out) {
    if (auto g = std::dynamic_pointer_cast<GroupObject>(o)) {
        for (const auto& c : g->children()) leaves(c, out);
    } else {
        out.push_back(o);
    }
}

std::string describe(const DisplayObjectPtr& o) {
    if (auto t = std::dynamic_pointer_cast<TextObject>(o)) return "text \"" + t->text() + "\"";
    return o->name;
}

// Every line and tick lies within the board's panel across, clear of every other one, and,
// where the list shows it, below the title and above the panel's bottom edge.
void expectLaidOut(const ServiceScreen& screen) {
    const Rect board = screen.page->children().front()->contentBounds();
    const Rect view = screen.scrollView->contentBounds();
    const double inset = 11;
    EXPECT_GE(view.x, board.x + inset);
    EXPECT_LE(view.x + view.w, board.x + board.w - inset);
    EXPECT_LE(view.y + view.h, board.y + board.h - inset);
    std::vector<DisplayObjectPtr> shown;
    for (const auto& c : screen.scrollView->content().children()) leaves(c, shown);
    for (size_t i = 0; i < shown.size(); ++i) {
        const Rect a = shown[i]->contentBounds();
        EXPECT_GE(a.x, view.x) << describe(shown[i]) << " leaves the list";
        EXPECT_LE(a.x + a.w, view.x + view.w) << describe(shown[i]) << " leaves the list";
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(overlaps(a, shown[j]->contentBounds()))
                << describe(shown[i]) << " overlaps " << describe(shown[j]);
    }
    for (const auto& c : screen.page->children()) {
        if (c->name != "title" && c->name != "close-button") continue;
        EXPECT_LE(c->contentBounds().y + c->contentBounds().h, view.y + 1)
            << c->name << " reaches into the list";
    }
}

using SgsScreenShots = grimtrail::testing::PresetScreenShots;

}  // namespace

TEST_P(SgsScreenShots, LeaderboardAndAchievementsAfterAGame) {
    grimtrail::testing::SceneShot shot(*preset, LevelManager::GAME_MODE_ARCADE, scratch.path);
    ASSERT_TRUE(shot.opened);
    Engine& engine = *shot.engine;
    Game& g = *shot.game;
    engine.stage().registerScene(ModalHost::kName, [&g] { return std::make_unique<ModalHost>(g); });
    g.state.showedGameContextHelp = std::map<std::string, bool>{{"0", true}};
    engine.advance(300);

    // What the level manager sends over a few games: modes started, levels reached and
    // completed, scores at level ends and game overs.
    Sgs& sgs = *g.sgs;
    sgs.init();
    sgs.reportPlayedGameMode(0);
    sgs.reportReachedLevel(23, 0);
    sgs.reportPlayedGameMode(3);
    sgs.reportReachedLevel(4, 3);
    g.audit.levelsPlayed = 49;
    sgs.reportPlayedLevel(1);
    for (int s : {12340, 8210, 45900, 3100, 1234567, 990, 15000, 20500, 7, 300, 64000, 2})
        sgs.submitScore(sgs.getLeaderboardId(0), s);
    sgs.submitScore(sgs.getLeaderboardId(3), 18250);

    sgs.showLeaderboard();
    engine.advance(400);
    auto* host = dynamic_cast<ModalHost*>(engine.stage().overlay());
    ASSERT_NE(host, nullptr);
    auto* leaderboards = dynamic_cast<LeaderboardScreen*>(host->handler);
    ASSERT_NE(leaderboards, nullptr);
    {
        SCOPED_TRACE("leaderboards");
        expectLaidOut(*leaderboards);
    }
    engine.runFrame(true);
    EXPECT_TRUE(shot.host.saveScreenshot(file("sgs-leaderboards")));
    ScrollView& boards = *leaderboards->scrollView;
    ASSERT_GT(boards.maxScroll(), 0);
    boards.scrollTo(boards.maxScroll());
    engine.runFrame(true);
    EXPECT_TRUE(shot.host.saveScreenshot(file("sgs-leaderboards-scrolled")));
    leaderboards->closeScreen();
    engine.advance(400);
    ASSERT_EQ(engine.stage().overlay(), nullptr);

    sgs.showAchievements();
    engine.advance(400);
    host = dynamic_cast<ModalHost*>(engine.stage().overlay());
    ASSERT_NE(host, nullptr);
    auto* achievements = dynamic_cast<AchievementsScreen*>(host->handler);
    ASSERT_NE(achievements, nullptr);
    {
        SCOPED_TRACE("achievements");
        expectLaidOut(*achievements);
    }
    engine.runFrame(true);
    EXPECT_TRUE(shot.host.saveScreenshot(file("sgs-achievements")));
    ScrollView& list = *achievements->scrollView;
    list.scrollTo(list.maxScroll());
    engine.runFrame(true);
    EXPECT_TRUE(shot.host.saveScreenshot(file("sgs-achievements-scrolled")));
}

INSTANTIATE_TEST_SUITE_P(Presets, SgsScreenShots,
                         ::testing::Values("desktop", "iphone-4", "kindle"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             std::string name = p.param;
                             std::erase(name, '-');
                             return name;
                         });
