// A mode beyond the four, made here as a GameMode of its own and registered the way a new mode
// file is put in the table: the game finds it by its number, plays it under its own title and
// clock, saves it to its own saved-game file and continues it from there, offers it in the
// game-modes dialog, names it at the game services and queues its games for the world
// leaderboard, with nothing else of the game told about it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "board/board-fixture.h"
#include "game/settings.h"
#include "persistence/game-save.h"
#include "platform/table-store.h"
#include "rules/game-session.h"
#include "rules/modes/game-mode.h"
#include "rules/score-manager.h"
#include "services/sgs.h"
#include "services/world-leaderboard.h"
#include "support/files.h"
#include "support/flow-game.h"

namespace grimtrail::testing {
namespace {

using nlohmann::json;

// "Ghost Hunt": a plain mode without an objective of its own, on a 90 s clock.
class GhostHunt final : public GameMode {
  public:
    int number() const override { return 4; }
    std::string getGameModeName() const override { return "Ghost Hunt"; }
    std::optional<std::string> getGameModeText() const override { return "Ghost Hunt"; }
    const ModeHudLayout& hud() const override {
        static const ModeHudLayout layout = [] {
            ModeHudLayout l;
            l.title = "Ghost Hunt";
            return l;
        }();
        return layout;
    }
    const std::string& helpText() const override {
        static const std::string text = std::string("Hunt the ghosts.\n\n") + HOW_TO_SWIPE_HELP;
        return text;
    }
    std::optional<ModeServiceIds> serviceIds() const override {
        return ModeServiceIds{"GHOST_HUNT", "ghost_hunt", "gt_leaderboard_ghosthunt"};
    }
    // A frame of the dialogs' sheet that the game-modes dialog shows nowhere else.
    std::optional<ModeButton> menuButton() const override {
        return ModeButton{"new-game-button", 3, 100};
    }
    int getTimerLimit(int) const override { return 90; }
};

// A mode that would take Score Panic's number.
class Impostor final : public GameMode {
  public:
    int number() const override { return 2; }
    std::string getGameModeName() const override { return "Impostor"; }
    std::optional<std::string> getGameModeText() const override { return std::nullopt; }
    const ModeHudLayout& hud() const override {
        static const ModeHudLayout layout;
        return layout;
    }
    const std::string& helpText() const override {
        static const std::string none;
        return none;
    }
    std::optional<ModeServiceIds> serviceIds() const override { return std::nullopt; }
    std::optional<ModeButton> menuButton() const override { return std::nullopt; }
    int getTimerLimit(int) const override { return 1; }
};

constexpr int kGhostHunt = 4;

void seasoned(Game& game) {
    game.state.isShowGameplayTut = false;
    game.state.showedTutorial = true;
    for (int mode = 0; mode <= kGhostHunt; ++mode)
        game.state.helpShownByMode()[std::to_string(mode)] = true;
}

// The board of `kNoMoveRows` with the first column's five cells in colour 4.
json boardWithAPath() {
    std::array<std::string, 7> rows;
    for (int r = 0; r < 7; ++r) rows[r] = kNoMoveRows[r];
    for (int r = 0; r < 5; ++r) rows[r][0] = '4';
    std::array<const char*, 7> ptrs;
    for (int r = 0; r < 7; ++r) ptrs[r] = rows[r].c_str();
    return boardJson(ptrs);
}

class FifthMode : public ::testing::Test {
  protected:
    GhostHunt ghostHunt;
    // Before the Game, which takes the modes when it is made, and gone after it.
    GameModeRegistration registration{ghostHunt};
    TempDir documents;
    std::optional<FlowGame> g;

    void launch(int mode, bool resume) {
        g.reset();
        g.emplace(documents.path, mode, resume, seasoned);
    }
    void untilPlaying() {
        ASSERT_TRUE(g->runUntil([&] { return g->playing(); }, 10000));
    }
};

TEST_F(FifthMode, IsFoundPlayedSavedToItsOwnFileContinuedAndNamedAtTheServices) {
    ASSERT_TRUE(registration.registered());
    EXPECT_EQ(findGameMode(kGhostHunt), &ghostHunt);
    ASSERT_EQ(allGameModes().size(), 5u);
    EXPECT_EQ(allGameModes().back(), &ghostHunt);
    {
        // A number already taken changes nothing.
        Impostor impostor;
        GameModeRegistration refused(impostor);
        EXPECT_FALSE(refused.registered());
        EXPECT_EQ(findGameMode(2)->getGameModeName(), "Score Panic");
        EXPECT_EQ(allGameModes().size(), 5u);
    }

    // Played under its own title and clock; a path pays as in every mode.
    launch(kGhostHunt, false);
    untilPlaying();
    EXPECT_EQ(g->levels().getGameMode(), kGhostHunt);
    EXPECT_EQ(g->scene()->modeTitle->text(), "Ghost Hunt");
    EXPECT_EQ(g->timer().remainingTime, 90);
    ASSERT_TRUE(g->board().loadGame(asBoard(boardWithAPath()), false));
    ASSERT_TRUE(g->runUntil([&] { return g->board().isBoardReady(true); }, 2000));
    g->frames(40);
    g->swipe({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    ASSERT_EQ(g->game->session->scoreManager.getScore(), 50);
    g->advance(2000);

    // Named at the game services, from the mode's own names.
    Sgs& sgs = *g->game->sgs;
    EXPECT_EQ(sgs.getLeaderboardId(kGhostHunt), "gt_leaderboard_ghosthunt");
    const auto& unlocked = g->game->audit.achievementsUnlocked;
    ASSERT_TRUE(unlocked);
    EXPECT_TRUE(unlocked->count("gt_a_ghost_hunt")) << "its played-mode achievement";
    const auto achievements = sgs.achievements();
    EXPECT_EQ(achievements.size(), 34u) << "six a mode and the four level counts";
    EXPECT_EQ(std::count_if(achievements.begin(), achievements.end(),
                            [](const Sgs::Achievement& a) { return a.mode == kGhostHunt; }),
              6);
    const auto names = googlePlayIdNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "ACHIEVEMENT_ID_GHOST_HUNT_REACHED_LEVEL_50"),
              names.end());
    // Its finished games go to the world leaderboard.
    WorldLeaderboard& world = *g->game->worldLeaderboard;
    world.configure("http://127.0.0.1:1");
    world.connect(nullptr);
    world.enqueue(
        {{"sessions", json::array({{{"summary", {{"mode", kGhostHunt}, {"score", 50}}}}})}});
    EXPECT_EQ(world.queuedGames(), 1u);

    // Suspended, it is saved to its own file, which a replay starts from.
    onSuspend(*g->game);
    const int remaining = g->timer().remainingTime;
    ASSERT_LT(remaining, 90);
    const json saved = json::parse(slurp(documents.path + "/4game-data.json"));
    EXPECT_EQ(saved["levelData"]["mode"], kGhostHunt);
    EXPECT_EQ(saved["levelData"]["score"], 50);
    {
        Log log(false);
        TableStore store(documents.path, log);
        EXPECT_TRUE(GameSave::gameTables(store, gameModeNumbers()).contains("4game-data"));
    }

    // Continued from that file.
    launch(kGhostHunt, true);
    untilPlaying();
    EXPECT_EQ(g->game->session->scoreManager.getScore(), 50);
    EXPECT_EQ(g->timer().remainingTime, remaining);
    EXPECT_EQ(g->levels().getCurrentLevelNo(), 1);
    EXPECT_EQ(g->announced("GET READY!"), 0);
}

TEST_F(FifthMode, TheGameModesDialogOffersItAndItsButtonStartsIt) {
    launch(-1, false);
    ASSERT_TRUE(g->runUntil([&] { return g->shows("play-button") && !g->overlay(); }, 5000));
    g->advance(500);
    ASSERT_TRUE(g->press("play-button"));
    ASSERT_TRUE(g->runUntil([&] { return g->shows("new-game-button"); }, 1000));
    EXPECT_TRUE(g->shows("time-attack-button")) << "beside the four";
    g->advance(400);  // past the dialog's zoom
    ASSERT_TRUE(g->press("new-game-button"));
    ASSERT_TRUE(g->runUntil([&] { return g->scene() != nullptr; }, 3000));
    untilPlaying();
    EXPECT_EQ(g->levels().getGameMode(), kGhostHunt);
    EXPECT_EQ(g->scene()->modeTitle->text(), "Ghost Hunt");
}

}  // namespace
}  // namespace grimtrail::testing
