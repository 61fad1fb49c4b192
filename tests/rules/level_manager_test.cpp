// The level manager: time limits, the level sequence, the countdown's events, game over, the
// points and items it books, and the level block of the saved game. Where the HUD matters the
// game scene is open; elsewhere there is no scene (gameBoard null) and only the rules run.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/board-fixture.h"
#include "board/swipe-engine.h"
#include "game/app.h"
#include "kiv/timer.h"
#include "persistence/game-save.h"
#include "platform/display.h"
#include "presentation/effect-generator.h"
#include "presentation/game-scene.h"
#include "presentation/swipe-audio.h"
#include "rules/clock.h"
#include "rules/collectible-item-manager.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/progress-meter.h"
#include "rules/score-manager.h"
#include "rules/score-panic-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "services/analytics.h"
#include "support/tables-json.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

using LM = LevelManager;
using testing::asJson;
using testing::levelBlockOf;

struct Plain : Scene {};

// The modal host: remembers the parameters of every overlay it was opened with.
struct DialogHost : Scene {
    // The list belongs to the fixture and is held by reference, so the recorded parameters can
    // still be read after the overlay scene is gone.
    explicit DialogHost(std::vector<SceneParams>& opened) : opened_(opened) {}
    void create(const SceneParams& params) override { opened_.push_back(params); }
    std::vector<SceneParams>& opened_;
};

// A game on the virtual clock; with `scene` the game scene of the mode is open. The tests drive
// the level manager themselves, so whatever game the scene started on its own is ended first.
struct Levels {
    // Declared first because the references below are bound to objects that this test game owns.
    testing::TestGame t;
    Game& game;
    Engine& engine;
    LevelManager& lm;
    std::vector<SceneParams> dialogs;

    // Without a scene only the mode is set and gameBoard stays null. With one, the scene is
    // opened, the game it started is ended and cleared away, and the session flags are put back,
    // so that the test's own newGame() is the first of the scene.
    explicit Levels(int mode, bool scene = false)
        : game(*t.game), engine(*t.engine), lm(*t.game->levelManager) {
        game.swipeAudio->init();
        game.effectGenerator->init();
        if (!scene) {
            lm.setGameMode(mode);
            return;
        }
        // The factory captures this, so a Levels object has to stay where it was built for as long
        // as the stage may create the scene.
        engine.stage().registerScene(GameScene::kName,
                                     [this] { return std::make_unique<GameScene>(game); });
        SceneOptions o;
        o.params = {.mode = mode};
        engine.stage().gotoScene(GameScene::kName, o);
        // Ended with every step cancelled, that game's GET READY! would stand for good: its
        // grow-away goes with the transitions. It is taken off with the game.
        game.swipeEngine->endGame(true, true);
        // Taken by value, so that removeSelf() does not change the list while the loop walks it.
        const auto shown = game.gameBoard->effectsGroup->children();
        for (const auto& c : shown)
            if (c->name == "announcement") c->removeSelf();
        // The clock runs on before the flags are reset, so whatever the ended game still had due
        // in these 4.1 seconds falls outside the test.
        engine.advance(4100);
        freshGame();
    }
    // What a session starts a game from, in the scene's own session: the tests play their game
    // in the scene whose first one was ended above.
    void freshGame() {
        // Clears the traces of an earlier game without touching level or score. The GET READY!
        // test calls it again to stand for a new scene: without it a further newGame() announces
        // nothing.
        GameSession& session = *game.session;
        session.levelCompleted = false;
        session.remainingTime = 0;
        session.gameStarted = false;
    }
    // Dereferences gameBoard, so it may be used only in a fixture built with scene set to true.
    GameScene& scene() { return *game.gameBoard; }
    LevelTimer& timer() { return game.session->levelTimer; }
    // A settled board, so that the controller reports the board ready.
    void readyBoard() {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
        // board that is not ready.
        ASSERT_TRUE(game.swipeEngine->boardEngine()->loadGame(
            testing::asBoard(testing::boardJson(testing::kNoMoveRows)), false));
        engine.advance(600);
        ASSERT_TRUE(game.swipeEngine->isStateReady());
    }
    // Has to run before a game over is due. With no modal scene registered the game opens no
    // dialog and writes a log line instead, as the second half of the game-over test shows.
    void hostDialogs() {
        engine.stage().registerScene(App::MODAL_SCENE,
                                     [this] { return std::make_unique<DialogHost>(dialogs); });
    }
    // Counts over the whole playback history, so the result grows through a test and includes
    // sounds from the fixture's setup. Only the file's stem is compared, so folder and extension
    // do not matter.
    int sounds(const std::string& file) {
        int n = 0;
        for (const auto& p : dynamic_cast<NullAudio&>(engine.audio()).history())
            n += std::filesystem::path(p.path).stem() == file;
        return n;
    }
    // Counts the announcements standing in the effects group at this moment, not those shown so
    // far: one that has finished and gone counts as 0, and so does one still waiting for its turn.
    int announcements(const std::string& text) {
        int n = 0;
        for (const auto& c : scene().effectsGroup->children())
            if (const auto* b = dynamic_cast<const BitmapTextObject*>(c.get()))
                n += c->name == "announcement" && b->text() == text;
        return n;
    }
};

// The rows sit on both sides of each cap. Zombie Strike gives 180 + 5 × level up to 280, so level
// 19 has 275 and level 20 reaches the cap. Bone Collector gives 120 + 10 × (level - 1) with no cap
// in these rows: level 50 has 120 + 490 = 610. Score Panic gives 80 + 5 × (level - 1) up to 300,
// reached at level 45. Time Attack stays at 300.
TEST(LevelManager, TimeLimitsFollowTheModeAndTheLevel) {
    struct Case {
        int mode, level, seconds;
    };
    testing::TestGame t;
    LevelManager& lm = *t.game->levelManager;
    for (const Case& c :
         {Case{LM::GAME_MODE_ARCADE, 0, 180}, Case{LM::GAME_MODE_ARCADE, 1, 185},
          Case{LM::GAME_MODE_ARCADE, 19, 275}, Case{LM::GAME_MODE_ARCADE, 20, 280},
          Case{LM::GAME_MODE_ARCADE, 60, 280}, Case{LM::GAME_MODE_GEM_COLLECTOR, 1, 120},
          Case{LM::GAME_MODE_GEM_COLLECTOR, 50, 610}, Case{LM::GAME_MODE_SCORE_PANIC, 1, 80},
          Case{LM::GAME_MODE_SCORE_PANIC, 44, 295}, Case{LM::GAME_MODE_SCORE_PANIC, 45, 300},
          Case{LM::GAME_MODE_SCORE_PANIC, 90, 300}, Case{LM::GAME_MODE_TIME_ATTACK, 1, 300},
          Case{LM::GAME_MODE_TIME_ATTACK, 30, 300}}) {
        // Mode and level are written straight into the fields, so the limit must follow from these
        // two alone, with no game started.
        lm.gameMode = c.mode;
        t.game->session->levelNo = c.level;
        EXPECT_EQ(lm.getTimerLimit(), c.seconds) << c.mode << " level " << c.level;
    }
}

// Opens a scene per mode and checks which HUD parts exist. A part that a mode does not use is a
// null pointer, so code touching the HUD has to test for it or know the mode.
TEST(LevelManager, EachModeBuildsItsHud) {
    struct Case {
        int mode;
        bool meter, slots, bottle, attackText, resetEachLevel;
    };
    for (const Case& c : {Case{LM::GAME_MODE_ARCADE, true, false, false, true, true},
                          Case{LM::GAME_MODE_GEM_COLLECTOR, false, true, false, false, true},
                          Case{LM::GAME_MODE_SCORE_PANIC, true, false, false, true, true},
                          Case{LM::GAME_MODE_TIME_ATTACK, false, false, true, true, false}}) {
        SCOPED_TRACE(c.mode);
        Levels f(c.mode, true);
        GameScene& s = f.scene();
        // The progress meter object is there in each mode; its bar tells whether the mode shows
        // it.
        EXPECT_EQ(f.game.progressMeter->bar != nullptr, c.meter);
        EXPECT_EQ(s.collectibles[1] != nullptr, c.slots);
        EXPECT_EQ(s.collectibleMeter != nullptr, c.bottle);
        EXPECT_EQ(s.attackScoreText != nullptr, c.attackText);
        EXPECT_EQ(f.lm.resetTimerEachLevel, c.resetEachLevel);
        EXPECT_EQ(f.game.session->collectibleItemManager.anyItem,
                  c.mode == LM::GAME_MODE_TIME_ATTACK);
        if (c.mode == LM::GAME_MODE_ARCADE) {
            EXPECT_EQ(s.attackScoreText->text(), "49");
        }
    }
}

TEST(LevelManager, ANewBoneCollectorGameAsksForTwentyOfEachKindInTwoMinutes) {
    Levels f(LM::GAME_MODE_GEM_COLLECTOR, true);
    // A leftover score, so that the 0 expected below proves that newGame() clears it.
    f.game.session->scoreManager.setScore(700);
    f.lm.newGame();
    EXPECT_EQ(f.game.session->levelNo, 1);
    EXPECT_EQ(f.game.session->scoreManager.getScore(), 0);
    EXPECT_EQ(f.timer().time, 120);
    EXPECT_EQ(f.timer().remainingTime, 120);
    // newGame() sets the time but starts nothing; the countdown begins with startLevel().
    EXPECT_TRUE(f.timer().countdownTimer == nullptr) << "the countdown waits for the board";
    for (int kind = 1; kind <= 5; ++kind) {
        EXPECT_EQ(f.game.session->collectibleItemManager.getRemainedItem(kind), 20);
        EXPECT_EQ(f.scene().collectibles[static_cast<size_t>(kind)]->text->text(), "20");
    }
    EXPECT_EQ(f.game.session->collectibleItemManager.getSteps(), 30);
    EXPECT_EQ(f.scene().levelText->text(), "LV: 1");
}

TEST(LevelManager, GetReadyShowsOnlyAtTheFirstLevelOfTheScene) {
    Levels f(LM::GAME_MODE_ARCADE, true);
    f.lm.newGame();
    EXPECT_EQ(f.announcements("GET READY!"), 1);
    // The start sound is due 1000 ms after the announcement: 950 ms is still silent, and the
    // further 70 ms bring the total to 1020.
    f.engine.advance(950);
    EXPECT_EQ(f.sounds(SFX_LEVEL_START), 0);
    f.engine.advance(70);
    EXPECT_EQ(f.sounds(SFX_LEVEL_START), 1) << "a second after GET READY!";

    // Next level, retry and continue follow each other in one session. None of them may announce
    // again, since only the first level of a scene does.
    f.lm.completeLevel();
    f.lm.newLevel();  // the next level
    f.lm.endGame();   // a retry in the same scene
    f.lm.newGame();
    f.lm.loadLevelData(
        levelBlockOf({{"level", 4}, {"score", 10}, {"remainingTime", 50}}));  // a continue
    // Longer than the one-second delay of the start sound, so a second announcement would have
    // been heard by now. The single GET READY! counted next is the first one, still on screen.
    f.engine.advance(1100);
    EXPECT_EQ(f.announcements("GET READY!"), 1);
    EXPECT_EQ(f.sounds(SFX_LEVEL_START), 1);

    // A new scene announces its first level again. Announcements take turns (two at once
    // would print over each other): "LEVEL UP!" had its turn after "GET READY!" and has gone.
    f.engine.advance(7000);
    EXPECT_EQ(f.announcements("GET READY!"), 0);
    EXPECT_EQ(f.announcements("LEVEL UP!"), 0);
    f.freshGame();  // as a new scene's session starts
    f.lm.newGame();
    EXPECT_EQ(f.announcements("GET READY!"), 1);
}

TEST(LevelManager, TheCountdownTicksAudiblyFromTwentyPercentAndEndsTheGame) {
    Levels f(LM::GAME_MODE_ARCADE, true);
    f.lm.newGame();
    ASSERT_EQ(f.lm.getTimerLimit(), 185);
    f.lm.startLevel();
    // Skips most of the level. The next two ticks then fall on either side of the audible limit,
    // which is compared with the floored percentage: 39 / 185 gives 21 and is silent, 38 / 185 is
    // 20.5, floored to 20, and ticks.
    f.timer().setRemainingTime(40);
    f.engine.advance(1010);
    EXPECT_EQ(f.timer().remainingTime, 39);
    EXPECT_EQ(f.sounds(SFX_COUNTDOWN_TIMER_TICK), 0) << "39 of 185 is 21 %";
    EXPECT_EQ(f.scene().clock->time, 185 - 39) << "the clock shows the elapsed time";
    f.engine.advance(1000);
    EXPECT_EQ(f.sounds(SFX_COUNTDOWN_TIMER_TICK), 1) << "38 of 185 is 20 %";

    // No moves: the countdown holds until the shuffle is done.
    f.lm.noMoves();
    f.engine.advance(3000);
    // "NO MOVES!" takes its turn once "GET READY!" has gone.
    EXPECT_EQ(f.announcements("NO MOVES!"), 1);
    EXPECT_EQ(f.timer().remainingTime, 38);
    // Counting goes on from the held 38 only after this call; the three seconds in between cost
    // the player nothing.
    f.lm.doneNoMoves();
    f.engine.advance(1010);
    EXPECT_EQ(f.timer().remainingTime, 37);

    // One second left, so the next tick reaches zero and takes the path from the timer's elapsed
    // event to the game over, instead of calling timerElapsed() by hand.
    f.timer().setRemainingTime(1);
    f.engine.advance(1000);
    EXPECT_TRUE(f.game.session->gameOver);
    EXPECT_EQ(f.timer().remainingTime, 0);
    EXPECT_TRUE(f.timer().countdownTimer == nullptr) << "the countdown is paused";
}

// Runs the same steps in two modes that differ in resetTimerEachLevel. After ten seconds Time
// Attack goes on with 300 - 10 = 290, while Zombie Strike starts level 2 with its full 180 + 5 × 2
// = 190.
TEST(LevelManager, TimeAttackCarriesItsRemainingTimeFromLevelToLevel) {
    struct Case {
        int mode, nextLevelStartsAt;
    };
    for (const Case& c : {Case{LM::GAME_MODE_TIME_ATTACK, 290}, Case{LM::GAME_MODE_ARCADE, 190}}) {
        SCOPED_TRACE(c.mode);
        Levels f(c.mode);
        f.lm.newGame();
        f.lm.startLevel();
        // Ten whole ticks and 10 ms to spare, so the last tick is surely inside the step and the
        // eleventh surely is not.
        f.engine.advance(10010);
        f.lm.completeLevel();
        // Read after completeLevel(), which stops the countdown: the five seconds that follow must
        // not change it.
        const int left = f.timer().remainingTime;
        f.engine.advance(5000);
        EXPECT_EQ(f.timer().remainingTime, left) << "stopped during the level-up";
        f.lm.newLevel();
        f.lm.startLevel();
        EXPECT_EQ(f.timer().remainingTime, c.nextLevelStartsAt);
        f.engine.advance(1010);
        EXPECT_EQ(f.timer().remainingTime, c.nextLevelStartsAt - 1);
    }
}

TEST(LevelManager, ALevelCompletedWhileFrozenEndsTheFreeze) {
    Levels f(LM::GAME_MODE_SCORE_PANIC, true);
    f.lm.newGame();
    f.lm.startLevel();
    // A freeze of ten seconds, of which only three pass before the level completes. If the rest
    // were carried over, the next level would stand still at first, and the single tick checked at
    // the end would be missing.
    f.lm.freezeLevelTimer(10);
    EXPECT_TRUE(f.timer().isFrozen);
    EXPECT_NE(f.scene().freezeEffect, nullptr);
    f.engine.advance(3000);
    f.lm.completeLevel();
    EXPECT_FALSE(f.timer().isFrozen);
    EXPECT_EQ(f.scene().freezeEffect, nullptr) << "the HUD thawed the clock";
    f.lm.newLevel();
    f.lm.startLevel();
    f.engine.advance(1010);
    EXPECT_EQ(f.timer().remainingTime, f.lm.getTimerLimit() - 1) << "counts at once";
}

// Completing is guarded by levelCompleted: the first call counts, plays the sound and saves, and a
// repeat in the same level does nothing. newLevel() clears the flag, so the next level can be
// completed again.
TEST(LevelManager, ALevelCompletesOncePerLevel) {
    Levels f(LM::GAME_MODE_ARCADE);
    // Starts above zero, so that the test sees the count raised by one and not merely set.
    f.game.state.levelUpCount = 4;
    f.lm.newGame();
    f.lm.startLevel();
    f.lm.completeLevel();
    f.lm.completeLevel();
    EXPECT_TRUE(f.game.session->levelCompleted);
    EXPECT_EQ(f.game.state.levelUpCount, 5);
    // The level-clear sound is the same file as the game-over sound, so a count of SFX_GAMEOVER
    // alone does not tell which of the two happened.
    EXPECT_EQ(f.sounds(SFX_GAMEOVER), 1) << "the level-clear sound";
    EXPECT_EQ(f.game.GameData->loadState().value_or(PlayerState()).levelUpCount, 5)
        << "saved with the state";
    f.lm.newLevel();
    EXPECT_FALSE(f.game.session->levelCompleted);
    f.lm.completeLevel();
    EXPECT_EQ(f.game.state.levelUpCount, 6);
    // The doubled completeLevel() leaves one entry for level 1, so the log holds a new game and
    // two completions.
    const auto& logged = f.game.analytics->loggedEvents();
    EXPECT_EQ(
        std::vector<nlohmann::json>(logged.begin(), logged.end()),
        (std::vector<nlohmann::json>{
            {{"category", "design"}, {"fields", {{"event_id", "Arcade:new"}}}},
            {{"category", "design"}, {"fields", {{"event_id", "Arcade:complete"}, {"level", 1}}}},
            {{"category", "design"}, {"fields", {{"event_id", "Arcade:complete"}, {"level", 2}}}}}))
        << "the analytics name of the mode";
}

// Progress arrives as a percentage and the meter turns it into a width, 210 when full: 40 gives 84
// and 50 gives 105. After a completion or a game over the width is kept, whatever is reported
// later.
TEST(LevelManager, TheMeterIgnoresProgressAfterCompletionAndAfterGameOver) {
    Levels f(LM::GAME_MODE_SCORE_PANIC, true);
    ProgressMeter& meter = *f.game.progressMeter;
    f.lm.newGame();
    f.lm.progressUpdate(40);
    EXPECT_EQ(meter.targetSize, 84);
    f.lm.completeLevel();
    EXPECT_EQ(meter.targetSize, 210) << "full at completion";
    f.lm.progressUpdate(30);
    EXPECT_EQ(meter.targetSize, 210);
    f.lm.newLevel();
    EXPECT_EQ(meter.targetSize, 0) << "a new level starts empty";
    f.lm.progressUpdate(50);
    EXPECT_EQ(meter.targetSize, 105);
    // Calls the timer's notification directly, which ends the game without running the clock down.
    f.lm.timerElapsed(LEVEL_TIMER_ID);
    f.lm.progressUpdate(70);
    EXPECT_EQ(meter.targetSize, 105);
}

// Each award adds its first argument to the score: 50 + 120 = 170. After the time is up the 40
// points are dropped, so the score shown in the game-over dialog cannot change behind it.
TEST(LevelManager, PointsCountUntilTheGameIsOver) {
    Levels f(LM::GAME_MODE_ARCADE, true);
    f.lm.newGame();
    f.lm.pointsAwarded(50, 5, 3, false);
    f.lm.pointsAwarded(120, 8, 3, true);
    EXPECT_EQ(f.game.session->scoreManager.getScore(), 170);
    EXPECT_EQ(f.scene().scoreText->text(), "170") << "Zombie Strike shows the score at once";
    f.lm.timerElapsed(LEVEL_TIMER_ID);
    f.lm.pointsAwarded(40, 4, 3, false);  // the held path released at time-up
    EXPECT_EQ(f.game.session->scoreManager.getScore(), 170);
}

TEST(LevelManager, ScorePanicCompletesOnTheAwardThatReachesTheTarget) {
    Levels f(LM::GAME_MODE_SCORE_PANIC, true);
    // The level-up is seen here by the board leaving its ready state, so the board has to be ready
    // before the points arrive.
    f.readyBoard();
    f.lm.newGame();
    // Two further levels bring the game to level 3, whose target is 1000 + 100 × 2 = 1200.
    f.lm.newLevel();
    f.lm.newLevel();
    ASSERT_EQ(f.game.session->levelNo, 3);
    EXPECT_EQ(f.game.session->scorePanicManager.getAttackScore(), 1200);
    EXPECT_EQ(f.scene().attackScoreText->text(), "1,200");
    // 23 awards of 50 make 1150, one award short; the 24th lands exactly on 1200, so reaching the
    // target is enough and passing it is not needed.
    for (int i = 0; i < 23; ++i) f.lm.pointsAwarded(50, 5, 1, false);
    EXPECT_EQ(f.game.session->scorePanicManager.getScore(), 1150);
    EXPECT_TRUE(f.game.swipeEngine->isStateReady()) << "1150 of 1200 goes on";
    f.lm.pointsAwarded(50, 5, 1, false);
    EXPECT_FALSE(f.game.swipeEngine->isStateReady()) << "the board is preparing the level-up";
}

// Level 1 asks for 20 of each kind. The test brings four kinds to their count and the fifth to 19,
// then lets the last bone arrive three times: while the board shuffles, when it is ready, and once
// more after the level is done. Only the second arrival counts.
TEST(LevelManager, BonesCountOnlyWhileTheBoardIsReadyAndCompleteTheLevelOnce) {
    Levels f(LM::GAME_MODE_GEM_COLLECTOR, true);
    f.lm.newGame();
    // itemCollected() drops its items unless the board is ready, so without this the counts below
    // would stay at zero.
    f.readyBoard();
    CollectibleItemManager& items = f.game.session->collectibleItemManager;
    for (int kind = 1; kind <= 4; ++kind) f.lm.itemCollected(kind, 20);
    f.lm.itemCollected(1, 5);  // a kind may pass its count; its slot keeps the tick
    EXPECT_EQ(items.getItemQty(1), 25);
    EXPECT_TRUE(f.scene().collectibles[1]->checkIcon->isVisible);
    f.lm.itemCollected(5, 19);  // four kinds complete, one bone missing
    EXPECT_EQ(f.scene().collectibles[5]->text->text(), "1");
    EXPECT_FALSE(f.game.session->levelCompleted);
    EXPECT_TRUE(f.game.swipeEngine->isStateReady());

    // A bone landing while the "NO MOVES!" shuffle runs is not counted.
    f.game.swipeEngine->boardEngine()->prepareShuffleBoard();
    f.lm.itemCollected(5, 1);
    EXPECT_EQ(items.getItemQty(5), 19);
    EXPECT_FALSE(f.game.session->levelCompleted);

    // Loading the board again brings back the ready state that the shuffle took away; the
    // collected counts are kept.
    f.readyBoard();
    f.lm.itemCollected(5, 1);
    EXPECT_TRUE(f.game.session->levelCompleted);
    EXPECT_FALSE(f.game.swipeEngine->isStateReady()) << "level-up asked for";
    // The level-up has already taken the board out of its ready state, so this bone is dropped and
    // the level cannot complete twice.
    f.lm.itemCollected(5, 1);  // the same destruction's next bone
    EXPECT_EQ(items.getItemQty(5), 20);
}

TEST(LevelManager, TimeAttackFillsTheBottleWithFlasksOfAnyColour) {
    Levels f(LM::GAME_MODE_TIME_ATTACK, true);
    f.lm.newGame();
    f.readyBoard();
    CollectibleItemManager& items = f.game.session->collectibleItemManager;
    // Colours are not kept apart: five times 19 flasks go to one count, 95 of the 100 needed, so
    // the text reads 95%. Five more of a single colour then fill the bottle.
    for (int colour = 1; colour <= 5; ++colour) f.lm.itemCollected(colour, 19);
    EXPECT_EQ(items.getItemQty(items.getItemAnyValue()), 95);
    EXPECT_EQ(f.scene().attackScoreText->text(), "95%");
    EXPECT_FALSE(f.game.session->levelCompleted);
    f.lm.itemCollected(2, 5);
    EXPECT_TRUE(f.game.session->levelCompleted);
    EXPECT_EQ(f.scene().attackScoreText->text(), "100%");
}

// The sound plays at once, while the dialog waits 500 ms: nothing at 480, one dialog at 520. The
// whole parameter set is compared, so a changed text or a missing retry shows up here.
TEST(LevelManager, GameOverOpensTheTimeUpDialogHalfASecondLater) {
    Levels f(LM::GAME_MODE_GEM_COLLECTOR, true);
    f.hostDialogs();
    f.lm.newGame();
    f.game.session->scoreManager.setScore(12345);
    f.lm.processGameOver();
    EXPECT_EQ(f.sounds(SFX_GAMEOVER), 1);
    f.engine.advance(480);
    EXPECT_TRUE(f.dialogs.empty());
    f.engine.advance(40);
    ASSERT_EQ(f.dialogs.size(), 1u);
    const SceneParams expected = {
        .target = ModalTarget::dialog,
        .dialog = DialogId::gameOver,
        .content = {.title = "Time Up!",
                    .text = "Sorry, you ran out of time!<br/><br/>Points scored: 12,345<br/><br/>"
                            "Would you like to play again?",
                    .canRetry = true}};
    EXPECT_EQ(f.dialogs[0], expected);
    EXPECT_TRUE(f.engine.stage().overlayIsModal());

    // The dialog's delay pauses with the game; without a host the game says so and goes on.
    Levels g(LM::GAME_MODE_ARCADE, true);
    g.lm.processGameOver();
    // Paused before the delay has run out. A full second passes without the log line, and after
    // resuming the 500 ms are still to be waited.
    g.scene().pauseGame();
    g.engine.advance(1000);
    EXPECT_FALSE(g.t.log.contains("game over: no dialog host"));
    g.scene().resumeGame();
    g.engine.advance(520);
    EXPECT_TRUE(g.t.log.contains("game over: no dialog host"));
}

// A level of each mode in progress, saved through the save file and loaded into a fresh game.
TEST(LevelManager, TheLevelBlockComesBackForEveryMode) {
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        // Declared outside the inner block, so that the directory with the save file outlives the
        // game that wrote it.
        testing::TempDir documents;
        nlohmann::json saved;
        {
            testing::TestGame t(1, {}, {}, documents.path);
            Game& game = *t.game;
            LevelManager& lm = *game.levelManager;
            lm.setGameMode(mode);
            lm.newGame();
            // newGame() starts at level 1, so six more levels make 7.
            for (int i = 0; i < 6; ++i) lm.newLevel();
            game.session->scoreManager.setScore(54321);
            game.session->levelTimer.setRemainingTime(77);
            // Every objective is filled in whatever the mode, so the checks on the saved block
            // show that only the mode's own objective is written.
            CollectibleItemManager& items = game.session->collectibleItemManager;
            for (int kind = 1; kind <= 5; ++kind) items.setItemQty(kind, kind * 3);
            items.setItemQty(items.getItemAnyValue(), 64);
            items.setSteps(41);
            game.session->scorePanicManager.setScore(900);
            SavedGame record;
            record.levelData = lm.getSaveLevelData();
            record.pointData.emplace().levelPoints = 0;
            game.GameData->saveGame(mode, record);
            // Read back through loadGame() and not taken from the record, so the block has passed
            // through the save file before it is compared.
            saved = asJson(game.GameData->loadGame(mode).value_or(SavedGame{}))["levelData"];
        }
        EXPECT_EQ(saved["level"], 7);
        EXPECT_EQ(saved["mode"], mode);
        EXPECT_EQ(saved["gameOver"], false);
        EXPECT_EQ(saved["isActiveZenMode"], false);
        EXPECT_EQ(saved.contains("collectibleItems"), mode == LM::GAME_MODE_GEM_COLLECTOR);
        EXPECT_EQ(saved.contains("collectibleAnyItems"), mode == LM::GAME_MODE_TIME_ATTACK);
        EXPECT_EQ(saved.contains("scorePanicMode"), mode == LM::GAME_MODE_SCORE_PANIC);

        // A second game with nothing in common with the first but the saved block, so each value
        // found below was restored from it.
        Levels f(mode, true);
        f.lm.loadLevelData(levelBlockOf(saved));
        EXPECT_EQ(f.game.session->levelNo, 7);
        EXPECT_TRUE(f.game.session->gameStarted);
        EXPECT_EQ(f.game.session->scoreManager.getScore(), 54321);
        EXPECT_EQ(f.timer().remainingTime, 77);
        EXPECT_TRUE(f.timer().countdownTimer == nullptr) << "stopped until the level continues";
        const CollectibleItemManager& items = f.game.session->collectibleItemManager;
        if (mode == LM::GAME_MODE_GEM_COLLECTOR) {
            EXPECT_EQ(items.getItemQty(2), 6);
            // The requirement is not read from the items saved but follows from the level: 20 +
            // 1.5 × 6 = 29 bones at level 7, of which 6 were collected.
            EXPECT_EQ(items.getRemainedItem(2), 29 - 6);
            EXPECT_EQ(items.getSteps(), 41);
            EXPECT_EQ(f.scene().collectibles[2]->text->text(), "23");
        } else if (mode == LM::GAME_MODE_TIME_ATTACK) {
            EXPECT_EQ(items.getItemQty(items.getItemAnyValue()), 64);
            EXPECT_EQ(f.scene().attackScoreText->text(), "64%");
        } else if (mode == LM::GAME_MODE_SCORE_PANIC) {
            EXPECT_EQ(f.game.session->scorePanicManager.getScore(), 900);
            // Level 7 has a target of 1000 + 100 × 6 = 1600; the HUD shows what is left of it,
            // 1600 - 900 = 700.
            EXPECT_EQ(f.game.session->scorePanicManager.getAttackScore(), 1600);
            EXPECT_EQ(f.scene().attackScoreText->text(), "700");
        }
        // Continuing puts the restored time back on the running clock.
        f.lm.continueLevel();
        EXPECT_EQ(f.timer().remainingTime, 77);
        f.engine.advance(1010);
        EXPECT_EQ(f.timer().remainingTime, 76);
        EXPECT_EQ(f.scene().levelText->text(), "LV: 7");
    }
}

// Loads three kinds of block into a running game: one marked as finished, one lacking optional
// fields, and some whose level or score cannot be used.
TEST(LevelManager, ALevelBlockWithFieldsMissingFallsBackAsTheRulesSay) {
    Levels f(LM::GAME_MODE_GEM_COLLECTOR, true);
    f.lm.newGame();
    f.game.session->scoreManager.setScore(300);

    // A finished game restores only its level.
    f.lm.loadLevelData(
        levelBlockOf({{"gameOver", true}, {"level", 9}, {"score", 5000}, {"remainingTime", 3}}));
    // The level is taken over, but score and time stay as newGame() and setScore() left them, and
    // the saved gameOver flag does not end the running game.
    EXPECT_EQ(f.game.session->levelNo, 9);
    EXPECT_FALSE(f.game.session->gameOver);
    EXPECT_EQ(f.game.session->scoreManager.getScore(), 300);
    EXPECT_EQ(f.timer().remainingTime, 120);
    EXPECT_EQ(f.scene().levelText->text(), "LV: 9");

    // No remaining time: the level's full time; no steps: 100.
    f.lm.loadLevelData(
        levelBlockOf({{"level", 3}, {"score", 800}, {"collectibleItems", {{"item1Qty", 4}}}}));
    // Level 3 has 120 + 10 × 2 = 140 seconds. A kind missing from the block, like the second one,
    // comes back as 0.
    EXPECT_EQ(f.timer().remainingTime, 140);
    EXPECT_EQ(f.game.session->collectibleItemManager.getSteps(), 100);
    EXPECT_EQ(f.game.session->collectibleItemManager.getItemQty(1), 4);
    EXPECT_EQ(f.game.session->collectibleItemManager.getItemQty(2), 0);
    f.lm.continueLevel();
    EXPECT_EQ(f.timer().remainingTime, 140);

    struct Case {
        nlohmann::json block;
        const char* logged;
        int level;
    };
    // A null block, a level given as text and a level too large for an int are treated alike: the
    // game falls back to level 1. With a usable level and an unusable score the level is kept, so
    // the last row stays at 2.
    for (const Case& c : {Case{nlohmann::json(), "holds no level", 1},
                          Case{{{"level", "7"}, {"score", 1}}, "holds no level", 1},
                          Case{{{"level", 1e12}, {"score", 1}}, "holds no level", 1},
                          Case{{{"level", 2}, {"score", "lots"}}, "holds no score", 2}}) {
        SCOPED_TRACE(c.block.dump());
        f.lm.loadLevelData(levelBlockOf(c.block));
        EXPECT_TRUE(f.t.log.contains(c.logged));
        EXPECT_EQ(f.game.session->levelNo, c.level);
    }
}

}  // namespace
}  // namespace grimtrail
