// The background layer: its place on the stage, the gradient, the menu and gameplay pictures
// and what leaving a game takes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "kiv/timer.h"
#include "platform/engine.h"
#include "platform/later-assets.h"
#include "platform/particles.h"
#include "presentation/backgrounds.h"
#include "support/draws.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

using testing::TestGame;

// Only the aspect ratio is set and the other fields keep their defaults. The tests use it to pick
// a side of the 1.6 threshold: 1280 / 720 is about 1.78 and gets a bottom picture, 1.5 does not.
DeviceConfig deviceWithAspect(double aspect) {
    DeviceConfig d;
    d.aspectRatio = aspect;
    return d;
}

int countNamed(const GroupObject& g, const std::string& prefix) {
    // rfind with start position 0 can match only at the front of the name, so this is a prefix
    // test. Only direct children are counted, and a picture that is still sliding or fading out
    // counts until it has been removed.
    return static_cast<int>(std::count_if(g.children().begin(), g.children().end(),
                                          [&](auto& c) { return c->name.rfind(prefix, 0) == 0; }));
}

constexpr const char* kGameplay = "images/game/gameplay-background-";
constexpr const char* kMenu = "images/game/background-";

// An empty scene is enough here, since the tests look only at what a scene change does to the
// background layer.
struct Blank : Scene {};

TEST(BackgroundLayer, LivesOnTheStageBackgroundAtTheCentreAndSurvivesSceneChanges) {
    TestGame t;
    Game& game = *t.game;
    Engine& e = *t.engine;
    e.stage().registerScene("menu", [] { return std::make_unique<Blank>(); });
    e.stage().registerScene("game", [] { return std::make_unique<Blank>(); });
    e.stage().gotoScene("menu");
    auto& bm = *game.backgroundManager;

    // The first menu picture is drawn from 1 to 4, then the first gameplay picture from 1 to 8.
    game.random.reseed(
        testing::seedWhere([](Random& r) { return r.uniform(1, 4) == 4 && r.uniform(1, 8) == 8; }));
    // init makes the two draws the seed was searched for, menu number first and gameplay number
    // second. One more draw in between would give other numbers than 4 and 8.
    bm.init();
    ASSERT_NE(bm.group, nullptr);
    EXPECT_EQ(bm.group->parent(), e.stage().backgroundLayer().get());
    // Children at the front of the list are drawn first, so the group lies beneath whatever else
    // is on the background layer.
    EXPECT_EQ(e.stage().backgroundLayer()->children().front(), bm.group);
    EXPECT_EQ(bm.group->x, e.content().contentWidth / 2.0);
    EXPECT_EQ(bm.group->y, e.content().contentHeight / 2.0);
    EXPECT_EQ(bm.bgNum, 4);
    EXPECT_EQ(bm.gameplayBgNum, 8);

    // The lightning band: lowest in the layer, hidden, white and full-bright.
    ASSERT_NE(bm.flashColor, nullptr);
    EXPECT_EQ(bm.group->children().front(), bm.flashColor);
    EXPECT_FALSE(bm.flashColor->isVisible);
    EXPECT_TRUE(bm.flashColor->fullBrightness);
    EXPECT_EQ(bm.flashColor->height(), 256);
    EXPECT_GE(bm.flashColor->width(), e.content().viewableContentWidth());
    EXPECT_EQ(bm.flashColor->x, 0);
    // Positions in the group count from the centre of the content, so the top of the view is at
    // minus half its height. 128 is half the band's height and the further 50 lifts it: a view 480
    // high would give -240 + 128 - 50 = -162.
    EXPECT_EQ(bm.flashColor->y, -e.content().viewableContentHeight() / 2 + 128 - 50);

    // A second init keeps the layer and its numbers.
    const auto layer = bm.group;
    bm.init();
    EXPECT_EQ(bm.group, layer);
    EXPECT_EQ(bm.gameplayBgNum, 8);

    // The loader shows the picture bgNum names and then steps the number on. Getting picture 4
    // here also shows that the second init did not draw the menu number again.
    bm.loadBackgroundForMenu();
    ASSERT_NE(bm.menuBackground, nullptr);
    EXPECT_EQ(bm.menuBackground->name, std::string(kMenu) + "4.png");
    EXPECT_NE(bm.menuBackground->texture(), nullptr);
    EXPECT_EQ(bm.menuBackground->width(), e.content().contentWidth);
    EXPECT_EQ(bm.menuBackground->height(), e.content().contentHeight);
    EXPECT_EQ(bm.bgNum, 1);  // 4 wraps to 1

    SceneOptions fade;
    fade.effect = SceneEffect::fade;
    fade.time = 2000;
    e.stage().gotoScene("game", fade);
    // 2500 ms runs past the end of the 2000 ms fade. The old scene is then removed, so a layer
    // that hung on that scene would go with it.
    t.advance(2500);
    e.stage().removeScene("menu");
    EXPECT_EQ(e.stage().currentSceneName(), "game");
    EXPECT_EQ(bm.group->parent(), e.stage().backgroundLayer().get());
    EXPECT_EQ(bm.menuBackground->parent(), bm.group.get());
    EXPECT_EQ(bm.menuBackground->alpha, 1);

    // The slide-in starts just before the scene change and must still finish during it, because
    // gameplayBg1 is set only on arrival.
    bm.switchGameplayBackground();
    e.stage().gotoScene("menu", fade);
    t.advance(2500);
    ASSERT_NE(bm.gameplayBg1, nullptr);
    EXPECT_EQ(bm.gameplayBg1->parent(), bm.group.get());
    EXPECT_EQ(bm.gameplayBg1->name, std::string(kGameplay) + "8.png");
}

TEST(BackgroundLayer, GameplayPicturesSlideInAndOutWithTheBottomPictureOnTallScreens) {
    TestGame t(1, deviceWithAspect(1280.0 / 720.0));
    Game& game = *t.game;
    auto& bm = *game.backgroundManager;
    bm.init();
    const double vw = t.engine->content().viewableContentWidth();
    const double vh = t.engine->content().viewableContentHeight();
    // Replaces the number init drew. With 8, the last one, the same call also tests the wrap: the
    // arriving picture takes 8, the bottom one takes 1, and 2 is left for the next board.
    bm.gameplayBgNum = 8;

    bm.switchGameplayBackground();
    const auto first = bm.arrivingGameplayBg();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, std::string(kGameplay) + "8.png");
    EXPECT_NE(first->texture(), nullptr);
    EXPECT_EQ(first->parent(), bm.group.get());
    // x is measured from the centre, so the picture starts one whole view width to the right and
    // slides to 0.
    EXPECT_EQ(first->x, vw);
    EXPECT_EQ(first->y, -vh / 2 + 128 - 50);
    EXPECT_DOUBLE_EQ(first->xScale, 1.1);
    EXPECT_DOUBLE_EQ(first->yScale, 1.1);
    // width and height leave the scale out: at 1.1 the picture covers about 422 by 282 units.
    EXPECT_EQ(first->width(), 384);
    EXPECT_EQ(first->height(), 256);
    EXPECT_EQ(bm.gameplayBg1, nullptr);  // current only once it has arrived

    ASSERT_NE(bm.gameplayBg2, nullptr);
    EXPECT_EQ(bm.gameplayBg2->name, std::string(kGameplay) + "1.png");
    EXPECT_EQ(bm.gameplayBg2->x, 0);
    EXPECT_EQ(bm.gameplayBg2->y, vh / 2 - 128);
    EXPECT_DOUBLE_EQ(bm.gameplayBg2->xScale, 1.1);
    EXPECT_EQ(bm.gameplayBg2->alpha, 0);
    EXPECT_EQ(bm.gameplayBgNum, 2);
    EXPECT_TRUE(bm.isFlashRunning());

    // The slide is half-way along its course here and done at 600 ms. The bottom picture's fade is
    // checked as finished only at 1000 ms.
    t.advance(300);
    EXPECT_GT(first->x, 0);
    EXPECT_LT(first->x, vw);
    EXPECT_GT(bm.gameplayBg2->alpha, 0);
    EXPECT_LT(bm.gameplayBg2->alpha, 1);
    t.advance(300);
    EXPECT_EQ(first->x, 0);
    EXPECT_EQ(bm.gameplayBg1, first);
    t.advance(400);
    EXPECT_EQ(bm.gameplayBg2->alpha, 1);

    // The next board: picture 2 comes in, picture 8 leaves to the left, the bottom one stays.
    const auto bottom = bm.gameplayBg2;
    // The timer's handle is kept so that the comparison after the next switch can tell a timer
    // that runs on from one that was started again.
    const auto check = bm.flashTimer;
    bm.switchGameplayBackground();
    const auto second = bm.arrivingGameplayBg();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, std::string(kGameplay) + "2.png");
    EXPECT_EQ(bm.gameplayBg2, bottom);
    // With a bottom picture already in place a switch uses up one number, so 2 goes to 3 and not
    // to 4.
    EXPECT_EQ(bm.gameplayBgNum, 3);
    EXPECT_EQ(bm.flashTimer, check);  // the thunder check runs on
    t.advance(250);
    EXPECT_LT(first->x, 0);
    EXPECT_GT(first->x, -vw);
    // The leaving picture is gone 550 ms after the switch. The new one is checked as current at
    // 650 ms.
    t.advance(300);
    EXPECT_TRUE(first->isRemoved());
    EXPECT_EQ(first->parent(), nullptr);
    t.advance(100);
    EXPECT_EQ(bm.gameplayBg1, second);
    EXPECT_EQ(second->x, 0);
    // The bottom picture has the same name prefix, so the two are the second picture and the
    // bottom one.
    EXPECT_EQ(countNamed(*bm.group, kGameplay), 2);
}

TEST(BackgroundLayer, BoardsInQuickSuccessionLeaveOnlyTheNewestPicture) {
    TestGame t(1, deviceWithAspect(1.5));
    auto& bm = *t.game->backgroundManager;
    bm.init();
    bm.gameplayBgNum = 1;
    bm.switchGameplayBackground();
    // 100 ms is shorter than a slide, so each further switch finds the previous picture still
    // arriving and not yet held in gameplayBg1. Pictures 1 and 2 must go all the same, leaving 3.
    t.advance(100);
    bm.switchGameplayBackground();
    t.advance(100);
    bm.switchGameplayBackground();
    t.advance(1500);
    EXPECT_EQ(countNamed(*bm.group, kGameplay), 1);
    ASSERT_NE(bm.gameplayBg1, nullptr);
    EXPECT_EQ(bm.gameplayBg1->name, std::string(kGameplay) + "3.png");
    EXPECT_EQ(bm.gameplayBg1->x, 0);
}

TEST(BackgroundLayer, BottomPictureOnlyFromAspectOnePointSix) {
    // One aspect just below the threshold and one exactly on it, which shows that 1.6 itself
    // counts as tall.
    for (const double aspect : {1.5, 1.6}) {
        SCOPED_TRACE(aspect);
        TestGame t(1, deviceWithAspect(aspect));
        auto& bm = *t.game->backgroundManager;
        bm.init();
        bm.gameplayBgNum = 3;
        bm.switchGameplayBackground();
        EXPECT_EQ(bm.gameplayBg2 != nullptr, aspect >= 1.6);
        // Starting from 3, a board without a bottom picture uses one number and leaves 4. With one
        // it uses 3 and 4 and leaves 5.
        EXPECT_EQ(bm.gameplayBgNum, aspect >= 1.6 ? 5 : 4);
    }
}

TEST(BackgroundLayer, FirstBoardFadesTheMenuPictureOutAndRainStaysInFront) {
    TestGame t;
    auto& bm = *t.game->backgroundManager;
    bm.init();
    bm.loadBackgroundForMenu();
    // The manager lets go of its pointer as soon as the board is switched, so the test keeps its
    // own to follow the fade.
    const auto menu = bm.menuBackground;
    bm.enableRain(true);
    bm.switchGameplayBackground();
    EXPECT_EQ(bm.menuBackground, nullptr);
    t.advance(500);
    EXPECT_GT(menu->alpha, 0);
    EXPECT_LT(menu->alpha, 1);
    t.advance(600);
    EXPECT_TRUE(menu->isRemoved());

    // Pictures of later boards go in beneath the rain.
    bm.switchGameplayBackground();
    EXPECT_EQ(bm.group->children().back().get(), bm.rainEmitter.get());
}

TEST(BackgroundLayer, GradientFadesInThenBecomesCurrentAndTheOldOneFadesOut) {
    TestGame t;
    Game& game = *t.game;
    auto& bm = *game.backgroundManager;
    bm.init();
    // Sets are drawn from 1 but the table is indexed from 0, so a draw of 7 gives entry 6 below.
    testing::nextDrawIs(game, 1, COLOR_SET_COUNT, 7);
    bm.loadColorBackground();
    EXPECT_EQ(bm.backColor, nullptr);
    auto& layer = *bm.group;
    // The two children are the lightning band made by init and the new gradient on top of it.
    ASSERT_EQ(layer.numChildren(), 2);
    auto first = std::dynamic_pointer_cast<RectObject>(layer.children().back());
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->fill.r, DAY_BACKGROUND_COLORS[6].r);
    EXPECT_DOUBLE_EQ(first->fill.g, DAY_BACKGROUND_COLORS[6].g);
    EXPECT_DOUBLE_EQ(first->fill.b, DAY_BACKGROUND_COLORS[6].b);
    ASSERT_TRUE(first->gradientBottom.has_value());
    EXPECT_DOUBLE_EQ(first->gradientBottom->r, 0.1);
    EXPECT_DOUBLE_EQ(first->gradientBottom->a, 1);
    EXPECT_GE(first->width(), t.engine->content().viewableContentWidth());
    EXPECT_GE(first->height(), t.engine->content().viewableContentHeight());
    EXPECT_EQ(first->alpha, 0);
    // Half of the 5000 ms fade-in gives an alpha near 0.5. backColor stays null until the fade is
    // complete.
    t.advance(2500);
    EXPECT_NEAR(first->alpha, 0.5, 0.01);
    EXPECT_EQ(bm.backColor, nullptr);
    t.advance(2500);
    EXPECT_EQ(first->alpha, 1);
    EXPECT_EQ(bm.backColor, first);

    bm.loadColorBackground();
    // The old gradient stops being current at once, though it is still on screen, and the new one
    // is not current before its own fade ends. In between backColor is null, so users of it must
    // expect that.
    EXPECT_EQ(bm.backColor, nullptr);
    t.advance(4000);
    EXPECT_FALSE(first->isRemoved());
    EXPECT_LT(first->alpha, 0.2);
    // The fade-out is over by 4600 ms, before the new gradient's fade-in ends at 5000 ms.
    t.advance(600);
    EXPECT_TRUE(first->isRemoved());
    t.advance(500);
    ASSERT_NE(bm.backColor, nullptr);
    EXPECT_EQ(bm.backColor->parent(), bm.group.get());
    EXPECT_EQ(countNamed(layer, "backColor"), 1);
}

TEST(BackgroundLayer, AGradientStillFadingInLeavesWithTheNextMenu) {
    TestGame t;
    auto& bm = *t.game->backgroundManager;
    bm.loadColorBackground();
    // After 1000 ms the first gradient is still fading in and backColor is null, so the second
    // load cannot find it through that field and must still get rid of it.
    t.advance(1000);
    bm.loadColorBackground();
    t.advance(10'000);
    EXPECT_EQ(countNamed(*bm.group, "backColor"), 1);
    EXPECT_EQ(bm.group->children().back(), bm.backColor);
}

TEST(BackgroundLayer, LeavingTheGameTakesThunderRainAndEveryGameplayPicture) {
    TestGame t;
    Game& game = *t.game;
    auto& bm = *game.backgroundManager;
    bm.loadColorBackground();
    bm.loadBackgroundForMenu();
    bm.switchGameplayBackground();
    t.advance(2000);
    bm.enableRain(true);
    bm.thunderStrike();
    // A second switch puts one picture on its way out and one on its way in, next to the bottom
    // one. All three must go when the game is left.
    bm.switchGameplayBackground();
    t.advance(300);
    // Leaving from the pause dialog cancels every transition and delayed call mid-way.
    t.engine->transitions().cancelAll();
    // With transitions and timers cancelled, no completion callback will remove anything later.
    // The three calls that follow have to clear the pictures, rain and flash themselves.
    game.kivtimer->cancelAll();
    bm.stopFlashBackground();
    bm.enableRain(false);
    bm.unloadGameplayBackground();

    EXPECT_FALSE(bm.isFlashRunning());
    EXPECT_FALSE(bm.flashColor->isVisible);
    EXPECT_FALSE(bm.isRaining);
    EXPECT_EQ(bm.rainEmitter, nullptr);
    EXPECT_EQ(bm.gameplayBg1, nullptr);
    EXPECT_EQ(bm.gameplayBg2, nullptr);
    EXPECT_EQ(bm.arrivingGameplayBg(), nullptr);
    EXPECT_EQ(countNamed(*bm.group, kGameplay), 0);
    // Time runs on to show that no leftover callback brings a picture back.
    t.advance(2000);
    EXPECT_EQ(countNamed(*bm.group, kGameplay), 0);

    // The next game starts with a bottom picture of its own and a fresh thunder check.
    bm.switchGameplayBackground();
    EXPECT_NE(bm.gameplayBg2, nullptr);
    EXPECT_TRUE(bm.isFlashRunning());
    EXPECT_EQ(countNamed(*bm.group, kGameplay), 2);
}

TEST(BackgroundLayer, MenuPicturesNeverPileUp) {
    TestGame t;
    Game& game = *t.game;
    auto& bm = *game.backgroundManager;
    // A menu built twice without a board between.
    bm.loadBackgroundForMenu();
    bm.loadBackgroundForMenu();
    t.advance(1100);
    EXPECT_EQ(countNamed(*bm.group, kMenu), 1);

    // A menu picture whose fade-out was cancelled with the game goes with the next menu.
    bm.switchGameplayBackground();
    // The menu picture's fade-out takes longer than 200 ms, so cancelling here leaves it half
    // faded with nothing to finish its removal.
    t.advance(200);
    t.engine->transitions().cancelAll();
    bm.unloadGameplayBackground();
    // unloadGameplayBackground takes only gameplay pictures, so the stranded menu picture is still
    // there. The next load removes it at once, as no time passes before the count.
    EXPECT_EQ(countNamed(*bm.group, kMenu), 1);
    bm.loadBackgroundForMenu();
    EXPECT_EQ(countNamed(*bm.group, kMenu), 1);
    EXPECT_EQ(bm.menuBackground->alpha, 1);
}

// In the browser the gameplay pictures but the first two arrive with the last download: until
// then a game shows those two, and the draws and the sequence of pictures go on as they would.
TEST(BackgroundLayer, UntilTheLastDownloadHasArrivedAGameShowsTheFirstTwoPictures) {
    // laterAssets() is shared by all tests in the program. The destructor resets it even when an
    // ASSERT leaves the test early.
    struct Restore {
        ~Restore() { laterAssets() = {}; }
    } restore;
    TestGame t(1, deviceWithAspect(1280.0 / 720.0));
    auto& bm = *t.game->backgroundManager;
    bm.init();
    bm.gameplayBgNum = 6;
    laterAssets().morePending = true;
    bm.switchGameplayBackground();
    ASSERT_NE(bm.arrivingGameplayBg(), nullptr);
    ASSERT_NE(bm.gameplayBg2, nullptr);
    // The sequence goes on as if all pictures were there: the arriving picture uses number 6 but
    // shows 2, the bottom one uses 7 but shows 1, and 8 comes next.
    EXPECT_EQ(bm.arrivingGameplayBg()->name, std::string(kGameplay) + "2.png");
    EXPECT_EQ(bm.gameplayBg2->name, std::string(kGameplay) + "1.png");
    EXPECT_EQ(bm.gameplayBgNum, 8);
    t.advance(700);
    laterAssets().morePending = false;
    bm.switchGameplayBackground();
    // The flag is looked at on each switch, so the first board after it is cleared shows the
    // picture its number names.
    EXPECT_EQ(bm.arrivingGameplayBg()->name, std::string(kGameplay) + "8.png");
}

TEST(BackgroundLayer, AMissingPictureIsLoggedAndTheLayerGoesOn) {
    const auto empty = std::filesystem::temp_directory_path() / "grimtrail-no-assets";
    std::filesystem::create_directories(empty);
    Log log{false};
    EngineConfig cfg;
    cfg.assetRoot = empty.string();
    // The engine is built by hand here because the asset root comes from its configuration.
    Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(), cfg, log);
    Game game(engine, GameOptions{});
    auto& bm = *game.backgroundManager;
    bm.gameplayBgNum = 5;
    bm.init();
    // init draws a gameplay number of its own, so the number is set after it to know which file
    // name the log will show.
    bm.gameplayBgNum = 5;
    bm.switchGameplayBackground();
    const auto& lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "ERROR: cannot load image images/game/gameplay-background-5.png"),
              lines.end());
    engine.advance(700);
    ASSERT_NE(bm.gameplayBg1, nullptr);
    // The picture object exists without a texture and still slides in and becomes current, so a
    // missing file does not stall the sequence.
    EXPECT_EQ(bm.gameplayBg1->texture(), nullptr);
    EXPECT_EQ(bm.gameplayBg1->x, 0);
}

}  // namespace
}  // namespace grimtrail
