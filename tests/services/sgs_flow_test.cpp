// A game played through touches from a bare launch, then the menu's Leaderboard and
// Achievements buttons: the game's score is on the leaderboard screen under its mode, the mode's
// played achievement is unlocked on the achievements screen, and each screen closes by its
// button and by the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "board/board-fixture.h"
#include "common/utils.h"
#include "persistence/game-save.h"
#include "platform/device.h"
#include "rules/score-manager.h"
#include "screens/achievements-screen.h"
#include "screens/leaderboard-screen.h"
#include "screens/menu.h"
#include "screens/modal.h"
#include "services/sgs.h"
#include "support/files.h"
#include "support/flow-game.h"
#include "support/tables-json.h"

namespace grimtrail::testing {
namespace {

using nlohmann::json;

// Past the tutorial and every mode's help, with a Zombie Strike game saved on level 1 with
// 20 seconds left and a three-piece path on its board, all of it grey tiles.
void seasonedWithASavedGame(Game& game) {
    game.state.isShowGameplayTut = false;
    game.state.showedTutorial = true;
    for (int mode = 0; mode < 4; ++mode) game.state.helpShownByMode()[std::to_string(mode)] = true;
    std::array<std::string, 7> rows;
    for (int r = 0; r < 7; ++r) rows[r] = kNoMoveRows[r];
    for (int r = 0; r < 3; ++r) rows[r][0] = '4';
    std::array<const char*, 7> ptrs;
    for (int r = 0; r < 7; ++r) ptrs[r] = rows[r].c_str();
    const json level = {{"gameOver", false},   {"level", 1}, {"score", 2500},
                        {"remainingTime", 20}, {"mode", 0},  {"isActiveZenMode", false}};
    json board = boardJson(ptrs);
    // Grey tiles everywhere: one path does not complete the level.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) entry(board, r, c)["isContainTile"] = true;
    game.GameData->saveGame(0, testing::savedGameOf({{"levelData", level},
                                                     {"pointData", json{{"levelPoints", 0}}},
                                                     {"boardData", board}}));
}

// The texts named `name` under `root`, front to back.
void textsNamed(const DisplayObjectPtr& root, const std::string& name,
                std::vector<std::string>& out) {
    if (auto t = std::dynamic_pointer_cast<TextObject>(root); t && t->name == name)
        out.push_back(t->text());
    if (auto g = std::dynamic_pointer_cast<GroupObject>(root))
        for (const auto& c : g->children()) textsNamed(c, name, out);
}

DisplayObjectPtr childNamed(const DisplayObjectPtr& root, const std::string& name) {
    auto g = std::dynamic_pointer_cast<GroupObject>(root);
    if (!g) return nullptr;
    for (const auto& c : g->children()) {
        if (c->name == name) return c;
        if (auto found = childNamed(c, name)) return found;
    }
    return nullptr;
}

TEST(SgsFlow, APlayedGamesScoreAndModeShowOnTheMenusTwoScreens) {
    TempDir documents;
    FlowGame g(documents.path, -1, false, seasonedWithASavedGame);
    Stage& stage = g.engine->stage();
    const auto onMenu = [&] {
        return stage.currentSceneName() == MenuScene::kName && !stage.isChangingScene() &&
               !g.overlay();
    };
    ASSERT_TRUE(g.runUntil(onMenu, 5000));

    // Play, Zombie Strike, Continue: the saved level runs; a path is swiped, then time runs out.
    ASSERT_TRUE(g.press("play-button"));
    ASSERT_TRUE(g.runUntil([&] { return g.shows("zombie-strike-button"); }, 1000));
    g.advance(400);
    ASSERT_TRUE(g.press("zombie-strike-button"));
    ASSERT_TRUE(g.runUntil([&] { return g.shows("continue-button"); }, 1000));
    g.advance(400);
    ASSERT_TRUE(g.press("continue-button"));
    ASSERT_TRUE(g.runUntil([&] { return g.scene() && g.playing(); }, 8000));
    g.frames(30);
    g.swipe({{0, 0}, {1, 0}, {2, 0}});
    const int score = g.game->session->scoreManager.getScore();
    ASSERT_GT(score, 2500) << "the path scored";
    ASSERT_TRUE(g.runUntil([&] { return g.shows("menu-button"); }, 30000)) << "no game over";
    g.advance(400);
    ASSERT_TRUE(g.press("menu-button"));
    ASSERT_TRUE(g.runUntil(onMenu, 4000));

    // The leaderboards: the score under Zombie Strike, the other modes' tables empty.
    ASSERT_TRUE(g.press("leader-board-button"));
    ASSERT_TRUE(g.runUntil([&] { return g.shows("close-button"); }, 1000));
    auto* host = dynamic_cast<ModalHost*>(g.overlay());
    ASSERT_NE(host, nullptr);
    auto* leaderboards = dynamic_cast<LeaderboardScreen*>(host->handler);
    ASSERT_NE(leaderboards, nullptr);
    std::vector<std::string> scores, ranks, empty, headings;
    textsNamed(leaderboards->page, "score", scores);
    textsNamed(leaderboards->page, "rank", ranks);
    textsNamed(leaderboards->page, "no-scores", empty);
    EXPECT_EQ(scores, std::vector<std::string>{Utils::commaText(std::to_string(score))});
    EXPECT_EQ(ranks, std::vector<std::string>{"1."});
    EXPECT_EQ(empty.size(), 3u);
    for (const char* board : {"gt_leaderboard_arcade", "gt_leaderboard_gemcollector",
                              "gt_leaderboard_scorepanic", "gt_leaderboard_timeattack"})
        textsNamed(leaderboards->page, board, headings);
    EXPECT_EQ(headings, (std::vector<std::string>{"Zombie Strike", "Bone Collector", "Score Panic",
                                                  "Time Attack"}));
    g.advance(400);
    ASSERT_TRUE(g.press("close-button"));
    ASSERT_TRUE(g.runUntil(onMenu, 1000)) << "the close button closes the screen";

    // The achievements: Zombie Strike played, nothing else.
    ASSERT_TRUE(g.press("achievement-button"));
    ASSERT_TRUE(g.runUntil([&] { return g.shows("close-button"); }, 1000));
    host = dynamic_cast<ModalHost*>(g.overlay());
    ASSERT_NE(host, nullptr);
    auto* achievements = dynamic_cast<AchievementsScreen*>(host->handler);
    ASSERT_NE(achievements, nullptr);
    int rows = 0, unlocked = 0;
    for (const auto& a : g.game->sgs->achievements()) {
        const auto row = childNamed(achievements->page, a.id);
        ASSERT_NE(row, nullptr) << a.id;
        ++rows;
        if (childNamed(row, "unlocked")) {
            ++unlocked;
            EXPECT_EQ(a.id, "gt_a_arcade");
        } else {
            EXPECT_NE(childNamed(row, "locked"), nullptr) << a.id;
        }
    }
    EXPECT_EQ(rows, 28);
    EXPECT_EQ(unlocked, 1);
    std::vector<std::string> titles, sections, summary;
    textsNamed(achievements->scrollView, "title", titles);
    textsNamed(achievements->page, "section", sections);
    textsNamed(achievements->page, "summary", summary);
    EXPECT_EQ(summary, std::vector<std::string>{"1 of 28 unlocked"});
    EXPECT_EQ(sections, (std::vector<std::string>{"Zombie Strike", "Bone Collector", "Score Panic",
                                                  "Time Attack", "All modes"}));
    ASSERT_EQ(titles.size(), 28u);
    EXPECT_EQ(
        std::vector<std::string>(titles.begin(), titles.begin() + 6),
        (std::vector<std::string>{"Played a game", "Reached level 10", "Reached level 20",
                                  "Reached level 30", "Reached level 40", "Reached level 50"}));
    EXPECT_EQ(titles.back(), "Completed 300 levels");
    g.advance(400);
    g.backKey();
    ASSERT_TRUE(g.runUntil(onMenu, 1000)) << "the back key closes the screen";
    EXPECT_FALSE(g.engine->device().quitRequested()) << "and does not reach the menu";
}

// Amazon's client shows the leaderboard it is asked for: the screen opens scrolled to that mode's
// table, and the menu's button, which names none, opens it at the general one, the arcade's.
TEST(SgsFlow, AmazonsLeaderboardScreenOpensAtTheBoardAskedFor) {
    TestGame t(1, findDevicePreset("kindle")->config);
    Game& game = *t.game;
    t.engine->stage().registerScene(ModalHost::kName,
                                    [&game] { return std::make_unique<ModalHost>(game); });
    game.sgs->init();
    game.sgs->submitScore(game.sgs->getLeaderboardId(3), 777);
    // A full arcade table, so that the time attack's lies below the view until scrolled to.
    for (int s = 1; s <= 10; ++s) game.sgs->submitScore(game.sgs->getLeaderboardId(0), 100 * s);
    for (const auto& [asked, startsAt] :
         std::vector<std::pair<std::optional<std::string>, std::string>>{
             {"time_attack", "time_attack"}, {std::nullopt, "arcade"}}) {
        SCOPED_TRACE(startsAt);
        game.sgs->showLeaderboard(asked);
        t.advance(400);
        auto* host = dynamic_cast<ModalHost*>(t.engine->stage().overlay());
        ASSERT_NE(host, nullptr);
        auto* screen = dynamic_cast<LeaderboardScreen*>(host->handler);
        ASSERT_NE(screen, nullptr);
        const auto heading = childNamed(screen->scrollView, startsAt);
        ASSERT_NE(heading, nullptr);
        const Rect view = screen->scrollView->contentBounds();
        const Rect at = heading->contentBounds();
        EXPECT_TRUE(at.y >= view.y && at.y + at.h <= view.y + view.h) << "its table is in view";
        if (!asked) {
            EXPECT_EQ(screen->scrollView->scrollY(), 0);
        }
        screen->closeScreen();
        t.advance(400);
        ASSERT_EQ(t.engine->stage().overlay(), nullptr);
    }
}

}  // namespace
}  // namespace grimtrail::testing
