// The game scene on the display tree: its layout, the HUD operations of each mode, the
// collecting flights, the freeze effect, announcements, the shake, pause, the touch routing and
// what its creation and destruction leave behind.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "board/board-fixture.h"
#include "board/swipe-engine.h"
#include "board/swipe-utils.h"
#include "game/app.h"
#include "game/config.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "persistence/game-save.h"
#include "platform/bitmap-font.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "platform/widgets.h"
#include "presentation/background-manager.h"
#include "presentation/color-manager.h"
#include "presentation/effect-generator.h"
#include "presentation/game-scene.h"
#include "presentation/swipe-audio.h"
#include "rules/collectible-item-manager.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/progress-meter.h"
#include "rules/score-manager.h"
#include "rules/score-panic-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/tutorial.h"
#include "support/tables-json.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

// Opens the real game scene on a virtual clock and compares the display tree, the sound history
// and the game's managers with expected figures. Each test builds its own SceneFixture, so nothing
// carries over between tests: open() shows the scene and hands back game.gameBoard, the test calls
// scene methods or sends events, and engine.advance() moves time so that flights, fades and timers
// run. Tests that need a playable board call readyBoard() after open(), because the controller
// gets its board engine from the scene. Plain is an empty scene that serves as both the menu and
// the pause dialog.
struct Plain : Scene {};

// A game on the virtual clock with the game scene of one mode shown (the menu's fade is left
// out unless asked for).
struct SceneFixture {
    // Declared before the two references because members initialise in declaration order, and both
    // references are bound to objects reached through t.
    testing::TestGame t;
    Game& game;
    Engine& engine;
    // Counts how often the stage built the modal scene, which is how a test sees that a pause
    // dialog really opened. It stays 0 until registerDialogHost() has been called.
    int dialogs = 0;

    explicit SceneFixture(DeviceConfig device = {}, ContentArea content = {})
        : t(1, device, content), game(*t.game), engine(*t.engine) {
        game.swipeAudio->init();
        game.effectGenerator->init();
        // The factories run later, when the stage needs the scene. This one captures the fixture's
        // address, so a fixture has to stay where it was constructed for as long as its stage can
        // build scenes.
        engine.stage().registerScene(GameScene::kName,
                                     [this] { return std::make_unique<GameScene>(game); });
        engine.stage().registerScene("scripts.menu", [] { return std::make_unique<Plain>(); });
    }
    // Returns the scene through game.gameBoard, which must therefore be set by the time
    // gotoScene() returns, even while a fade is still running. The effect is set for a positive
    // fadeMs; the default 0 leaves the options without one. The reference is good until the scene
    // is removed.
    GameScene& open(int mode, bool resume = false, double fadeMs = 0) {
        SceneOptions o;
        o.params = {.mode = mode, .continueGame = resume};
        if (fadeMs > 0) o.effect = SceneEffect::fade, o.time = fadeMs;
        engine.stage().gotoScene(GameScene::kName, o);
        return *game.gameBoard;
    }
    // Switches to the menu first and then removes the scene it came from, so the stage has another
    // scene to show while the game scene is destroyed. The short advance lets a frame run
    // afterwards. References returned by open() must not be used after this call.
    void leave() {
        engine.stage().gotoScene("scripts.menu");
        engine.stage().removeScene(GameScene::kName);
        engine.advance(20);
    }
    // A settled board in the scene's layers, so that the controller reports it ready.
    void readyBoard() {
        // The board is built from rows that hold no move, and 600 ms are given for it to settle
        // before readiness is checked. ASSERT macros return from the function they stand in, which
        // is why this helper is void, and a failure ends the helper rather than the test that
        // called it.
        ASSERT_TRUE(game.swipeEngine->boardEngine()->loadGame(
            testing::asBoard(testing::boardJson(testing::kNoMoveRows)), false));
        engine.advance(600);
        ASSERT_TRUE(game.swipeEngine->isStateReady());
    }
    // Left out of the constructor on purpose of the tests: one of them needs showPause() to find
    // no modal scene registered. A test that expects a dialog must call this before pausing.
    void registerDialogHost() {
        engine.stage().registerScene(App::MODAL_SCENE, [this] {
            ++dialogs;
            return std::make_unique<Plain>();
        });
    }
    // Compares the file name without directory and extension. The history is not reset between
    // calls, so the result is a running total for the fixture: a test expects 1 and later 2, not 1
    // twice. The cast to a reference throws if the engine runs on another audio backend.
    int sounds(const std::string& file) {
        int n = 0;
        for (const auto& p : dynamic_cast<NullAudio&>(engine.audio()).history())
            n += std::filesystem::path(p.path).stem() == file;
        return n;
    }
    // Looks at the direct children of the group and does not descend, so an object nested one
    // level deeper is not counted. Each comparison adds 0 or 1.
    static int named(const GroupObject& g, const std::string& name) {
        int n = 0;
        for (const auto& c : g.children()) n += c->name == name;
        return n;
    }
    double W() const { return engine.content().viewableContentWidth(); }
    double H() const { return engine.content().viewableContentHeight(); }
};

// Takes x as the middle of the object's box. With x 100, width 40 and xScale 0.5 the right end is
// 110 and the left end 90. A mirrored object, whose xScale is negative, would get its two ends
// swapped.
double rightEnd(const DisplayObject& o) {
    return o.x + o.width() * o.xScale / 2;
}
double leftEnd(const DisplayObject& o) {
    return o.x - o.width() * o.xScale / 2;
}

// The expected positions are in the scene's centred coordinates, where the left and top edges of
// the screen are -W/2 and -H/2. The button's right edge and its top edge each keep 10 units from
// the screen's border, the latter with the height enlarged by 1.2.
TEST(GameScene, ScoreHasThousandsSeparatorsAndEndsFortyUnitsLeftOfThePauseButton) {
    SceneFixture f;
    GameScene& s = f.open(LevelManager::GAME_MODE_SCORE_PANIC);
    ASSERT_NE(s.pauseBtn, nullptr);
    const double pauseLeft = leftEnd(*s.pauseBtn);
    EXPECT_NEAR(rightEnd(*s.pauseBtn), f.W() / 2 - 10, 1e-9);
    EXPECT_NEAR(s.pauseBtn->y - s.pauseBtn->height() * 1.2 / 2, -f.H() / 2 + 10, 1e-9);
    EXPECT_EQ(s.scoreText->text(), "0");
    EXPECT_NEAR(rightEnd(*s.scoreText), pauseLeft - 40, 1e-9);

    struct Case {
        int score;
        const char* shown;
    };
    // The order of the cases matters: -1 expects the text of the case before it, which shows that
    // a negative score is ignored. The closing 0 shows that a real zero is still accepted after
    // that, and that the text follows the number down again while its right end stays put.
    for (const Case& c : {Case{999, "999"}, Case{1000, "1,000"}, Case{123456, "123,456"},
                          Case{1000000, "1,000,000"}, Case{-1, "1,000,000"}, Case{0, "0"}}) {
        s.showScore(c.score);
        EXPECT_EQ(s.scoreText->text(), c.shown) << c.score;
        EXPECT_NEAR(rightEnd(*s.scoreText), pauseLeft - 40, 1e-9) << c.score;
        EXPECT_NEAR(s.scoreText->y, s.clockCenter.y - 15, 1e-9);
    }
}

// On every screen the level's last glyph and the score's first keep a few units apart, up to
// a seven-digit score and a three-digit level, while both keep their anchors.
// The HUD shows what the rules report only while the scene is the game's own: a scene on its
// way out while the next one is made must not write over the new one's figures, nor the old.
TEST(GameScene, TheHudHearsTheRulesOnlyWhileItIsTheGamesScene) {
    SceneFixture f;
    GameScene& s = f.open(LevelManager::GAME_MODE_ARCADE);
    f.game.gameEvents.send(ScoreChanged{1234});
    f.game.gameEvents.send(LevelNumberChanged{7});
    EXPECT_EQ(s.scoreText->text(), "1,234");
    EXPECT_EQ(s.levelText->text(), "LV: 7");
    ASSERT_NE(s.attackScoreText, nullptr);
    // The text is remembered rather than spelled out, so the later check means that the tile event
    // changed nothing, whatever number the opened board put there.
    const std::string tiles = s.attackScoreText->text();
    // Clearing the pointer imitates the moment when this scene still exists but is no longer the
    // game's own. The scene object itself is untouched, so its texts can still be read.
    f.game.gameBoard = nullptr;
    f.game.gameEvents.send(ScoreChanged{99});
    f.game.boardEvents.send(ArcadeTilesChanged{0});
    EXPECT_EQ(s.scoreText->text(), "1,234");
    EXPECT_EQ(s.attackScoreText->text(), tiles);
    // Putting the pointer back makes the next event arrive, which proves that the silence before
    // came from the pointer and not from a lost subscription.
    f.game.gameBoard = &s;
    f.game.gameEvents.send(ScoreChanged{5});
    EXPECT_EQ(s.scoreText->text(), "5");
}

// The gap is measured between drawn glyphs, while the anchors are measured on the text boxes. Both
// are checked for each combination of level and score, since either text could be the one that
// grows into the other.
TEST(GameScene, LevelAndScoreNeverRunTogetherOnAnyPreset) {
    for (const DevicePreset& preset : devicePresets()) {
        SCOPED_TRACE(preset.name);
        SceneFixture f(preset.config,
                       makeContentArea(preset.config, preset.pixelWidth, preset.pixelHeight));
        GameScene& s = f.open(LevelManager::GAME_MODE_ARCADE);
        ASSERT_NE(s.pauseBtn, nullptr);
        const double scoreRight = leftEnd(*s.pauseBtn) - 40;
        const double bezelRight = s.clockCenter.x + s.clockBezelWidth / 2;
        for (int level : {1, 25, 100}) {
            // The scores run from small to large and start again for each level. The 0 after
            // 9'999'999 must therefore have scale 1 again, so shrinking made for a long number has
            // to be undone for a short one.
            for (int score : {0, 9'999, 84'140, 999'999, 9'999'999}) {
                s.showScore(score);
                s.showLevel(level);
                const BitmapTextObject& lv = *s.levelText;
                const BitmapTextObject& sc = *s.scoreText;
                // The level is aligned to the left end of its box and the score to the right end,
                // so the ink is counted from those ends. A box from 0 to 200 with 80 units of text
                // at scale 1 has its last glyph end at 80, not at 200.
                const double levelInkRight = leftEnd(lv) + lv.textWidth() * lv.xScale;
                const double scoreInkLeft = rightEnd(sc) - sc.textWidth() * sc.xScale;
                EXPECT_GE(scoreInkLeft - levelInkRight, 5)
                    << "level " << level << " score " << score;
                EXPECT_NEAR(rightEnd(sc), scoreRight, 1e-9) << score;
                EXPECT_NEAR(leftEnd(lv), bezelRight + 5, 1e-9) << level;
                // The score shrinks only as far as it must: small numbers keep their size.
                if (score == 0) {
                    EXPECT_EQ(sc.xScale, 1);
                }
            }
        }
    }
}

TEST(GameScene, LevelTextStartsFiveUnitsRightOfTheClockBezel) {
    SceneFixture f;
    GameScene& s = f.open(LevelManager::GAME_MODE_ARCADE);
    ASSERT_GT(s.clockBezelWidth, 0);
    EXPECT_NEAR(s.clockCenter.x - s.clockBezelWidth / 2, -f.W() / 2 + 10, 1e-9);
    EXPECT_NEAR(s.clockCenter.y - s.clockBezelHeight / 2, -f.H() / 2 + 10, 1e-9);
    EXPECT_EQ(s.levelText->text(), "LV: 1");
    const double bezelRight = s.clockCenter.x + s.clockBezelWidth / 2;
    // Longer numbers must grow to the right and leave the left end where it was. 1234 is shown as
    // "LV: 1234", without the separator that the score would get.
    for (int level : {1, 12, 1234}) {
        s.showLevel(level);
        EXPECT_EQ(s.levelText->text(), "LV: " + std::to_string(level));
        EXPECT_NEAR(leftEnd(*s.levelText), bezelRight + 5, 1e-9) << level;
    }
}

// The presets cover both layouts: from an aspect ratio of 1.6 the walls have a fixed stretch of
// 1.5 and the pumpkins stand on the floor, below it the walls are stretched to fit and the
// pumpkins sit on top of them.
TEST(GameScene, PumpkinsStandOnTheFloorOfTallScreensAndOnTheWallsElsewhere) {
    for (const char* name : {"desktop", "iphone-4", "ipad"}) {
        SCOPED_TRACE(name);
        const auto preset = findDevicePreset(name);
        ASSERT_TRUE(preset);
        SceneFixture f(preset->config,
                       makeContentArea(preset->config, preset->pixelWidth, preset->pixelHeight));
        GameScene& s = f.open(LevelManager::GAME_MODE_ARCADE);
        const SwipeConstants& k = f.game.constants;
        // Half a cell left of the margin is the outer edge of the first column, and another half
        // wall further is the wall's centre. The wall therefore touches the board's edge, and the
        // right wall stands at the same distance on the other side.
        const double wallX = k.BOARD_LEFT_MARGIN - k.BOARD_CELL_WIDTH / 2 - s.leftWall->width() / 2;
        EXPECT_DOUBLE_EQ(s.leftWall->x, wallX);
        EXPECT_DOUBLE_EQ(s.rightWall->x, -wallX);
        EXPECT_EQ(s.leftWall->xScale, -1) << "mirrored";
        const bool tall = preset->config.aspectRatio >= 1.6;
        // The top of an unstretched wall centred at y 72. Short screens keep this top, so
        // stretching has to move the centre as well.
        const double wallTop = 72 - s.leftWall->height() / 2;
        if (tall) {
            EXPECT_EQ(s.leftWall->yScale, 1.5);
        } else {
            // Short screens stretch the walls down to their bottom edge, under fixed tops.
            EXPECT_GE(s.leftWall->yScale, 1);
            // Top and bottom are both fixed, which determines scale and centre. A 400-unit wall,
            // for instance, has its top at -128; if the screen's bottom is at 320, it must cover
            // 448 units, giving scale 1.12 and centre 96.
            EXPECT_DOUBLE_EQ(s.leftWall->y - s.leftWall->height() * s.leftWall->yScale / 2,
                             wallTop);
            EXPECT_DOUBLE_EQ(s.leftWall->y + s.leftWall->height() * s.leftWall->yScale / 2,
                             f.H() / 2);
        }
        if (tall) {
            // On tall screens the pumpkins move 50 units from the wall's centre towards the middle
            // of the screen, and their lower edge is on the screen's bottom.
            EXPECT_DOUBLE_EQ(s.leftPumpkin->x, wallX + 50);
            EXPECT_DOUBLE_EQ(s.rightPumpkin->x, -wallX - 50);
            EXPECT_DOUBLE_EQ(s.leftPumpkin->y + s.leftPumpkin->height() / 2, f.H() / 2);
        } else {
            EXPECT_DOUBLE_EQ(s.leftPumpkin->x, wallX);
            // Solved for the pumpkin's lower edge this is wallTop + 40, so it overlaps the wall by
            // 40 units instead of balancing on its rim.
            EXPECT_DOUBLE_EQ(s.leftPumpkin->y, wallTop - s.leftPumpkin->height() / 2 + 40);
        }
        // The fires burn 2 units above their pumpkins, and each side's fire is the closest one.
        EXPECT_DOUBLE_EQ(s.leftFireEffect->y, s.leftPumpkin->y - 2);
        // The side is chosen by the sign of x, and 0 itself belongs to the right. The returned
        // position is checked for x alone.
        const Point left = s.getClosestPumpkinPos(-1, 0), right = s.getClosestPumpkinPos(0, 0);
        EXPECT_DOUBLE_EQ(left.x, s.leftPumpkin->x);
        EXPECT_DOUBLE_EQ(right.x, s.rightPumpkin->x);
        EXPECT_DOUBLE_EQ(s.spider->x + s.spider->width() / 2, f.W() / 2);
        EXPECT_DOUBLE_EQ(s.spider->y - s.spider->height() / 2, -f.H() / 2);
    }
}

// Every cell's tile lies wholly on the screen of every preset, with a little room under the
// lowest row (the standard board ended on the very edge of a 4:3 tablet), and the walls reach
// down as far as the board does.
TEST(GameScene, TheBoardFitsTheScreenOfEveryPreset) {
    for (const DevicePreset& preset : devicePresets()) {
        SCOPED_TRACE(preset.name);
        SceneFixture f(preset.config,
                       makeContentArea(preset.config, preset.pixelWidth, preset.pixelHeight));
        GameScene& s = f.open(LevelManager::GAME_MODE_ARCADE);
        f.readyBoard();
        // The bounds below are in content coordinates, whose origin is a corner of the content
        // area and not its centre. The visible part can be larger than that area: with a content
        // width of 320 and a visible width of 360, left is -20 and the right limit 340.
        const ContentArea& area = f.engine.content();
        // The visible part of the content area, in content coordinates.
        const double left = (area.contentWidth - f.W()) / 2, top = (area.contentHeight - f.H()) / 2;
        // y grows downwards, so the lowest edge is the greatest value. The start value lies far
        // above the screen so that the first tile replaces it.
        double lowest = -1e9;
        for (int row = 0; row < BOARD_ROWS; ++row) {
            for (int col = 0; col < BOARD_COLS; ++col) {
                const auto& cell = f.game.swipeEngine->boardEngine()->board[row][col];
                ASSERT_TRUE(cell && cell->bg) << row << "," << col;
                const Rect b = cell->bg->contentBounds();
                ASSERT_GT(b.w, 0);
                EXPECT_GE(b.x, left) << row << "," << col;
                EXPECT_LE(b.x + b.w, left + f.W()) << row << "," << col;
                EXPECT_GE(b.y, top) << row << "," << col;
                EXPECT_LE(b.y + b.h, top + f.H() - BOARD_BOTTOM_CLEARANCE) << row << "," << col;
                lowest = std::max(lowest, b.y + b.h);
            }
        }
        // Compared with the lowest edge found in the loop rather than with a constant, so the
        // check follows the board when its layout changes.
        const Rect wall = s.leftWall->contentBounds();
        EXPECT_GE(wall.y + wall.h, lowest) << "the wall ends above the board";
    }
}

// A game opened without the menu (`--mode`, `--autoplay`) still gets the day's colours: the HUD
// texts, the clock's sector and the board's tiles are tinted, each HUD text with its ring. A
// set the menu picked is kept.
TEST(GameScene, AGameOpenedWithoutTheMenuIsTintedWithTheDaysColours) {
    for (bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "after the menu" : "straight from the command line");
        SceneFixture f;
        ColorManager& colours = *f.game.colorManager;
        Color picked{};
        if (fromMenu) {
            // This stands for what the menu does before a game. It has to come before open(),
            // since the point is that the scene finds a colour set already there and does not pick
            // a new one.
            colours.init();
            picked = colours.globalColor;
        }
        GameScene& s = f.open(LevelManager::GAME_MODE_ARCADE);
        f.readyBoard();
        ASSERT_TRUE(colours.hasColorSet());
        if (fromMenu) {
            EXPECT_EQ(colours.globalColor.r, picked.r);
        }
        const Color white{1, 1, 1, 1};
        const auto isWhite = [&](const Color& c) {
            return c.r == white.r && c.g == white.g && c.b == white.b;
        };
        // White is the neutral tint that leaves an image as it was drawn, so a white global colour
        // would mean that nothing was tinted.
        EXPECT_FALSE(isWhite(colours.globalColor));
        for (const auto* text : {s.scoreText.get(), s.levelText.get(), s.modeTitle.get()}) {
            EXPECT_FALSE(isWhite(text->tint)) << text->text();
            EXPECT_GT(text->outlineColor.a, 0) << text->text();
            EXPECT_GT(text->outlineWidth, 0) << text->text();
        }
        // The score takes the first text colour and the level the second. Comparing single
        // channels is enough to tell where the tint was taken from.
        EXPECT_EQ(s.scoreText->tint.r, colours.globalText1Color.r);
        EXPECT_EQ(s.levelText->tint.r, colours.globalText2Color.r);
        const auto& cell = f.game.swipeEngine->boardEngine()->board[3][3];
        ASSERT_TRUE(cell && cell->bg);
        EXPECT_EQ(cell->bg->tint.r, colours.globalColor.r);
        EXPECT_EQ(cell->bg->tint.b, colours.globalColor.b);
    }
}

// Mode 9 is no known mode: it falls back to the "Time Attack" title, but its objective number
// stays in the middle, since the shift by 35 belongs to mode 3 itself.
TEST(GameScene, EachModeGetsItsTitleAndObjectiveDisplay) {
    struct Case {
        int mode;
        const char* title;
        double attackX;
    };
    for (const Case& c :
         {Case{0, "Zombie Strike", 0}, Case{1, "Bone Collector", 0}, Case{2, "Score Panic", 0},
          Case{3, "Time Attack", 35}, Case{9, "Time Attack", 0}}) {
        SceneFixture f;
        GameScene& s = f.open(c.mode);
        const double r = f.game.constants.BOARD_UI_SCALE_RATIO;
        EXPECT_EQ(f.game.levelManager->getGameMode(), c.mode) << "the scene sets its mode";
        // The argument is ignored in favour of the mode the scene was opened with. If it counted,
        // each case would show the title of mode 0.
        s.setGameMode(0);  // the scene's own mode decides
        EXPECT_EQ(s.modeTitle->text(), c.title);
        EXPECT_DOUBLE_EQ(s.modeTitle->y, -f.H() / 2 + 55 * r);
        s.createAttackScore(c.mode);
        EXPECT_EQ(s.attackScoreText->text(), "0");
        EXPECT_EQ(s.attackScoreText->x, c.attackX);
        // In mode 3, the one with the shifted number, the distance from the top is a plain 125
        // units. The other modes multiply it by the board's scale ratio.
        EXPECT_DOUBLE_EQ(s.attackScoreText->y, -f.H() / 2 + (c.attackX > 0 ? 125 : 125 * r));
    }
}

// The counter tells how many tiles are left while the meter shows how many are gone, so the two
// run in opposite directions: 49 left is an empty meter and 0 left a full one.
TEST(GameScene, TileCounterFillsTheMeterAsGreyTilesGo) {
    SceneFixture f;
    GameScene& s = f.open(LevelManager::GAME_MODE_ARCADE);
    s.createAttackScore(LevelManager::GAME_MODE_ARCADE);
    s.updateArcadeTileCounter(49);
    EXPECT_EQ(s.attackScoreText->text(), "49");
    s.updateArcadeTileCounter(0);
    EXPECT_EQ(s.attackScoreText->text(), "0");
    s.updateAttackScore(12345);
    EXPECT_EQ(s.attackScoreText->text(), "12,345");
    // The meter belongs to the game and holds its layer weakly, so lock() yields the layer while
    // the scene keeps it alive. It must be this scene's board layer.
    EXPECT_EQ(f.game.progressMeter->group.lock(), s.boardGroup);
    s.updateArcadeTileCounter(49);
    EXPECT_EQ(f.game.progressMeter->targetSize, 0) << "49 tiles left: an empty meter";
    s.updateArcadeTileCounter(0);
    EXPECT_EQ(f.game.progressMeter->targetSize, ProgressMeter::MAX_SIZE) << "none left: full";
}

TEST(GameScene, ASlotShowsItsTickAndSoundsOncePerCompletedCollection) {
    SceneFixture f;
    f.game.levelManager->setGameMode(LevelManager::GAME_MODE_GEM_COLLECTOR);
    GameScene& s = f.open(LevelManager::GAME_MODE_GEM_COLLECTOR);
    s.createCollectibleItemSlots(false);
    s.createCollectibleItemSlots(false);  // made once
    int slots = 0;
    // rfind() with position 0 can match at the start only, which makes it a prefix test. Five
    // matches after two calls mean that the second call added no slots.
    for (const auto& c : s.boardGroup->children()) slots += c->name.rfind("collectible-", 0) == 0;
    EXPECT_EQ(slots, 5);
    const double r = f.game.constants.BOARD_UI_SCALE_RATIO;
    for (int i = 1; i <= 5; ++i) {
        const auto& slot = *s.collectibles[static_cast<size_t>(i)];
        // Slots are numbered from 1, so their centres run from -120 to 120 in steps of 60 and the
        // third one is in the middle.
        EXPECT_EQ(slot.group->x, -180 + 60 * i);
        EXPECT_DOUBLE_EQ(slot.group->y, -f.H() / 2 + 94 * r);
        EXPECT_EQ(slot.text->text(), "20") << "the first level's count, set as the scene opened";
        EXPECT_FALSE(slot.checkIcon->isVisible);
    }
    EXPECT_EQ(s.collectibles[2]->icon->name, "bone-blue");

    auto& slot = *s.collectibles[2];
    s.updateCollectibleItemsCount(2, 3);
    EXPECT_EQ(slot.text->text(), "3");
    // The wobble is caught in motion at 50 ms and must be over at 350 ms, with the rotation back
    // at exactly 0.
    f.engine.advance(50);
    EXPECT_GT(slot.icon->rotation, 0) << "wobbles";
    f.engine.advance(300);
    EXPECT_EQ(slot.icon->rotation, 0);

    // The first 0 completes the slot. The second 0 and the -2 find it already complete and must
    // not sound again, and a negative remainder is shown like 0, with the tick and no number.
    for (int remaining : {0, 0, -2}) s.updateCollectibleItemsCount(2, remaining);
    EXPECT_TRUE(slot.checkIcon->isVisible);
    EXPECT_EQ(slot.text->text(), "");
    EXPECT_EQ(f.sounds(SFX_COLLECT_DONE), 1);

    // A count above 0 opens the slot again: the tick goes, the number returns, and the next
    // completion is entitled to its own sound.
    s.updateCollectibleItemsCount(2, 4);
    EXPECT_FALSE(slot.checkIcon->isVisible);
    EXPECT_EQ(slot.text->text(), "4");
    s.updateCollectibleItemsCount(2, 0);
    EXPECT_EQ(f.sounds(SFX_COLLECT_DONE), 2);
    // Slots 1 to 5 exist, so 0 and 6 are the nearest numbers outside. Such a call must be ignored
    // without a sound.
    s.updateCollectibleItemsCount(0, 0);  // no such slot
    s.updateCollectibleItemsCount(6, 0);
    EXPECT_EQ(f.sounds(SFX_COLLECT_DONE), 2);
}

// The cases fit tenths rounded up, held between 2 and 9 while the progress is from 1 to 99: 21
// gives 3, 5 is lifted to 2 and 99 is held at 9. The first bottle is kept for no progress and the
// tenth for completion, so neither appears early, and values outside 0 to 100 are treated as the
// nearer end.
TEST(GameScene, TheBottleShownFollowsTheProgress) {
    struct Case {
        int percent, bottle;
    };
    for (const Case& c :
         {Case{-5, 1}, Case{0, 1}, Case{1, 2}, Case{5, 2}, Case{20, 2}, Case{21, 3}, Case{80, 8},
          Case{81, 9}, Case{95, 9}, Case{99, 9}, Case{100, 10}, Case{130, 10}})
        EXPECT_EQ(GameScene::bottleForProgress(c.percent), c.bottle) << c.percent;

    SceneFixture f;
    GameScene& s = f.open(LevelManager::GAME_MODE_TIME_ATTACK);
    s.createAttackScore(LevelManager::GAME_MODE_TIME_ATTACK);
    s.createCollectibleItemSlots(true);
    s.createCollectibleItemSlots(true);  // made afresh, never twice
    EXPECT_EQ(SceneFixture::named(*s.boardGroup, "collectibleMeter"), 1);
    ASSERT_EQ(s.bottles.size(), 10u);
    EXPECT_EQ(s.collectibleMeter->x, -30);
    EXPECT_DOUBLE_EQ(s.collectibleMeter->y, -f.H() / 2 + 120);
    EXPECT_EQ(s.collectibleMeter->xScale, 1) << "a tall screen keeps the bottle's size";
    // The argument is a remaining quantity and not the percentage shown. With nothing collected
    // the text reads "0%" although 0 is passed in.
    s.updateCollectibleItemAnyQty(0);  // the manager reports 0 %
    int visible = 0;
    for (const auto& b : s.bottles) visible += b->isVisible;
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(s.bottles[0]->isVisible);
    EXPECT_EQ(s.attackScoreText->text(), "0%");
    // The percentage comes from the manager: 37 of 100 flasks make bottle 4.
    f.game.session->collectibleItemManager.setRequiredItemQty(8, 100);
    f.game.session->collectibleItemManager.collectedItem(8, 37);
    // 63 is what remains of 100 after 37. The percentage 37 rounds up to the fourth tenth, and the
    // list counts from 0, so bottle 4 is bottles[3].
    s.updateCollectibleItemAnyQty(63);
    EXPECT_TRUE(s.bottles[3]->isVisible);
    EXPECT_FALSE(s.bottles[0]->isVisible);
    EXPECT_EQ(s.attackScoreText->text(), "37%");
}

// The level manager counts a destroyed piece once its flight ends; the scene shows the flight.
TEST(GameScene, AFlareFliesToItsSlotAndCountsTheItemsOnArrival) {
    SceneFixture f;
    GameScene& s = f.open(LevelManager::GAME_MODE_GEM_COLLECTOR);
    s.createCollectibleItemSlots(false);
    f.readyBoard();
    CollectibleItemManager& items = f.game.session->collectibleItemManager;
    // The quantities are set here so that the slot's figure after the landing is known: 20 wanted
    // less the 2 collected is 18.
    for (int kind = 1; kind <= 5; ++kind) items.setRequiredItemQty(kind, 20);
    f.game.session->scoreManager.setScore(1234);
    f.game.levelManager->pieceColorDestroyed(3, 2, {10, 20}, true);
    EXPECT_EQ(f.game.levelManager->pendingCollectionCount(), 1u);
    ASSERT_EQ(SceneFixture::named(*s.effectsGroup, "piece-collect"), 1);
    // New effects are appended, so the last child is the flare just launched. Its tint comes from
    // a table counted from 0, where kind 3 has index 2.
    const auto flare = s.effectsGroup->children().back();
    EXPECT_EQ(flare->x, 10);
    EXPECT_DOUBLE_EQ(flare->tint.g, PIECE_TINT[2].g);
    // The two advances enclose the landing: nothing is counted at 480 ms, and the items are there
    // at 520 ms. The margins leave room for the length of a frame.
    f.engine.advance(480);
    EXPECT_EQ(items.getItemQty(3), 0);
    f.engine.advance(40);
    EXPECT_EQ(items.getItemQty(3), 2) << "counted on arrival";
    EXPECT_EQ(f.game.levelManager->pendingCollectionCount(), 0u);
    EXPECT_EQ(s.collectibles[3]->text->text(), "18");
    EXPECT_DOUBLE_EQ(flare->x, s.collectibles[3]->group->x);
    EXPECT_DOUBLE_EQ(flare->y, s.collectibles[3]->group->y - 10);
    EXPECT_EQ(s.scoreText->text(), "1,234") << "the arrival shows the score";
    f.engine.advance(520);
    EXPECT_EQ(SceneFixture::named(*s.effectsGroup, "piece-collect"), 0);
}

// The flight keeps the game's clock: a pause holds the flare and the count with it, and leaving
// the game (which cancels the game's transitions) drops both.
TEST(GameScene, APauseHoldsACollectionInFlightAndLeavingDropsIt) {
    SceneFixture f;
    GameScene& s = f.open(LevelManager::GAME_MODE_TIME_ATTACK);
    s.createCollectibleItemSlots(true);
    f.readyBoard();
    CollectibleItemManager& items = f.game.session->collectibleItemManager;
    const int any = items.getItemAnyValue();
    items.setRequiredItemQty(any, 20);
    f.game.levelManager->pieceColorDestroyed(2, 1, {10, 20}, true);
    // Of the flight, 300 ms pass before the pause and 180 ms after it, 480 ms in all, which is
    // still short of the landing. Another 40 ms bring it to 520. The 2000 ms spent paused must not
    // count, or the item would have landed long before.
    f.engine.advance(300);
    s.pauseGame();
    f.engine.advance(2000);
    EXPECT_EQ(items.getItemQty(any), 0) << "paused in flight";
    s.resumeGame();
    f.engine.advance(180);
    EXPECT_EQ(items.getItemQty(any), 0);
    f.engine.advance(40);
    EXPECT_EQ(items.getItemQty(any), 1) << "lands after the time that was left";

    f.game.levelManager->pieceColorDestroyed(2, 1, {10, 20}, true);
    // The second flight is cancelled before any time passes. The quantity must stay at 1 and the
    // list of pending collections must be empty, so a cancelled flight neither counts late nor
    // remains waiting.
    f.game.engine.transitions().cancelAll();
    f.engine.advance(1000);
    EXPECT_EQ(items.getItemQty(any), 1);
    EXPECT_EQ(f.game.levelManager->pendingCollectionCount(), 0u);
}

TEST(GameScene, InScorePanicAnArrivalShowsTheScoreStillToMakeAndFlashesTheMeter) {
    SceneFixture f;
    GameScene& s = f.open(LevelManager::GAME_MODE_SCORE_PANIC);
    s.createAttackScore(LevelManager::GAME_MODE_SCORE_PANIC);
    s.showProgressMeter(true);
    // A figure that differs from the expected result is shown first, so the later change can come
    // from nothing but the arrival.
    s.updateAttackScore(500);
    f.readyBoard();
    f.game.session->scorePanicManager.setAttackScoreForLevel(3);  // 1,200
    // The level asks for 1,200 points and 450 are made, so the arrival has to show 1,200 - 450 =
    // 750.
    f.game.session->scorePanicManager.setScore(450);
    f.game.levelManager->pieceColorDestroyed(4, 1, {0, 0}, true);
    f.engine.advance(480);
    EXPECT_EQ(s.attackScoreText->text(), "500");
    f.engine.advance(40);
    EXPECT_EQ(f.game.session->collectibleItemManager.getItemQty(4), 0) << "points are no items";
    EXPECT_EQ(s.attackScoreText->text(), "750");
    EXPECT_TRUE(f.game.progressMeter->flashedMeter) << "the arrival flashes the meter";
}

TEST(GameScene, FreezingTwiceShowsOneFreezeAndThawingAnUnfrozenTimerDoesNothing) {
    SceneFixture f;
    GameScene& s = f.open(LevelManager::GAME_MODE_ARCADE);
    s.freezeLevelTimer();
    f.game.session->timerManager.isFrozen = true;  // the level manager freezes it after the call
    // The second freeze plays its sound again but must reuse the running effect, hence two sounds
    // and one "freezeEffect". The flag is set by hand above because here the scene is called
    // without the level manager.
    s.freezeLevelTimer();
    EXPECT_EQ(f.sounds(SFX_FREEZE_TIMER), 2);
    EXPECT_EQ(SceneFixture::named(*s.effectsGroup, "freezeEffect"), 1);
    ASSERT_NE(s.freezeEffect, nullptr);
    EXPECT_EQ(s.freezeEffect->x, s.clockCenter.x);
    EXPECT_EQ(s.freezeEffect->xScale, 1.8);

    // Thawing depends on the timer's frozen flag, which is still true at this point. The freeze
    // effect is replaced by a short one that removes itself.
    s.unFreezeLevelTimer();
    EXPECT_EQ(s.freezeEffect, nullptr);
    EXPECT_EQ(SceneFixture::named(*s.effectsGroup, "freezeEffect"), 0);
    EXPECT_EQ(SceneFixture::named(*s.effectsGroup, "unfreezeEffect"), 1);
    EXPECT_EQ(f.sounds(SFX_FREEZING_DESTROY), 1);
    f.engine.advance(550);
    EXPECT_EQ(SceneFixture::named(*s.effectsGroup, "unfreezeEffect"), 0) << "gone at its end";

    // With the flag cleared the same call must do nothing: the sound count stays at 1 and no new
    // effect appears.
    f.game.session->timerManager.isFrozen = false;
    s.unFreezeLevelTimer();
    EXPECT_EQ(f.sounds(SFX_FREEZING_DESTROY), 1);
    EXPECT_EQ(SceneFixture::named(*s.effectsGroup, "unfreezeEffect"), 0);
}

TEST(GameScene, AnnouncementsHoldThreeSecondsThenGrowAwayAndTakeTurns) {
    SceneFixture f;
    GameScene& s = f.open(LevelManager::GAME_MODE_ARCADE);
    // The scene's own game announced itself; that game ends and its announcement goes first.
    f.game.swipeEngine->endGame(false, true);
    // Long enough for one announcement to hold, grow and disappear, so that the test starts from
    // an empty queue and its times can be counted from showGetReadyMessage().
    f.engine.advance(4100);
    ASSERT_EQ(SceneFixture::named(*s.effectsGroup, "announcement"), 0);
    // Reads the display tree afresh at each call and lists the texts in layer order. The cast
    // relies on the name "announcement" being given to text objects.
    auto shown = [&] {
        std::vector<std::string> texts;
        for (const auto& c : s.effectsGroup->children())
            if (c->name == "announcement")
                texts.push_back(static_cast<BitmapTextObject&>(*c).text());
        return texts;
    };
    s.showGetReadyMessage();
    f.engine.advance(1000);
    // A bomb and a seeker both find no moves: one "NO MOVES!" waits for "GET READY!", the
    // other is the same news and is not told twice.
    s.showAnnoucement("NO MOVES!");
    s.showAnnoucement("NO MOVES!");
    // The same text as the one on screen, so it is dropped like the repeated one above. If it were
    // queued, "GET READY!" would turn up again later in this test.
    s.showGetReadyMessage();
    EXPECT_EQ(shown(), std::vector<std::string>{"GET READY!"});
    const auto first = s.effectsGroup->children().front();
    // Counted from the first message this is 2980 ms, just inside the hold, so size and opacity
    // are untouched. At 3520 ms it is growing and fading, and at 4020 ms the next one has taken
    // its place.
    f.engine.advance(1980);
    EXPECT_EQ(first->xScale, 1);
    EXPECT_EQ(first->alpha, 1);
    f.engine.advance(540);
    EXPECT_GT(first->xScale, 1);
    EXPECT_LT(first->alpha, 1);
    EXPECT_EQ(shown(), std::vector<std::string>{"GET READY!"});
    f.engine.advance(500);
    EXPECT_EQ(shown(), std::vector<std::string>{"NO MOVES!"});
    // "NO MOVES!" is on screen now, so repeating it adds nothing, while "LEVEL UP!" is new and
    // waits. Two more turns of 4020 ms must then empty the queue.
    s.showAnnoucement("NO MOVES!");
    s.showLevelUpMessage();
    f.engine.advance(4020);
    EXPECT_EQ(shown(), std::vector<std::string>{"LEVEL UP!"});
    f.engine.advance(4020);
    EXPECT_TRUE(shown().empty());
}

// One frame is one tick here, so the loop can follow the shake step by step. The allowed offset
// shrinks with each tick, from 20 units at tick 1 to 5 at tick 16 and 1 at tick 20.
TEST(GameScene, AShakeWhileShakingGoesOnAndEndsAtRestAfterTwentyTicks) {
    SceneFixture f;
    GameScene& s = f.open(LevelManager::GAME_MODE_ARCADE);
    s.shake();
    bool moved = false;
    for (int tick = 1; tick <= GameScene::SHAKE_TICKS; ++tick) {
        // The second call must neither restart nor lengthen the shake: isShaking still ends at
        // tick 20 and not at tick 25.
        if (tick == 5) s.shake();  // a second bomb
        f.engine.runFrame(false);
        size_t i = 0;
        for (const auto& layer : {s.boardGroup, s.gameGroup, s.effectsGroup}) {
            // The offset is measured from the stored rest position. The list of layers above has
            // to be in the same order as s.resting, since the two are matched by index.
            const double dx = layer->x - s.resting[i].originalX;
            const double dy = layer->y - s.resting[i].originalY;
            ++i;
            EXPECT_LE(std::abs(dx), GameScene::SHAKE_TICKS - tick + 1) << tick;
            EXPECT_LE(std::abs(dy), GameScene::SHAKE_TICKS - tick + 1) << tick;
            EXPECT_EQ(dx, std::round(dx));
            moved = moved || dx != 0 || dy != 0;
        }
        EXPECT_EQ(s.isShaking, tick < GameScene::SHAKE_TICKS) << tick;
    }
    EXPECT_TRUE(moved);
    // The loop allows an offset of 1 on the last tick, so the exact return to the centre is
    // checked here.
    EXPECT_EQ(s.boardGroup->x, f.game.kiv->centerX);
    EXPECT_EQ(s.effectsGroup->y, f.game.kiv->centerY);
}

TEST(GameScene, PauseWaitsForTheSceneAndTheTutorialAndResumesWithoutADialogHost) {
    SceneFixture f;
    int fired = 0;
    // Gives the fade a scene to come from; without the long fade there would be no time in which
    // the scene is still appearing.
    f.engine.stage().gotoScene("scripts.menu");
    GameScene& s = f.open(LevelManager::GAME_MODE_ARCADE, false, 2000);
    f.registerDialogHost();
    // This timer measures the pause. It has run 2100 ms when the dialog opens, so the following
    // 1000 ms would pass its 2500 ms if the clock went on. After resuming, 500 ms more make 2600
    // and it fires.
    f.game.kivtimer->performWithDelay(2500, [&] { ++fired; });
    f.engine.advance(1000);
    s.showPause();  // still appearing
    EXPECT_TRUE(s.isStarting());
    EXPECT_EQ(f.dialogs, 0);
    f.engine.advance(1100);
    EXPECT_FALSE(s.isStarting());
    EXPECT_EQ(f.game.session->levelNo, 1);

    // A running tutorial blocks the pause just as the fade did, so the dialog count must still be
    // 0.
    f.game.tutorial->isShowing = true;
    s.showPause();
    EXPECT_EQ(f.dialogs, 0);
    f.game.tutorial->isShowing = false;

    s.showPause();
    EXPECT_EQ(f.dialogs, 1);
    EXPECT_TRUE(f.engine.stage().overlayIsModal());
    f.engine.advance(1000);
    EXPECT_EQ(fired, 0) << "paused under the dialog";
    s.resumeGame();
    f.engine.advance(500);
    EXPECT_EQ(fired, 1);
}

// No modal scene is registered here, so no dialog could ever resume the game. The pause must be
// given up, which shows in the timer: set for 100 ms, it has fired after 150.
TEST(GameScene, PauseWithoutADialogHostLogsAndGoesOn) {
    SceneFixture f;
    GameScene& s = f.open(LevelManager::GAME_MODE_ARCADE);
    int fired = 0;
    f.game.kivtimer->performWithDelay(100, [&] { ++fired; });
    s.showPause();
    EXPECT_TRUE(f.t.log.contains("pause: no dialog host"));
    f.engine.advance(150);
    EXPECT_EQ(fired, 1);
}

// The save is read only if the player asked to continue and a save exists for that mode. The save
// is stored under mode 2 and the scene is opened in mode 2, since another mode would not find it.
TEST(GameScene, ContinuesTheSavedGameOnlyWhenThereIsOne) {
    struct Case {
        bool resume, saved, loads;
    };
    for (const Case& c :
         {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        SceneFixture f;
        if (c.saved)
            f.game.GameData->saveGame(2, testing::savedGameOf({{"levelData", {{"levelNo", 3}}},
                                                               {"pointData", {{"score", 5}}},
                                                               {"boardData", {{"board", 1}}}}));
        f.open(2, c.resume);
        EXPECT_NE(f.game.swipeEngine->boardEngine(), nullptr) << "the scene made the board";
        EXPECT_EQ(f.game.session->isLoadingGame, c.loads);
    }
}

TEST(GameScene, TouchesAndTapsReachTheControllerOnlyWhileTheSceneExists) {
    SceneFixture f;
    f.open(LevelManager::GAME_MODE_ARCADE);
    // The controller belongs to the game and not to the scene, so this reference is still usable
    // after f.leave(), where the last check needs it.
    SwipeEngineDelegate& controller = *f.game.swipeEngine;
    ASSERT_NE(controller.boardEngine(), nullptr) << "the scene hands the controller its layers";
    ASSERT_TRUE(controller.boardEngine()->loadGame(
        testing::asBoard(testing::boardJson(testing::kNoMoveRows)), false));
    f.engine.advance(600);
    ASSERT_TRUE(controller.isStateReady());
    const Point* cell = f.game.swipeUtils->getPiecePos(3, 3);
    ASSERT_NE(cell, nullptr);
    // Piece positions are relative to the centre of the board's layer, whereas touches are in
    // content coordinates, so the centre is added.
    const double x = cell->x + f.game.kiv->centerX, y = cell->y + f.game.kiv->centerY;
    Input& input = f.engine.input();
    // A touch is queued and takes effect when the next frame handles the input. Without the frame
    // the checks after it would see the old state.
    auto touch = [&](TouchPhase phase) {
        input.queueTouch(phase, x, y);
        f.engine.runFrame(false);
    };

    // A press starts a path at the cell; a double tap there releases it (a plain piece fires
    // nothing) and clears the controller's touch.
    touch(TouchPhase::began);
    ASSERT_TRUE(controller.selectedIndex.has_value());
    EXPECT_TRUE(controller.selectedIndex->isEqual(SwipeIndex(3, 3)));
    touch(TouchPhase::ended);
    // The pause between the taps is short enough for the second one to make a double tap.
    f.engine.advance(100);
    touch(TouchPhase::began);
    touch(TouchPhase::ended);
    EXPECT_FALSE(controller.selectedIndex.has_value()) << "the double tap reached the controller";

    f.leave();
    EXPECT_EQ(f.game.gameBoard, nullptr);
    f.engine.advance(400);
    touch(TouchPhase::began);
    touch(TouchPhase::ended);
    EXPECT_FALSE(controller.selectedIndex.has_value()) << "no touch reaches it after the scene";
}

TEST(GameScene, LeavingTheSceneLeavesNoDisplayObjectsTimersOrTransitions) {
    SceneFixture f;
    f.engine.stage().gotoScene("scripts.menu");
    f.engine.advance(20);
    // The baselines are taken while the menu is shown, the same scene that leave() returns to.
    // What the menu itself owns is thus on both sides of the comparison.
    const int64_t objects = f.engine.liveDisplayObjects();
    const int registered = f.game.kivtimer->registrySize();
    const size_t timers = f.engine.timers().liveCount();
    {
        // The block ends the life of the reference before leave() destroys the scene it refers to.
        GameScene& s = f.open(LevelManager::GAME_MODE_TIME_ATTACK);
        s.setGameMode(3);
        s.createAttackScore(3);
        s.createCollectibleItemSlots(true);
        s.createCollectibleItemSlots(false);
        s.updateCollectibleItemsCount(1, 4);
        s.updateCollectibleItemAnyQty(0);
        // Starts a flight that is still under way when the scene goes, 100 ms later, as are the
        // announcement, the freeze and the shake. Leaving in the middle of them is what could
        // strand objects, timers or transitions.
        s.collectItemAny({0, 0}, 2, 1);
        s.showLevelUpMessage();
        s.burstPumpkinFire();
        s.freezeLevelTimer();
        s.shake();
        f.engine.advance(100);
    }
    // Guards the test itself: if the scene had created nothing, the equal counts below would prove
    // nothing.
    EXPECT_GT(f.engine.liveDisplayObjects(), objects);
    f.leave();
    // A shake that outlived the scene would move freed layers here; the bursts go on their own.
    f.engine.advance(3000);
    EXPECT_EQ(f.engine.liveDisplayObjects(), objects);
    EXPECT_EQ(f.engine.transitions().liveCount(), 0u);
    EXPECT_EQ(f.game.kivtimer->registrySize(), registered);
    EXPECT_EQ(f.engine.timers().liveCount(), timers);
    // The meter outlives the scene because the game holds it, so it has to let go of its bar
    // instead of keeping a pointer into the removed scene.
    EXPECT_EQ(f.game.progressMeter->bar, nullptr) << "the meter went with the scene";
    EXPECT_EQ(f.game.backgroundManager->isRaining, false);
}

}  // namespace
}  // namespace grimtrail
