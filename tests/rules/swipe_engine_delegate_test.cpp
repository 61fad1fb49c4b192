// The board controller `swipeEngine`: its ownership of the board engine, the refill and shuffle
// timing, the touch limits, the hazards it passes on from the level manager, the level flow
// around the board's reports, the context help, game over, saving and loading, and thunder.
//
// The level flow is read from what the real level manager leaves behind: its countdown, the
// score, the saved record and its analytics events.
#include "rules/swipe-engine-delegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/board-fixture.h"
#include "game/app.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "persistence/game-save.h"
#include "platform/audio.h"
#include "platform/stage.h"
#include "presentation/game-scene.h"
#include "presentation/swipe-audio.h"
#include "rules/collectible-item-manager.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/points-manager.h"
#include "rules/score-manager.h"
#include "screens/tutorial.h"
#include "services/analytics.h"
#include "support/tables-json.h"

namespace grimtrail::testing {
namespace {

struct Controller : ::testing::Test {
    TestGame t{7};
    Game& game = *t.game;
    SwipeEngineDelegate& controller = *game.swipeEngine;
    std::vector<double> refills;

    Controller() {
        game.datablock->loadGameAssets();
        controller.onBoardStep = [this](const char* after) {
            if (std::string(after) == "a refill started") refills.push_back(t.engine->nowMs());
        };
    }
    void init() {
        controller.init(t.engine->newGroup(), t.engine->newGroup(), t.engine->newGroup());
    }
    BoardEngine& board() { return *controller.boardEngine(); }
    void load(const std::array<const char*, 7>& rows) {
        ASSERT_TRUE(board().loadGame(asBoard(boardJson(rows)), false));
        t.advance(600);
    }
    // A touch at a board point, given in board units from the screen centre.
    bool touch(TouchPhase phase, double bx, double by) {
        TouchEvent e;
        e.phase = phase;
        e.x = bx + game.kiv->centerX;
        e.y = by + game.kiv->centerY;
        return controller.processTouch(e);
    }
    bool touchCell(TouchPhase phase, int row, int col) {
        const Point& p = *game.swipeUtils->getPiecePos(row, col);
        return touch(phase, p.x, p.y);
    }
    bool doubleTap(int row, int col) {
        const Point& p = *game.swipeUtils->getPiecePos(row, col);
        TapEvent e;
        e.numTaps = 2;
        e.x = p.x + game.kiv->centerX;
        e.y = p.y + game.kiv->centerY;
        return controller.processTouch(e);
    }
    LevelManager& levels() { return *game.levelManager; }
    // The level's countdown runs: the level has started, or a pause has been lifted.
    bool counting() { return game.session->timerManager.countdownTimer != nullptr; }
    // Advances until the countdown runs, at most `ms`.
    void untilCounting(double ms) {
        for (double left = ms; left > 0 && !counting(); left -= 100) t.advance(100);
    }
    int score() { return game.session->scoreManager.getScore(); }
    // How many of the level manager's analytics events end so (":continue", ":gameover", ...).
    int events(const std::string& suffix) {
        const auto& all = game.analytics->loggedEvents();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const nlohmann::json& e) {
            return e["fields"].value("event_id", std::string()).ends_with(suffix);
        }));
    }
    std::optional<SavedGame> saved() { return game.GameData->loadGame(levels().getGameMode()); }
    int value(int row, int col) { return board().board[row][col]->value; }
};

// Column 0 holds a path of four 4s at rows 0 to 3; nothing else on the board matches.
const std::array<const char*, 7> kFourPathRows = {"4313131", "4232323", "4121212", "4313131",
                                                  "3232323", "2121212", "1313131"};

TEST_F(Controller, OwnsTheBoardEngineFromInitToDestroy) {
    EXPECT_EQ(controller.boardEngine(), nullptr);
    EXPECT_FALSE(controller.isStateReady());
    EXPECT_FALSE(touch(TouchPhase::began, 0, 0));

    init();
    ASSERT_NE(controller.boardEngine(), nullptr);
    EXPECT_EQ(board().delegate, &controller);
    EXPECT_EQ(board().matchMin, SwipeEngineDelegate::MATCH_PIECES);
    load(kNoMoveRows);
    EXPECT_TRUE(controller.isStateReady());

    // A refill still pending when the board goes must find nothing to do.
    controller.piecesDestroyed(true, 3);
    controller.destroy();
    EXPECT_EQ(controller.boardEngine(), nullptr);
    t.advance(1000);
    EXPECT_TRUE(refills.empty());
}

TEST_F(Controller, DestructionsWithinHalfASecondMakeOneRefillAfterTheLast) {
    init();
    load(kNoMoveRows);
    const double start = t.engine->nowMs();
    controller.piecesDestroyed(true, 3);
    t.advance(300);
    controller.piecesDestroyed(false, 0);
    t.advance(1000);
    ASSERT_EQ(refills.size(), 1u);
    EXPECT_NEAR(refills[0] - start, 800, 17);
}

TEST_F(Controller, ABoardWithoutMovesIsShuffledASecondLater) {
    init();
    load(kNoMoveRows);
    controller.noVailableMoves();
    EXPECT_EQ(board().state, BoardEngine::ENGINE_STATE_PRE_SHUFFLE_BOARD);
    t.advance(950);
    EXPECT_EQ(board().state, BoardEngine::ENGINE_STATE_PRE_SHUFFLE_BOARD);
    t.advance(100);
    EXPECT_NE(board().state, BoardEngine::ENGINE_STATE_PRE_SHUFFLE_BOARD);
}

TEST_F(Controller, APressOutsideTheTouchLimitsStartsNothingAndAMoveIsHeldToXOnly) {
    init();
    load(kNoMoveRows);
    const SwipeConstants& k = game.constants;
    const Point& cell = *game.swipeUtils->getPiecePos(6, 3);
    EXPECT_FALSE(touch(TouchPhase::began, cell.x, k.BOARD_TOUCH_AREA_LIMIT_MAX_Y + 5));
    EXPECT_FALSE(controller.selectedIndex);
    EXPECT_TRUE(touch(TouchPhase::began, cell.x, cell.y));
    ASSERT_TRUE(controller.selectedIndex);
    EXPECT_TRUE(controller.selectedIndex->isEqual(SwipeIndex(6, 3)));
    EXPECT_FALSE(touch(TouchPhase::moved, k.BOARD_TOUCH_AREA_LIMIT_MAX_X + 5, cell.y));
    EXPECT_TRUE(touch(TouchPhase::ended, cell.x, cell.y));
    // A release that destroyed nothing keeps where the path began: a move of a touch that began
    // off the board starts a new path under the finger.
    EXPECT_TRUE(controller.selectedIndex);
    EXPECT_FALSE(touch(TouchPhase::began, cell.x, k.BOARD_TOUCH_AREA_LIMIT_MAX_Y + 5));
    EXPECT_TRUE(touchCell(TouchPhase::moved, 5, 3));
    EXPECT_EQ(board().selectingList.length(), 1);

    TapEvent single;
    single.numTaps = 1;
    EXPECT_FALSE(controller.processTouch(single));
}

TEST_F(Controller, ACancelledTouchKeepsThePathUntilTheNextRelease) {
    init();
    load(kFourPathRows);
    touchCell(TouchPhase::began, 0, 0);
    for (int r = 1; r <= 3; ++r) touchCell(TouchPhase::moved, r, 0);
    EXPECT_FALSE(touchCell(TouchPhase::cancelled, 3, 0));
    EXPECT_EQ(board().selectingList.length(), 4);
    EXPECT_EQ(value(0, 0), 4);
    touchCell(TouchPhase::ended, 3, 0);
    EXPECT_EQ(board().selectingList.length(), 0);
    EXPECT_EQ(score(), 40) << "a player's path of four earns 40";
    EXPECT_FALSE(controller.selectedIndex) << "a destruction clears the touch";
}

TEST_F(Controller, ADoubleTapFiresASpecialPieceAndLeavesAPlainOne) {
    std::array<const char*, 7> rows = kNoMoveRows;
    rows[6] = "131313B";
    init();
    load(rows);
    game.swipeAudio->init();
    const auto& audio = dynamic_cast<NullAudio&>(game.engine.audio());
    const auto explosions = [&] {
        return std::count_if(audio.history().begin(), audio.history().end(), [](const auto& p) {
            return p.path.find(SFX_BOMB_EXPLODE) != std::string::npos;
        });
    };
    doubleTap(3, 3);
    t.advance(600);
    EXPECT_EQ(value(3, 3), kNoMoveRows[3][3] - '0');
    EXPECT_TRUE(refills.empty());
    EXPECT_EQ(explosions(), 0);

    doubleTap(6, 6);
    t.advance(2000);
    EXPECT_EQ(explosions(), 1) << "the bomb went off";
    EXPECT_NE(value(6, 6), BOMB_PIECE_VALUE);
    EXPECT_EQ(refills.size(), 1u);
}

// The countdown ends while a 4-cell path is held: the path goes, and the game-over step waits
// for the refill to settle.
TEST_F(Controller, TimeUpReleasesAHeldPathAndEndsTheGameOnceTheBoardSettles) {
    init();
    load(kFourPathRows);
    touchCell(TouchPhase::began, 0, 0);
    for (int r = 1; r <= 3; ++r) touchCell(TouchPhase::moved, r, 0);
    game.session->gameOver = true;
    controller.timerElapsed();
    EXPECT_FALSE(controller.selectedIndex);
    EXPECT_EQ(board().state, BoardEngine::ENGINE_STATE_PRE_GAME_OVER);
    // The path is destroyed; the level manager books nothing once the game is over.
    EXPECT_EQ(board().selectingList.length(), 0);
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(events(":gameover"), 0) << "the board has not settled";
    EXPECT_FALSE(touchCell(TouchPhase::began, 5, 3)) << "no touches after time up";
    t.advance(3000);
    EXPECT_EQ(refills.size(), 1u) << "the held path was destroyed";
    EXPECT_EQ(events(":gameover"), 1);

    // Settled already: the game-over step comes at once.
    controller.timerElapsed();
    EXPECT_EQ(events(":gameover"), 2);
}

// The countdown ends while the pieces of a refill are still appearing: every cell holds its piece,
// so the board counts as settled and the game ends at once; the refill's own end must not end
// it a second time (a second "Time Up!" dialog over the first, the score submitted twice).
TEST_F(Controller, TimeUpDuringARefillEndsTheGameOnce) {
    init();
    load(kFourPathRows);
    touchCell(TouchPhase::began, 0, 0);
    for (int r = 1; r <= 3; ++r) touchCell(TouchPhase::moved, r, 0);
    touchCell(TouchPhase::ended, 3, 0);
    while (refills.empty()) t.engine->runFrame(false);
    t.engine->runFrame(false);
    ASSERT_TRUE(board().isBoardReady(false)) << "the new pieces are in their cells";
    ASSERT_GT(board().spawnPiecesCount, 0) << "and still appearing";
    game.session->gameOver = true;
    controller.timerElapsed();
    EXPECT_EQ(events(":gameover"), 1);
    t.advance(3000);
    EXPECT_EQ(events(":gameover"), 1);
}

// A fresh board without a move is finished by the shuffle, which answers with the fill: the
// controller lifts the "NO MOVES!" pause itself, and the level then starts.
TEST_F(Controller, AFillWithoutMovesLiftsItsNoMovesPause) {
    init();
    controller.newGame();
    t.advance(3050);
    ASSERT_EQ(board().state, BoardEngine::ENGINE_STATE_SETUP_BOARD) << "the fill is under way";
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c) {
            auto& cell = *board().board[r][c];
            cell.value = kNoMoveRows[r][c] - '0';
            cell.piece->value = cell.value;
        }
    }
    // Frame by frame: the shuffle (the no-moves pause), the pause lifted (the countdown runs),
    // then the fill reported (its save), each no earlier than the one before.
    int shuffledAt = -1, countingAt = -1, savedAt = -1;
    for (int frame = 0; frame < 1200 && savedAt < 0; ++frame) {
        t.advance(16);
        if (shuffledAt < 0 && board().state == BoardEngine::ENGINE_STATE_PRE_SHUFFLE_BOARD)
            shuffledAt = frame;
        if (countingAt < 0 && counting()) countingAt = frame;
        if (savedAt < 0 && saved()) savedAt = frame;
    }
    ASSERT_GE(shuffledAt, 0) << "the board without moves was shuffled";
    ASSERT_GE(savedAt, 0) << "the fill was reported";
    EXPECT_LT(shuffledAt, countingAt);
    EXPECT_GE(savedAt, countingAt) << "the no-moves pause is lifted by the fill at the latest";
    t.advance(600);
    EXPECT_TRUE(counting()) << "the level started";
    EXPECT_EQ(game.session->timerManager.remainingTime, levels().getTimerLimit());
    EXPECT_TRUE(board().isStateReady());

    // An ordinary shuffle lifts the pause once, through the engine's own answer, and is no fill.
    const auto before = saved();
    controller.noVailableMoves();
    EXPECT_FALSE(counting()) << "paused for the shuffle";
    untilCounting(20000);
    EXPECT_TRUE(counting());
    EXPECT_EQ(saved(), before) << "no fill reported, so no save";
}

// The level starts 500 ms after its board is filled, also when a path is taken before that.
TEST_F(Controller, APathInTheFirstHalfSecondDoesNotHoldTheLevelsStart) {
    init();
    controller.newGame();
    // The fill is saved as it is reported.
    for (int i = 0; i < 400 && !saved(); ++i) t.advance(16);
    ASSERT_TRUE(saved());
    ASSERT_FALSE(counting());
    controller.piecesDestroyed(true, 3);
    t.advance(600);
    EXPECT_TRUE(counting()) << "the level started";
    EXPECT_EQ(refills.size(), 1u);
}

TEST_F(Controller, SavesAndLoadsTheThreeBlocksOfTheGame) {
    init();
    levels().setGameMode(LevelManager::GAME_MODE_ARCADE);
    controller.saveGame();
    EXPECT_TRUE(saved()) << "a game runs from init";
    load(kFourPathRows);
    game.session->pointsManager.init(3);
    game.session->pointsManager.levelPoints = 230;
    controller.saveGame();
    const auto record = saved();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pointData->levelPoints, 230);
    EXPECT_EQ(record->boardData, board().getSaveBoardData());
    EXPECT_TRUE(record->levelData);

    // Another game on the same files continues it.
    TestGame other{9, {}, {}, t.documents.path};
    Game& g = *other.game;
    g.datablock->loadGameAssets();
    g.levelManager->setGameMode(LevelManager::GAME_MODE_ARCADE);
    SwipeEngineDelegate& next = *g.swipeEngine;
    next.init(other.engine->newGroup(), other.engine->newGroup(), other.engine->newGroup());
    next.loadGame(*g.GameData->loadGame(LevelManager::GAME_MODE_ARCADE));
    EXPECT_TRUE(g.session->isLoadingGame);
    EXPECT_TRUE(next.boardEngine()->allowTiles) << "tiles in Zombie Strike";
    EXPECT_EQ(g.session->pointsManager.levelPoints, 230);
    other.advance(1600);
    EXPECT_EQ(next.boardEngine()->getSaveBoardData(), record->boardData);
    other.advance(500);
    // The restored level continues (the analytics ":continue" event), it is not started afresh.
    int continued = 0;
    for (const auto& e : g.analytics->loggedEvents())
        continued += e["fields"].value("event_id", std::string()) == "Arcade:continue";
    EXPECT_EQ(continued, 1);
    EXPECT_NE(g.session->timerManager.countdownTimer, nullptr) << "the countdown runs on";
    EXPECT_FALSE(g.session->isLoadingGame);
}

// Retry: the game ends without a save and the last save comes back, board and points.
// The pause dialog's Menu ends the game with every delayed call cancelled; the countdown keeps
// no handle of it, and the next game counts down once a second as before.
TEST_F(Controller, LeavingForTheMenuLeavesNoCountdownBehind) {
    game.state.showedGameContextHelp = std::map<std::string, bool>{{"2", true}};
    init();
    controller.newGame();
    untilCounting(10000);
    ASSERT_TRUE(counting());
    controller.endGame(true);
    EXPECT_FALSE(counting());
    const int left = game.session->timerManager.remainingTime;
    t.advance(3000);
    EXPECT_EQ(game.session->timerManager.remainingTime, left)
        << "the ended game's countdown is still";

    init();
    controller.newGame();
    untilCounting(10000);
    ASSERT_TRUE(counting());
    const int start = game.session->timerManager.remainingTime;
    t.advance(3000);
    EXPECT_EQ(game.session->timerManager.remainingTime, start - 3);
}

TEST_F(Controller, RetryRestoresTheLastSave) {
    init();
    load(kFourPathRows);
    game.session->pointsManager.init(1);
    controller.saveGame();
    const BoardBlock before = board().getSaveBoardData();
    touchCell(TouchPhase::began, 0, 0);
    for (int r = 1; r <= 3; ++r) touchCell(TouchPhase::moved, r, 0);
    touchCell(TouchPhase::ended, 3, 0);
    t.advance(2500);
    ASSERT_EQ(game.session->pointsManager.levelPoints, 40);
    ASSERT_NE(board().getSaveBoardData(), before);

    controller.endGame(false, true);
    EXPECT_EQ(saved()->boardData, before) << "no save on the way out";
    controller.loadGame(*saved());
    t.advance(1600);
    EXPECT_EQ(board().getSaveBoardData(), before);
    EXPECT_EQ(game.session->pointsManager.levelPoints, 0);
    EXPECT_EQ(saved()->boardData, before) << "saved again when the board was filled";
}

TEST_F(Controller, ARefusedBoardIsReportedAndTheLevelGoesOnOnAFreshOne) {
    init();
    controller.loadGame(savedGameOf({{"levelData", {{"level", 4}}},
                                     {"pointData", {{"levelPoints", 70}}},
                                     {"boardData", "nonsense"}}));
    EXPECT_TRUE(t.log.contains("ERROR: invalid game data!"));
    EXPECT_EQ(game.session->pointsManager.levelPoints, 70);
    t.advance(1600);
    EXPECT_TRUE(board().isStateReady());
    t.advance(500);
    EXPECT_EQ(events(":continue"), 1);
    EXPECT_TRUE(counting());
}

// A record of a game that had ended starts a new game and hands the level block over.
TEST_F(Controller, AnEndedGamesRecordStartsANewGame) {
    init();
    const nlohmann::json level = {{"gameOver", true}, {"level", 7}, {"score", 900}};
    controller.loadGame(savedGameOf({{"levelData", level}, {"pointData", {}}, {"boardData", {}}}));
    EXPECT_FALSE(game.session->isLoadingGame);
    EXPECT_EQ(events(":new"), 1);
    // The block is loaded after the new game (which would have counted on to 8), and an ended
    // game's score is not taken over.
    EXPECT_EQ(game.session->levelNo, 7);
    EXPECT_EQ(score(), 0);
    t.advance(3900);
    EXPECT_EQ(board().state, BoardEngine::ENGINE_STATE_SETUP_BOARD) << "filled 3 s after";
    untilCounting(10000);
    EXPECT_TRUE(counting()) << "a new game starts its level";
    EXPECT_EQ(events(":continue"), 0);
}

TEST_F(Controller, ThunderTargetsOnlyItsOwnMode) {
    init();
    load(kNoMoveRows);  // kinds 1, 2 and 3
    for (int mode = 0; mode <= 3; ++mode) {
        levels().setGameMode(mode);
        EXPECT_FALSE(controller.destroyArcadeTile(1)) << "no tiles on this board";
        EXPECT_EQ(controller.destroyRandomPieces(3), mode == LevelManager::GAME_MODE_SCORE_PANIC)
            << mode;
        t.advance(4000);
    }
    levels().setGameMode(LevelManager::GAME_MODE_ARCADE);
    controller.boardEngine()->enableTiles(true);
    load(kNoMoveRows);
    EXPECT_TRUE(controller.destroyArcadeTile(2));
}

// The bone kind with most still to collect; ties go to the lower kind, and nothing left to
// collect targets nothing.
TEST_F(Controller, ThunderInBoneCollectorTakesTheKindWithMostRemaining) {
    struct Case {
        std::array<int, 5> remaining;
        const std::array<const char*, 7>* rows;
        bool targeted;
    };
    // kNoMoveRows holds kinds 1 to 3; this one 1, 3 and 4.
    std::array<const char*, 7> noTwos = {"1313131", "3434343", "4141414", "1313131",
                                         "3434343", "4141414", "1313131"};
    const Case cases[] = {
        {{4, 7, 7, 0, 2}, &kNoMoveRows, true},  // kind 2 is on the board
        {{4, 7, 7, 0, 2}, &noTwos, false},      // kind 2 chosen, not kind 3, and none are there
        {{0, 0, 0, 0, 0}, &kNoMoveRows, false},
        {{0, 0, 1, 0, 0}, &noTwos, true},
    };
    init();
    levels().setGameMode(LevelManager::GAME_MODE_GEM_COLLECTOR);
    for (const Case& c : cases) {
        load(*c.rows);
        CollectibleItemManager& items = game.session->collectibleItemManager;
        items.init(false);
        items.reset();
        for (int kind = 1; kind <= 5; ++kind) items.setRequiredItemQty(kind, c.remaining[kind - 1]);
        EXPECT_EQ(controller.destroyMostRemainedCollectingGems(3), c.targeted)
            << c.remaining[0] << c.remaining[1] << c.remaining[2];
        t.advance(4000);
    }
    levels().setGameMode(LevelManager::GAME_MODE_SCORE_PANIC);
    EXPECT_FALSE(controller.destroyMostRemainedCollectingGems(3));
}

// The tutorial board: touches the step does not point at are refused, the last step's press
// takes its picture away and the release ends the tutorial, which starts the level again.
TEST_F(Controller, TheTutorialGatesTouchesAndItsLastStepEndsIt) {
    game.state.isShowGameplayTut = true;
    game.state.showedGameContextHelp = std::map<std::string, bool>{{"2", true}};
    init();
    controller.newGame();
    untilCounting(10000);
    ASSERT_TRUE(counting()) << "the level started";
    Tutorial& tutorial = *game.tutorial;
    ASSERT_TRUE(controller.isShowingFirstTutorial);
    EXPECT_EQ(tutorial.maxStep, 4);
    EXPECT_TRUE(tutorial.isShowing);
    EXPECT_EQ(tutorial.step, 1) << "started once: the first step is shown";
    EXPECT_NE(tutorial.group, nullptr);
    ASSERT_NE(controller.tutGroup, nullptr);
    t.advance(2000);
    EXPECT_FALSE(counting()) << "the countdown stops under the tutorial";
    const int left = game.session->timerManager.remainingTime;

    // The first step takes a press on its path and refuses one anywhere else.
    ASSERT_GE(tutorial.tutInfo.indices.size(), 1u);
    const auto& path = tutorial.tutInfo.indices[0];
    ASSERT_FALSE(path.empty());
    const auto onPath = [&](int row, int col) {
        return std::any_of(path.begin(), path.end(),
                           [&](const TutorialCell& c) { return c.row == row && c.col == col; });
    };
    std::optional<SwipeIndex> off;
    for (int r = 0; r < 7 && !off; ++r)
        for (int c = 0; c < 7 && !off; ++c)
            if (!onPath(r, c)) off = SwipeIndex(r, c);
    ASSERT_TRUE(off);
    EXPECT_TRUE(touchCell(TouchPhase::began, off->row, off->col));
    EXPECT_FALSE(controller.selectedIndex) << "off the path";
    EXPECT_TRUE(touchCell(TouchPhase::began, path[0].row, path[0].col));
    ASSERT_TRUE(controller.selectedIndex) << "on the path";
    EXPECT_TRUE(controller.selectedIndex->isEqual(SwipeIndex(path[0].row, path[0].col)));
    // The whole first path, released, is taken and leads to the second step.
    for (size_t i = 1; i < path.size(); ++i) touchCell(TouchPhase::moved, path[i].row, path[i].col);
    touchCell(TouchPhase::ended, path.back().row, path.back().col);
    t.advance(3000);
    EXPECT_EQ(tutorial.step, 2) << "the first path played leads on";
    controller.resetTouch(true);

    tutorial.step = 4;
    tutorial.showTutForCurrentStep();
    ASSERT_NE(tutorial.group, nullptr);
    touchCell(TouchPhase::began, 1, 0);
    EXPECT_TRUE(tutorial.waiting) << "the last step's picture went at the press";
    EXPECT_EQ(tutorial.group, nullptr);
    EXPECT_FALSE(controller.selectedIndex);
    touchCell(TouchPhase::ended, 1, 0);
    EXPECT_FALSE(controller.isShowingFirstTutorial);
    EXPECT_FALSE(tutorial.isShowing);
    EXPECT_EQ(controller.tutGroup, nullptr);
    EXPECT_EQ(game.GameData->loadState().value_or(PlayerState()).isShowGameplayTut, false);
    EXPECT_TRUE(counting()) << "the countdown runs on from where it stopped";
    EXPECT_EQ(game.session->timerManager.remainingTime, left);
    t.advance(600);
    EXPECT_TRUE(counting());
    EXPECT_EQ(game.session->timerManager.remainingTime, levels().getTimerLimit())
        << "the level started again, with its whole time";
}

// The hazards the engine asks for are the level manager's curves for its level.
TEST_F(Controller, HazardsFollowTheLevelManagersCurves) {
    struct Row {
        int level, blocked, locks, ice;
    };
    const Row rows[] = {{1, 0, 0, 0},     {5, 1, 0, 0},    {9, 1, 1, 0},  {14, 2, 2, 1},
                        {18, 3, 2, 2},    {20, 4, 3, 2},   {30, 6, 5, 5}, {50, 10, 9, 10},
                        {54, 10, 10, 10}, {90, 10, 10, 10}};
    for (const Row& r : rows) {
        game.session->levelNo = r.level;
        EXPECT_EQ(controller.getMaxBlockedTiles(), r.blocked) << "level " << r.level;
        EXPECT_EQ(controller.getMaxLockCoverPieces(), r.locks) << "level " << r.level;
        EXPECT_EQ(controller.getMaxFrozenPieces(), r.ice) << "level " << r.level;
    }
}

struct Host : Scene {
    SceneParams& seen;
    explicit Host(SceneParams& s) : seen(s) {}
    void create(const SceneParams& params) override { seen = params; }
};

// The first board of a mode never played shows its help over the paused game; the fill is not
// saved, and closing the help runs the game and the countdown without starting the level again.
TEST(ContextHelp, ShownOnceOverThePausedGameAndClosedWithoutAStart) {
    TestGame t;
    Game& game = *t.game;
    Engine& engine = *t.engine;
    SceneParams params;
    int hosts = 0;
    engine.stage().registerScene(GameScene::kName,
                                 [&] { return std::make_unique<GameScene>(game); });
    engine.stage().registerScene(App::MODAL_SCENE, [&] {
        ++hosts;
        return std::make_unique<Host>(params);
    });
    SceneOptions o;
    o.params = {.mode = LevelManager::GAME_MODE_GEM_COLLECTOR};
    engine.stage().gotoScene(GameScene::kName, o);
    SwipeEngineDelegate& controller = *game.swipeEngine;
    LevelManager& levels = *game.levelManager;
    for (int i = 0; i < 20 && hosts == 0; ++i) engine.advance(500);
    ASSERT_EQ(hosts, 1);
    EXPECT_EQ(params,
              (SceneParams{
                  .mode = 1, .target = ModalTarget::help, .helpPage = HelpPage::gameModeContext}));
    EXPECT_EQ(game.state.showedGameContextHelp, (std::map<std::string, bool>{{"1", true}}));
    EXPECT_FALSE(game.GameData->loadGame(1)) << "the help's fill is not saved";
    EXPECT_EQ(game.GameData->loadState().value_or(PlayerState()).showedGameContextHelp,
              game.state.showedGameContextHelp);
    EXPECT_EQ(game.session->timerManager.countdownTimer, nullptr) << "the countdown is held";
    engine.advance(2000);
    EXPECT_EQ(game.session->timerManager.countdownTimer, nullptr) << "no start under the help";

    engine.stage().hideOverlay();
    controller.onContextHelpDismissed();
    EXPECT_NE(game.session->timerManager.countdownTimer, nullptr) << "the countdown runs";
    const int limit = levels.getTimerLimit();
    EXPECT_EQ(game.session->timerManager.remainingTime, limit);
    engine.advance(1600);
    // A start (or a continue) would have set the countdown back to the whole time.
    EXPECT_EQ(game.session->timerManager.remainingTime, limit - 1);
    for (const auto& e : game.analytics->loggedEvents())
        EXPECT_FALSE(e["fields"].value("event_id", std::string()).ends_with(":continue")) << e;

    // The next board of the mode: saved at its fill, and the level starts 500 ms later.
    controller.newGame();
    game.session->timerManager.pause();
    for (int i = 0; i < 100 && !game.GameData->loadGame(1); ++i) engine.advance(100);
    ASSERT_TRUE(game.GameData->loadGame(1));
    EXPECT_EQ(game.session->timerManager.countdownTimer, nullptr);
    engine.advance(600);
    EXPECT_EQ(hosts, 1);
    EXPECT_NE(game.session->timerManager.countdownTimer, nullptr) << "the level started";
}

}  // namespace
}  // namespace grimtrail::testing
