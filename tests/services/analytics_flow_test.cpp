// Every event the game logs, in flows launched as the program launches them and played through
// touches: the menu's buttons, the game-modes dialog's information button, a new game, the
// pause's help, a continued game at level 12 that ends by the clock, and a level completed by a
// swiped path. Each event is handed to the client with its fields and kept in its queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/board-fixture.h"
#include "persistence/game-save.h"
#include "services/analytics.h"
#include "services/local-analytics.h"
#include "support/flow-game.h"
#include "support/tables-json.h"

namespace grimtrail::testing {
namespace {

using nlohmann::json;

void seasoned(Game& game) {
    game.state.isShowGameplayTut = false;
    game.state.showedTutorial = true;
    for (const char* mode : {"0", "1", "2", "3"}) game.state.helpShownByMode()[mode] = true;
}

// The events handed over, as {"event_id", ...fields}, and the same read from the client's queue.
std::vector<json> handed(Game& game) {
    std::vector<json> out;
    for (const json& e : game.analytics->loggedEvents()) {
        EXPECT_EQ(e["category"], "design");
        out.push_back(e["fields"]);
    }
    return out;
}
std::vector<json> queued(Game& game) {
    std::vector<json> out;
    for (const json& e : game.analytics->client().queue())
        if (e["category"] == "design") out.push_back(e["fields"]);
    return out;
}

// Every visible button of that name, the lowest on the screen last.
std::vector<std::shared_ptr<ButtonBase>> buttonsNamed(const DisplayObjectPtr& root,
                                                      const std::string& name) {
    std::vector<std::shared_ptr<ButtonBase>> out;
    const std::function<void(const DisplayObjectPtr&)> walk = [&](const DisplayObjectPtr& o) {
        if (!o->isVisible) return;
        if (auto b = std::dynamic_pointer_cast<ButtonBase>(o); b && b->name == name)
            out.push_back(b);
        if (o->isGroup())
            for (const auto& c : static_cast<const GroupObject&>(*o).children()) walk(c);
    };
    walk(root);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a->contentBounds().y < b->contentBounds().y;
    });
    return out;
}

struct Flow : FlowGame {
    using FlowGame::FlowGame;
    // The overlay has opened, or has gone, and no scene change is under way.
    void untilOverlay(bool open) {
        ASSERT_TRUE(runUntil(
            [&] { return (overlay() != nullptr) == open && !engine->stage().isChangingScene(); },
            3000))
            << (open ? "no overlay opened" : "the overlay stays");
        frames(5);
    }
    void pressAt(const std::shared_ptr<ButtonBase>& b) {
        const Rect r = b->contentBounds();
        const Point centre{r.x + r.w / 2, r.y + r.h / 2};
        touch(TouchPhase::began, centre);
        frames(2);
        touch(TouchPhase::ended, centre);
        frames(1);
    }
};

TEST(AnalyticsFlow, TheMenuTheGameModesANewGameAndThePauseLogTheirEvents) {
    TempDir docs;
    Flow g(docs.path, -1, false, seasoned);
    ASSERT_TRUE(g.runUntil([&] { return g.shows("play-button"); }, 4000));
    g.frames(30);
    for (const char* button : {"options-button", "about-button"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(g.press(button));
        g.untilOverlay(true);
        ASSERT_TRUE(g.press("close-button"));
        g.untilOverlay(false);
    }
    for (const char* button : {"leader-board-button", "achievement-button"}) {
        ASSERT_TRUE(g.press(button));
        g.frames(30);
        // The game service may show a screen of its own over the menu.
        if (g.overlay()) {
            g.backKey();
            g.untilOverlay(false);
        }
    }
    ASSERT_TRUE(g.press("play-button"));
    g.untilOverlay(true);
    const auto info = buttonsNamed(g.engine->stage().root(), "information-button");
    ASSERT_EQ(info.size(), 4u);
    g.pressAt(info.back());  // the last row: Time Attack
    g.frames(30);
    g.backKey();  // the help page closes, the game modes show again
    ASSERT_TRUE(g.runUntil([&] { return g.shows("zombie-strike-button"); }, 2000));
    g.frames(10);
    ASSERT_TRUE(g.press("zombie-strike-button"));
    ASSERT_TRUE(g.runUntil([&] { return g.scene() && g.playing(); }, 10000));
    g.backKey();
    ASSERT_TRUE(g.runUntil([&] { return g.shows("help-button"); }, 2000));
    g.frames(20);
    ASSERT_TRUE(g.press("help-button"));
    g.frames(10);

    const std::vector<json> expected = {
        {{"event_id", "Clicked:options"}},
        {{"event_id", "Clicked:credits"}},
        {{"event_id", "Clicked:leaderBoard"}},
        {{"event_id", "Clicked:achievements"}},
        {{"event_id", "Clicked:play"}},
        {{"event_id", "Clicked:gamemodeHelp"}, {"mode", "Time Attack"}},
        {{"event_id", "Arcade:new"}},
        {{"event_id", "Clicked:help"}},
    };
    EXPECT_EQ(handed(*g.game), expected);
    EXPECT_EQ(queued(*g.game), expected);
}

// A Score Panic game saved at level 12 with two seconds left: continued, then over by the clock.
TEST(AnalyticsFlow, AContinuedGameAndItsGameOverLogTheirLevel) {
    TempDir docs;
    Flow g(docs.path, LevelManager::GAME_MODE_SCORE_PANIC, true, [](Game& game) {
        seasoned(game);
        game.GameData->saveGame(
            LevelManager::GAME_MODE_SCORE_PANIC,
            testing::savedGameOf({{"levelData",
                                   {{"gameOver", false},
                                    {"level", 12},
                                    {"score", 4000},
                                    {"remainingTime", 2},
                                    {"mode", LevelManager::GAME_MODE_SCORE_PANIC},
                                    {"isActiveZenMode", false},
                                    {"scorePanicMode", {{"score", 0}}}}},
                                  {"pointData", json{{"levelPoints", 0}}},
                                  {"boardData", noMoveBoardWith({})}}));
    });
    ASSERT_TRUE(g.runUntil([&] { return g.session().gameOver; }, 6000));
    g.frames(60);
    const std::vector<json> expected = {
        {{"event_id", "Score Panic:continue"}, {"level", 12}},
        {{"event_id", "Score Panic:gameover"}, {"level", 12}},
    };
    EXPECT_EQ(handed(*g.game), expected);
    EXPECT_EQ(queued(*g.game), expected);
}

// A continued level one 5-path short of its target score: the swiped path completes it. It is
// the player's 10th completed level, so the menu they go back to offers the rating prompt.
TEST(AnalyticsFlow, ALevelCompletedByASwipedPathLogsItsLevelAndBringsTheRatingPrompt) {
    TempDir docs;
    std::vector<Cell> path;
    for (int r = 0; r < 5; ++r) path.push_back({r, 0});
    Flow g(docs.path, LevelManager::GAME_MODE_SCORE_PANIC, true, [&](Game& game) {
        seasoned(game);
        game.state.rewardCheckCount = 9;
        game.GameData->saveGame(
            LevelManager::GAME_MODE_SCORE_PANIC,
            testing::savedGameOf({{"levelData",
                                   {{"gameOver", false},
                                    {"level", 1},
                                    {"score", 700},
                                    {"remainingTime", 60},
                                    {"mode", LevelManager::GAME_MODE_SCORE_PANIC},
                                    {"isActiveZenMode", false},
                                    {"scorePanicMode", {{"score", 960}}}}},
                                  {"pointData", json{{"levelPoints", 0}}},
                                  {"boardData", noMoveBoardWith(path)}}));
    });
    ASSERT_TRUE(g.runUntil([&] { return g.playing(); }, 10000));
    g.swipe(path);
    ASSERT_TRUE(g.runUntil([&] { return g.session().levelCompleted; }, 3000));
    const std::vector<json> expected = {
        {{"event_id", "Score Panic:continue"}, {"level", 1}},
        {{"event_id", "Score Panic:complete"}, {"level", 1}},
    };
    EXPECT_EQ(handed(*g.game), expected);
    EXPECT_EQ(queued(*g.game), expected);
    // The rating prompt's counter grows with the completed level, saved with the state.
    EXPECT_EQ(g.game->state.rewardCheckCount, 10);
    EXPECT_EQ(g.game->GameData->loadState().value_or(PlayerState()).rewardCheckCount, 10);

    ASSERT_TRUE(g.runUntil([&] { return g.playing(); }, 10000)) << "the next level";
    g.backKey();
    ASSERT_TRUE(g.runUntil([&] { return g.shows("menu-button"); }, 2000));
    g.frames(20);
    ASSERT_TRUE(g.press("menu-button"));
    ASSERT_TRUE(g.runUntil([&] { return g.shows("like-tovalo"); }, 6000)) << "no rating prompt";
    EXPECT_TRUE(g.shows("follow-tovalo"));
}

}  // namespace
}  // namespace grimtrail::testing
