// One game of each mode, launched as the program launches it and played through touches only:
// the first level's time limit, the points of a path, each mode's level completion, "GET READY!"
// at the scene's first level alone, the countdown's tick sound, the freeze, time up with a path
// still held, the game-over dialog's Retry, save and continue, and the mode's one-time help.
//
// Where a path must exist the board comes from the game's own save format (a saved game that
// the launch continues) or is laid on the running board; the path itself is always swiped.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/board-fixture.h"
#include "common/utils.h"
#include "game/settings.h"
#include "persistence/game-save.h"
#include "rules/clock.h"
#include "rules/progress-meter.h"
#include "rules/score-manager.h"
#include "rules/score-panic-manager.h"
#include "services/analytics.h"
#include "support/files.h"
#include "support/flow-game.h"
#include "support/program.h"
#include "support/tables-json.h"

namespace grimtrail::testing {
namespace {

using nlohmann::json;

// How the four modes differ in what these flows see.
struct ModeCase {
    int mode;
    const char* name;
    int firstLimit;   // seconds of level 1
    int secondLimit;  // seconds of level 2 ("Time Attack": its countdown goes on instead)
    int thirdLimit;
    // The first remaining second at which the countdown ticks audibly (20 % of the limit).
    int firstTickAt;
    // The mode's part of a level block one 5-path short of the objective.
    const char* nearlyDoneKey;
    json nearlyDone;
    // The objective display (the counter, or the fourth bone's slot) on that continued level,
    // and at the start of the next.
    const char* shownNearlyDone;
    const char* shownAtLevel2;
};

const std::vector<ModeCase>& modeCases() {
    static const std::vector<ModeCase> cases = {
        {LevelManager::GAME_MODE_ARCADE, "ZombieStrike", 185, 190, 195, 38, nullptr, json(), "5",
         "49"},
        {LevelManager::GAME_MODE_GEM_COLLECTOR, "BoneCollector", 120, 130, 140, 25,
         "collectibleItems",
         json{{"item1Qty", 20},
              {"item2Qty", 20},
              {"item3Qty", 20},
              {"item4Qty", 15},
              {"item5Qty", 20},
              {"steps", 30}},
         "v/v/v/5/v", "21/21/21/21/21"},
        {LevelManager::GAME_MODE_SCORE_PANIC, "ScorePanic", 80, 85, 90, 16, "scorePanicMode",
         json{{"score", 960}}, "40", "1,100"},
        {LevelManager::GAME_MODE_TIME_ATTACK, "TimeAttack", 300, 300, 300, 62,
         "collectibleAnyItems", json{{"itemAnyQty", 96}}, "96% bottle 9", "0% bottle 1"},
    };
    return cases;
}

// The paths are drawn in colour 4 on a board where no other cell has a like neighbour.
std::vector<Cell> column0(int rows) {
    std::vector<Cell> cells;
    for (int r = 0; r < rows; ++r) cells.push_back({r, 0});
    return cells;
}

// The board of `kNoMoveRows` with `path` in colour 4. Grey tiles lie under `tiles`.
json boardWith(const std::vector<Cell>& path, const std::vector<Cell>& tiles = {},
               const std::vector<Cell>& locked = {}) {
    std::array<std::string, 7> rows;
    for (int r = 0; r < 7; ++r) rows[r] = kNoMoveRows[r];
    for (auto [r, c] : path) rows[r][c] = '4';
    std::array<const char*, 7> ptrs;
    for (int r = 0; r < 7; ++r) ptrs[r] = rows[r].c_str();
    json data = boardJson(ptrs);
    for (auto [r, c] : tiles) entry(data, r, c)["isContainTile"] = true;
    for (auto [r, c] : locked) entry(data, r, c)["isContainLockedPiece"] = true;
    return data;
}

std::vector<Cell> everyCell() {
    std::vector<Cell> cells;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) cells.push_back({r, c});
    return cells;
}

// A player who has seen the tutorial and, unless `helpSeen` is false, the mode's help.
void seasoned(Game& game, int mode, bool helpSeen = true) {
    game.state.isShowGameplayTut = false;
    game.state.showedTutorial = true;
    if (helpSeen) game.state.helpShownByMode()[std::to_string(mode)] = true;
}

// A level block of level 1 as the game writes it.
json levelBlock(const ModeCase& m, int score, int remainingTime, bool nearlyDone = false) {
    json block = {{"gameOver", false}, {"level", 1},
                  {"score", score},    {"remainingTime", remainingTime},
                  {"mode", m.mode},    {"isActiveZenMode", false}};
    static const json plain = {{"collectibleItems",
                                {{"item1Qty", 0},
                                 {"item2Qty", 0},
                                 {"item3Qty", 0},
                                 {"item4Qty", 0},
                                 {"item5Qty", 0},
                                 {"steps", 30}}},
                               {"scorePanicMode", {{"score", 0}}},
                               {"collectibleAnyItems", {{"itemAnyQty", 0}}}};
    static const char* keys[] = {nullptr, "collectibleItems", "scorePanicMode",
                                 "collectibleAnyItems"};
    if (const char* key = keys[m.mode]) block[key] = nearlyDone ? m.nearlyDone : plain[key];
    return block;
}

// Plants the saved game of the mode that a `--continue` launch picks up.
void plantSave(Game& game, const ModeCase& m, const json& level, const json& board) {
    game.GameData->saveGame(m.mode, testing::savedGameOf({{"levelData", level},
                                                          {"pointData", json{{"levelPoints", 0}}},
                                                          {"boardData", board}}));
}

void PrintTo(const ModeCase& m, std::ostream* os) {
    *os << m.name;
}

int analyticsEvents(Game& game, const std::string& suffix) {
    const auto& all = game.analytics->loggedEvents();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const json& e) {
        return e["fields"].value("event_id", std::string()).ends_with(suffix);
    }));
}

int score(FlowGame& g) {
    return g.game->session->scoreManager.getScore();
}

class ModeFlow : public ::testing::TestWithParam<ModeCase> {
  protected:
    const ModeCase& m = GetParam();
    TempDir documents;
    std::optional<FlowGame> g;

    void launch(bool resume, const std::function<void(Game&)>& plant = {}) {
        g.reset();
        g.emplace(documents.path, m.mode, resume, [&](Game& game) {
            seasoned(game, m.mode);
            if (plant) plant(game);
        });
    }
    // Lays `board` on the running game and waits until it takes touches.
    void layBoard(const json& board) {
        ASSERT_TRUE(g->board().loadGame(asBoard(board), false));
        ASSERT_TRUE(g->runUntil([&] { return g->board().isBoardReady(true); }, 2000));
        g->frames(40);
    }
    // A new game with a 5-path swiped on its first level: 50 points.
    void newGameWithAPathPlayed() {
        launch(false);
        untilPlaying();
        const std::vector<Cell> path = column0(5);
        layBoard(boardWith(path, arcade() ? everyCell() : std::vector<Cell>{}));
        g->swipe(path);
        ASSERT_EQ(score(*g), 50);
    }
    // Continues a saved level 1 on which the 5-path it returns would meet the objective (in
    // "Zombie Strike" the path lies on the last grey tiles), until the level runs.
    std::vector<Cell> continueOnePathShort(int savedScore, int remainingTime) {
        const std::vector<Cell> path = column0(5);
        launch(true, [&](Game& game) {
            plantSave(game, m, levelBlock(m, savedScore, remainingTime, true),
                      boardWith(path, arcade() ? path : std::vector<Cell>{}));
        });
        untilPlaying();
        return path;
    }
    // Until the level runs, and at most 10 s.
    void untilPlaying() {
        ASSERT_TRUE(g->runUntil([&] { return g->playing(); }, 10000));
    }
    bool arcade() const { return m.mode == LevelManager::GAME_MODE_ARCADE; }
    // What the mode's objective display reads: the counter ("Time Attack": with the bottle on
    // show), or the five bone slots, a tick read as "v".
    std::string objectiveShown() {
        GameScene& s = *g->scene();
        if (m.mode == LevelManager::GAME_MODE_GEM_COLLECTOR) {
            std::string slots;
            for (int i = 1; i <= 5; ++i) {
                const CollectibleItemSlot& slot = *s.collectibles[static_cast<size_t>(i)];
                slots += (i > 1 ? "/" : "") +
                         (slot.checkIcon->isVisible ? std::string("v") : slot.text->text());
            }
            return slots;
        }
        std::string shown = s.attackScoreText->text();
        if (m.mode == LevelManager::GAME_MODE_TIME_ATTACK) {
            for (size_t k = 0; k < s.bottles.size(); ++k)
                if (s.bottles[k]->isVisible) shown += " bottle " + std::to_string(k + 1);
        }
        return shown;
    }
};

// A new game: level 1 on its limit under a single "GET READY!", then three paths swiped on
// boards laid on the running game, each paid by its cells, its lock and its perfection.
TEST_P(ModeFlow, ANewGameRunsItsFirstLevelOnItsLimitAndPaysEachPathByItsCells) {
    launch(false);
    untilPlaying();
    EXPECT_EQ(g->levels().getCurrentLevelNo(), 1);
    EXPECT_EQ(g->timer().time, m.firstLimit);
    EXPECT_EQ(g->timer().remainingTime, m.firstLimit);
    g->advance(1000);
    EXPECT_EQ(g->timer().remainingTime, m.firstLimit - 1);
    EXPECT_EQ(g->announced("GET READY!"), 1);

    struct Path {
        const char* what;
        std::vector<Cell> cells;
        std::vector<Cell> locked;
        int points;
    };
    const std::vector<Path> paths = {
        {"a 5-path", column0(5), {}, 50},
        {"a perfect 8-path", snake(8), {}, 120},
        {"a 4-path with one lock", column0(4), {{1, 0}}, 30},
    };
    int total = 0;
    for (const Path& p : paths) {
        SCOPED_TRACE(p.what);
        // Zombie Strike has grey tiles everywhere, so that no path can finish the level.
        ASSERT_TRUE(g->board().loadGame(
            asBoard(boardWith(p.cells, arcade() ? everyCell() : std::vector<Cell>{}, p.locked)),
            false));
        ASSERT_TRUE(g->runUntil([&] { return g->ready(); }, 2000));
        g->frames(40);
        const int before = score(*g);
        g->swipe(p.cells);
        EXPECT_EQ(score(*g) - before, p.points);
        total += p.points;
        ASSERT_TRUE(g->runUntil([&] { return g->board().isBoardReady(true); }, 3000));
    }
    // The HUD shows the score once the last flight has landed.
    g->advance(1000);
    EXPECT_EQ(g->scene()->scoreText->text(), std::to_string(total));
    EXPECT_EQ(g->levels().getCurrentLevelNo(), 1);
    EXPECT_EQ(g->announced("GET READY!"), 1);
}

// A continued level one path short of its objective: the path completes it, "LEVEL UP!" and
// the next level follow, and no "GET READY!" shows in a scene that began with a continue.
TEST_P(ModeFlow, TheLastPathOfAContinuedLevelCompletesItAndTheNextLevelRunsWithoutGetReady) {
    const std::vector<Cell> path = continueOnePathShort(700, 150);
    EXPECT_EQ(score(*g), 700);
    EXPECT_EQ(g->timer().remainingTime, 150);
    EXPECT_EQ(objectiveShown(), m.shownNearlyDone);
    g->swipe(path);
    EXPECT_EQ(score(*g), 750);
    ASSERT_TRUE(g->runUntil([&] { return g->session().levelCompleted; }, 2000))
        << "the level stays open";
    const int remainingAtCompletion = g->timer().remainingTime;
    ASSERT_TRUE(
        g->runUntil([&] { return g->levels().getCurrentLevelNo() == 2 && g->playing(); }, 10000));
    EXPECT_EQ(analyticsEvents(*g->game, ":complete"), 1);
    EXPECT_EQ(g->announced("LEVEL UP!"), 1);
    EXPECT_EQ(g->announced("GET READY!"), 0);
    EXPECT_EQ(g->scene()->levelText->text(), "LV: 2");
    EXPECT_EQ(objectiveShown(), m.shownAtLevel2);
    if (m.mode == LevelManager::GAME_MODE_TIME_ATTACK) {
        // One countdown for the whole game: it stood still over the level-up.
        EXPECT_EQ(g->timer().remainingTime, remainingAtCompletion);
    } else {
        EXPECT_EQ(g->timer().time, m.secondLimit);
        EXPECT_EQ(g->timer().remainingTime, m.secondLimit);
    }
}

// The countdown ticks audibly from 20 % of the level's limit, rounded down, and not before.
TEST_P(ModeFlow, TheCountdownTicksFromTwentyPercentOfTheLimit) {
    launch(true, [&](Game& game) {
        plantSave(game, m, levelBlock(m, 0, m.firstTickAt + 2), boardWith(column0(3)));
    });
    untilPlaying();
    ASSERT_TRUE(g->runUntil([&] { return g->timer().remainingTime == m.firstTickAt + 1; }, 1100));
    EXPECT_EQ(g->sounds("countdown-timer-tick"), 0);
    ASSERT_TRUE(g->runUntil([&] { return g->timer().remainingTime == m.firstTickAt; }, 1100));
    EXPECT_EQ(g->sounds("countdown-timer-tick"), 1);
    ASSERT_TRUE(g->runUntil([&] { return g->timer().remainingTime == m.firstTickAt - 1; }, 1100));
    EXPECT_EQ(g->sounds("countdown-timer-tick"), 2);
}

// Time runs out while the finger still holds the path that would meet the level's objective:
// the path goes without points and without completing the level, the game-over step waits for
// the refill to settle, the dialog follows, and Retry puts back the last save with its score
// and remaining time.
TEST_P(ModeFlow, TimeUpTakesAHeldPathWithoutPointsThenRetryRestoresTheLastSave) {
    const std::vector<Cell> path = continueOnePathShort(340, 3);
    g->swipe(path, false);
    ASSERT_EQ(g->board().selectingList.length(), static_cast<int>(path.size()));

    ASSERT_TRUE(g->runUntil([&] { return g->session().gameOver; }, 4000));
    const double timeUp = g->now();
    EXPECT_EQ(g->board().selectingList.length(), 0);
    EXPECT_NE(g->board().board[0][0]->value, 4) << "the held path was not destroyed";
    EXPECT_EQ(score(*g), 340);

    const int gameOverSounds = g->sounds("game-over");
    ASSERT_TRUE(g->runUntil([&] { return g->sounds("game-over") > gameOverSounds; }, 3000));
    EXPECT_GE(g->now() - timeUp, 500) << "game over before the refill";
    EXPECT_TRUE(g->board().isBoardReady(false));
    EXPECT_EQ(analyticsEvents(*g->game, ":gameover"), 1);
    g->releaseAt(path.back());

    ASSERT_TRUE(g->runUntil([&] { return g->shows("retry-button"); }, 1000));
    // The flights of the destroyed pieces have landed meanwhile, and counted for nothing.
    EXPECT_EQ(score(*g), 340);
    EXPECT_FALSE(g->session().levelCompleted);
    EXPECT_EQ(analyticsEvents(*g->game, ":complete"), 0);
    g->frames(30);
    ASSERT_TRUE(g->press("retry-button"));
    untilPlaying();
    EXPECT_FALSE(g->session().gameOver);
    EXPECT_EQ(score(*g), 340);
    EXPECT_EQ(g->timer().remainingTime, 3);
    EXPECT_EQ(g->scene()->scoreText->text(), "340");
    EXPECT_EQ(g->levels().getCurrentLevelNo(), 1);
    EXPECT_EQ(g->announced("GET READY!"), 0);
    EXPECT_EQ(analyticsEvents(*g->game, ":continue"), 2);
}

// A path's points rise as "+N" from its last piece and fade away; with the switch off in the
// settings nothing of the kind shows.
TEST_P(ModeFlow, APathsPointsRiseFromItsLastPieceUnlessSwitchedOff) {
    auto popups = [&] {
        std::vector<const BitmapTextObject*> out;
        for (const auto& c : g->scene()->effectsGroup->children())
            if (c->name == "points-popup") out.push_back(dynamic_cast<BitmapTextObject*>(c.get()));
        return out;
    };
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        launch(false, [&](Game& game) { game.settings->feel.pointsPopup = on; });
        untilPlaying();
        const std::vector<Cell> path = column0(5);
        layBoard(boardWith(path, arcade() ? everyCell() : std::vector<Cell>{}));
        g->swipe(path);
        ASSERT_EQ(score(*g), 50);
        if (!on) {
            EXPECT_TRUE(popups().empty());
            continue;
        }
        ASSERT_EQ(popups().size(), 1u);
        const BitmapTextObject& popup = *popups().front();
        EXPECT_EQ(popup.text(), "+50");
        const Point* end = g->game->swipeUtils->getPiecePos(path.back().first, path.back().second);
        ASSERT_NE(end, nullptr);
        EXPECT_NEAR(popup.x, end->x, 1e-9);
        EXPECT_NEAR(popup.y, end->y, 1e-9);
        g->frames(10);
        ASSERT_EQ(popups().size(), 1u);
        EXPECT_LT(popups().front()->y, end->y) << "it rises";
        g->advance(1000);
        EXPECT_TRUE(popups().empty());
    }
}

// Continue and Retry show the restored game's figures in its first frame: neither the fresh
// scene's 0 nor the score, meter and clock of the game before stay on until the level goes on.
TEST_P(ModeFlow, ContinueAndRetryShowTheRestoredFiguresAtOnce) {
    auto expectHudOfTheGame = [&](const char* when) {
        SCOPED_TRACE(when);
        GameScene& s = *g->scene();
        Game& game = *g->game;
        EXPECT_EQ(s.scoreText->text(), game.utils->commaVvalue(score(*g)));
        EXPECT_EQ(s.levelText->text(), "LV: " + std::to_string(g->levels().getCurrentLevelNo()));
        ASSERT_NE(s.clock, nullptr);
        EXPECT_EQ(s.clock->maxTime, g->timer().time);
        EXPECT_EQ(s.clock->time, g->timer().getElapsedTime());
        if (m.mode == LevelManager::GAME_MODE_SCORE_PANIC) {
            EXPECT_DOUBLE_EQ(
                game.progressMeter->targetSize,
                game.session->scorePanicManager.getProgress() * ProgressMeter::MAX_SIZE / 100);
        }
    };
    launch(true, [&](Game& game) {
        json level = levelBlock(m, 1495, 40);
        level["level"] = 2;
        plantSave(game, m, level, boardWith(column0(3)));
    });
    ASSERT_EQ(score(*g), 1495);
    expectHudOfTheGame("the first frame of a continued game");
    EXPECT_EQ(g->scene()->scoreText->text(), "1,495");

    // The clock runs out; Retry takes the last save, here one made at another level.
    ASSERT_TRUE(g->runUntil([&] { return g->shows("retry-button"); }, 50000));
    json level = levelBlock(m, 700, 25);
    level["level"] = 3;
    plantSave(*g->game, m, level, boardWith(column0(3)));
    g->frames(30);
    ASSERT_TRUE(g->press("retry-button"));
    g->frames(1);
    ASSERT_EQ(score(*g), 700);
    expectHudOfTheGame("the first frame after Retry");
    EXPECT_EQ(g->scene()->levelText->text(), "LV: 3");
}

// The game-over dialog's Menu saves the ended game: continuing it starts a new game at the
// level reached, with the score at 0 and that level's time limit.
TEST_P(ModeFlow, AGameEndedByTheClockContinuesAsANewGameAtTheLevelReached) {
    launch(true, [&](Game& game) {
        json level = levelBlock(m, 2500, 2);
        level["level"] = 3;
        plantSave(game, m, level, boardWith(column0(3)));
    });
    untilPlaying();
    ASSERT_TRUE(g->runUntil([&] { return g->shows("menu-button"); }, 5000));
    g->frames(30);
    ASSERT_TRUE(g->press("menu-button"));
    g->advance(2500);
    ASSERT_EQ(g->scene(), nullptr);

    launch(true);
    untilPlaying();
    EXPECT_EQ(g->levels().getCurrentLevelNo(), 3);
    EXPECT_EQ(g->scene()->levelText->text(), "LV: 3");
    EXPECT_EQ(score(*g), 0);
    EXPECT_EQ(g->timer().time, m.thirdLimit);
    EXPECT_EQ(g->timer().remainingTime, m.thirdLimit);
}

// A game left through the pause dialog's Menu is saved; a launch with --continue carries it on
// with its score and remaining time, without "GET READY!".
TEST_P(ModeFlow, AGameLeftThroughThePauseMenuContinuesWithItsScoreAndTime) {
    newGameWithAPathPlayed();
    g->advance(3000);

    // Paused by the back key, the countdown stands; Resume lets it run on.
    g->backKey();
    ASSERT_TRUE(g->runUntil([&] { return g->shows("close-button"); }, 1000));
    const int paused = g->timer().remainingTime;
    g->advance(3000);
    EXPECT_EQ(g->timer().remainingTime, paused);
    ASSERT_TRUE(g->press("close-button"));
    ASSERT_TRUE(g->runUntil([&] { return g->timer().remainingTime < paused; }, 1500));
    ASSERT_EQ(g->overlay(), nullptr);

    // The pause button does as the back key does.
    ASSERT_TRUE(g->press("pause-button"));
    ASSERT_TRUE(g->runUntil([&] { return g->shows("menu-button"); }, 1000));
    g->frames(30);
    const int remaining = g->timer().remainingTime;
    ASSERT_LT(remaining, m.firstLimit);
    ASSERT_TRUE(g->press("menu-button"));
    g->advance(2500);
    EXPECT_EQ(g->scene(), nullptr);

    launch(true);
    untilPlaying();
    EXPECT_EQ(score(*g), 50);
    EXPECT_EQ(g->scene()->scoreText->text(), "50");
    EXPECT_EQ(g->timer().remainingTime, remaining);
    EXPECT_EQ(g->levels().getCurrentLevelNo(), 1);
    EXPECT_EQ(g->announced("GET READY!"), 0);
    EXPECT_EQ(analyticsEvents(*g->game, ":continue"), 1);
}

// A game put in the background is saved there: when it is never brought back, the next launch
// with --continue carries it on from that moment.
TEST_P(ModeFlow, AGameSuspendedAndNeverResumedContinuesFromTheSuspend) {
    newGameWithAPathPlayed();
    g->advance(2000);
    onSuspend(*g->game);
    const int remaining = g->timer().remainingTime;
    ASSERT_LT(remaining, m.firstLimit);

    launch(true);
    untilPlaying();
    EXPECT_EQ(score(*g), 50);
    EXPECT_EQ(g->timer().remainingTime, remaining);
    EXPECT_EQ(g->announced("GET READY!"), 0);
}

// The first board of a mode never played shows its help (the launch asks to continue, and
// there is nothing to continue): that fill is not saved, and closing the help starts the
// countdown. The next game of the mode shows none and saves its fill.
TEST_P(ModeFlow, TheContextHelpShowsOnceAndItsFillIsNotSaved) {
    g.emplace(documents.path, m.mode, true, [&](Game& game) { seasoned(game, m.mode, false); });
    ASSERT_TRUE(g->runUntil([&] { return g->shows("close-button"); }, 8000));
    EXPECT_EQ(g->game->state.helpShownByMode()[std::to_string(m.mode)], true);
    EXPECT_FALSE(g->game->GameData->loadGame(m.mode)) << "the fill under the help was saved";
    g->advance(2000);
    EXPECT_FALSE(g->counting());
    ASSERT_TRUE(g->press("close-button"));
    ASSERT_TRUE(g->runUntil([&] { return g->playing(); }, 1000));
    EXPECT_EQ(g->timer().time, m.firstLimit);
    EXPECT_FALSE(g->game->GameData->loadGame(m.mode));
    g->advance(2000);

    // A second launch on the same save folder: the help is remembered.
    g.reset();
    g.emplace(documents.path, m.mode, false);
    untilPlaying();
    const auto saved = g->game->GameData->loadGame(m.mode);
    ASSERT_TRUE(saved) << "the fill without the help was not saved";
    ASSERT_TRUE(saved->levelData);
    EXPECT_EQ(saved->levelData->remainingTime, m.firstLimit);
    EXPECT_EQ(g->overlay(), nullptr);
}

std::string modeName(const ::testing::TestParamInfo<ModeCase>& mode) {
    return mode.param.name;
}
INSTANTIATE_TEST_SUITE_P(EachMode, ModeFlow, ::testing::ValuesIn(modeCases()), modeName);

// A freeze piece double-tapped holds the countdown for 11 ticks; the twelfth counts on.
TEST(ModeFlowFreeze, ADoubleTappedFreezeHoldsTheCountdownForElevenTicks) {
    TempDir documents;
    const ModeCase& m = modeCases()[LevelManager::GAME_MODE_SCORE_PANIC];
    json board = boardWith(column0(3));
    entry(board, 3, 3)["value"] = FREEZE_TIME_PIECE_VALUE;
    FlowGame g(documents.path, m.mode, true, [&](Game& game) {
        seasoned(game, m.mode);
        plantSave(game, m, levelBlock(m, 0, 60), board);
    });
    ASSERT_TRUE(g.runUntil([&] { return g.playing(); }, 10000));

    // The times at which the remaining time moved.
    std::vector<double> counted;
    int last = g.timer().remainingTime;
    const auto watch = [&] {
        if (g.timer().remainingTime != last) counted.push_back(g.now());
        last = g.timer().remainingTime;
    };
    for (int i = 0; i < 80; ++i) g.frames(1), watch();
    ASSERT_FALSE(counted.empty());
    g.doubleTap(Cell{3, 3});
    ASSERT_TRUE(g.timer().isFrozen) << "the freeze did not fire";
    const int held = g.timer().remainingTime;
    const size_t before = counted.size();
    while (counted.size() == before && g.now() < 20000) g.frames(1), watch();
    ASSERT_EQ(counted.size(), before + 1);
    EXPECT_NEAR(counted.back() - counted[before - 1], 12000, 20) << "not 11 ticks held";
    EXPECT_EQ(g.timer().remainingTime, held - 1);
    EXPECT_FALSE(g.timer().isFrozen);
    EXPECT_EQ(g.sounds("freeze-timer"), 1);
}

// A new game of "Zombie Strike" whose first level is completed while the clock is frozen: the
// freeze ends with the level, and the second level counts down at once, with no "GET READY!".
TEST(ModeFlowFreeze, ALevelCompletedWhileFrozenHandsTheNextOneARunningClock) {
    TempDir documents;
    const ModeCase& m = modeCases()[LevelManager::GAME_MODE_ARCADE];
    FlowGame g(documents.path, m.mode, false, [&](Game& game) { seasoned(game, m.mode); });
    ASSERT_TRUE(g.runUntil([&] { return g.playing(); }, 10000));
    EXPECT_EQ(g.announced("GET READY!"), 1);

    const std::vector<Cell> path = column0(5);
    json board = boardWith(path, path);
    entry(board, 3, 3)["value"] = FREEZE_TIME_PIECE_VALUE;
    ASSERT_TRUE(g.board().loadGame(asBoard(board), false));
    ASSERT_TRUE(g.runUntil([&] { return g.board().isBoardReady(true); }, 2000));
    g.frames(40);
    g.doubleTap(Cell{3, 3});
    ASSERT_TRUE(g.timer().isFrozen);
    EXPECT_TRUE(g.scene()->freezeEffect);
    ASSERT_TRUE(g.runUntil([&] { return g.board().isBoardReady(true); }, 3000));
    g.frames(10);

    g.swipe(path);
    ASSERT_TRUE(g.session().levelCompleted);
    EXPECT_FALSE(g.timer().isFrozen);
    EXPECT_FALSE(g.scene()->freezeEffect);
    ASSERT_TRUE(
        g.runUntil([&] { return g.levels().getCurrentLevelNo() == 2 && g.playing(); }, 10000));
    EXPECT_FALSE(g.timer().isFrozen);
    EXPECT_EQ(g.timer().remainingTime, m.secondLimit);
    g.advance(1050);
    EXPECT_EQ(g.timer().remainingTime, m.secondLimit - 1);
    EXPECT_EQ(g.announced("LEVEL UP!"), 1);
    EXPECT_EQ(g.announced("GET READY!"), 1);
}

// A continued board without a move is shuffled before anyone can touch it, and the restored
// time waits for the shuffle instead of running down under "NO MOVES!".
TEST(ContinuedFlow, ABoardWithoutAMoveIsShuffledBeforeTheRestoredCountdownRuns) {
    TempDir documents;
    const ModeCase& m = modeCases()[LevelManager::GAME_MODE_GEM_COLLECTOR];
    FlowGame g(documents.path, m.mode, true, [&](Game& game) {
        seasoned(game, m.mode);
        plantSave(game, m, levelBlock(m, 120, 90), boardJson(kNoMoveRows));
    });
    int countedUntouchable = 0;
    while (!g.playing() && g.now() < 10000) {
        g.frames(1);
        countedUntouchable += g.counting() && !g.ready();
    }
    ASSERT_TRUE(g.playing());
    EXPECT_EQ(g.announced("NO MOVES!"), 1);
    EXPECT_EQ(countedUntouchable, 0) << "frames of countdown during the shuffle";
    EXPECT_EQ(g.timer().remainingTime, 90);
    g.advance(1050);
    EXPECT_EQ(g.timer().remainingTime, 89);
}

// A saved game continued where the mode's help was never seen (the player's state was lost,
// the saved game kept): the help shows over the restored level, which keeps its number, score
// and time when the help is closed. The game counts as loading until the first level start
// after the help, so the next level is continued: "Time Attack:continue" with a fresh 300 s.
TEST(ContinuedFlow, TheHelpOverAContinuedLevelLeavesTheContinueToTheNextLevel) {
    TempDir documents;
    const ModeCase& m = modeCases()[LevelManager::GAME_MODE_TIME_ATTACK];
    const std::vector<Cell> path = column0(5);
    FlowGame g(documents.path, m.mode, true, [&](Game& game) {
        seasoned(game, m.mode, false);
        json level = levelBlock(m, 2500, 150, true);
        level["level"] = 2;
        plantSave(game, m, level, boardWith(path));
    });
    ASSERT_TRUE(g.runUntil([&] { return g.shows("close-button"); }, 8000));
    EXPECT_FALSE(g.engine->stage().overlayIsModal()) << "the context help is no modal overlay";
    g.frames(90);
    ASSERT_TRUE(g.press("close-button"));
    ASSERT_TRUE(g.runUntil([&] { return g.playing(); }, 2000));
    EXPECT_EQ(g.scene()->levelText->text(), "LV: 2");
    EXPECT_EQ(g.scene()->scoreText->text(), "2,500");
    EXPECT_EQ(g.timer().remainingTime, 150);
    EXPECT_EQ(analyticsEvents(*g.game, ":continue"), 0);

    g.swipe(path);
    ASSERT_TRUE(g.runUntil([&] { return g.session().levelCompleted; }, 2000));
    ASSERT_TRUE(
        g.runUntil([&] { return g.levels().getCurrentLevelNo() == 3 && g.playing(); }, 10000));
    EXPECT_EQ(g.timer().remainingTime, 300);
    EXPECT_EQ(analyticsEvents(*g.game, "Time Attack:continue"), 1);
    EXPECT_FALSE(g.session().isLoadingGame);
}

// The same save and continue through the program itself: a headless game suspended by its
// script is saved there, and `--continue` carries it on from the remaining time it had.
TEST(ContinuedFlow, TheProgramContinuesAGameSavedWhenItWasSuspended) {
    TempDir documents;
    writeFile(
        std::filesystem::path(documents.path) / "state-data.json",
        R"({"isShowGameplayTut":false,"showedTutorial":true,"showedGameContextHelp":{"2":true}})");
    const std::string script = documents.path + "/suspend.jsonl";
    writeFile(script, R"({"t":8000,"type":"suspend"})"
                      "\n");
    const auto summaryOf = [](const ProgramRun& run) {
        const auto lines = run.linesWith(R"({"summary":)");
        return lines.empty() ? json() : json::parse(lines.back(), nullptr, false)["summary"];
    };
    const ProgramRun first = runProgram({"--headless", "--mode", "2", "--seed", "1", "--documents",
                                         documents.path, "--script", script, "--run-for", "8100"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const json played = summaryOf(first);
    ASSERT_TRUE(played.contains("remainingTime")) << first.output;
    ASSERT_LT(played["remainingTime"].get<int>(), 80) << "the level never ran";

    // Restored at 2500 ms and begun 500 ms later, the level has not counted a second by 3000.
    const ProgramRun second =
        runProgram({"--headless", "--mode", "2", "--continue", "--seed", "2", "--documents",
                    documents.path, "--run-for", "3000", "--log-events"});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const json continued = summaryOf(second);
    EXPECT_EQ(continued["remainingTime"], played["remainingTime"]) << second.output;
    EXPECT_EQ(continued["level"], 1);
    EXPECT_EQ(second.linesWith(R"("event_id":"Score Panic:continue")").size(), 1u) << second.output;
}

}  // namespace
}  // namespace grimtrail::testing
