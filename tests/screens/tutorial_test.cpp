// The first-game tutorial on the scripted board: its four steps in order with their banners,
// dark shapes, arrows and hand, the gates it answers for the controller, and what it leaves
// behind.
#include "screens/tutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/board-fixture.h"
#include "board/swipe-engine.h"
#include "board/swipe-utils.h"
#include "game/config.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "rules/swipe-engine-delegate.h"
#include "support/test-game.h"
#include "support/tutorial-hooks.h"

namespace grimtrail::testing {
namespace {

using Cells = std::set<std::pair<int, int>>;

// The controller's board engine with the tutorial board laid out, and the tutorial's parent
// group placed at the screen centre on the stage, as the controller makes it.
struct TutorialFixture : ::testing::Test {
    TestGame t{7};
    Game& game = *t.game;
    Engine& engine = *t.engine;
    SwipeEngineDelegate& controller = *game.swipeEngine;
    Tutorial& tutorial = *game.tutorial;
    GroupPtr scene = engine.newGroup(engine.stage().root().get());
    GroupPtr tutLayer;
    TutorialInfo script;

    TutorialFixture() {
        game.datablock->loadGameAssets();
        game.kiv->setPos(scene);
        controller.init(engine.newGroup(scene.get()), engine.newGroup(scene.get()),
                        engine.newGroup(scene.get()));
        script = board().fillBoardForTutorial(false);
        t.advance(600);
        tutLayer = engine.newGroup(scene.get());
    }
    BoardEngine& board() { return *controller.boardEngine(); }
    void begin() {
        tutorial.init(tutLayer, script);
        tutorial.maxStep = 4;
    }
    Point pos(int row, int col) { return *game.swipeUtils->getPiecePos(row, col); }
    static Cells cellsOf(const std::vector<TutorialCell>& list) {
        Cells out;
        for (const auto& c : list) out.insert({c.row, c.col});
        return out;
    }

    // Whether a point (from the screen centre) lies under one of the step's dark shapes.
    bool isDark(Point p) const {
        for (const auto& child : tutorial.group->children()) {
            if (auto* poly = dynamic_cast<const PolygonObject*>(child.get())) {
                if (inside(poly->vertices(), {p.x - poly->x, p.y - poly->y})) return true;
            } else if (auto* rect = dynamic_cast<const RectObject*>(child.get())) {
                if (std::abs(p.x - rect->x) < rect->width() / 2 &&
                    std::abs(p.y - rect->y) < rect->height() / 2)
                    return true;
            }
        }
        return false;
    }
    static bool inside(const std::vector<Point>& v, Point p) {
        bool in = false;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                in = !in;
        }
        return in;
    }
    // The cells whose centres the step leaves uncovered.
    Cells openCells() {
        Cells out;
        for (int r = 0; r < BOARD_ROWS; ++r)
            for (int c = 0; c < BOARD_COLS; ++c)
                if (!isDark(pos(r, c))) out.insert({r, c});
        return out;
    }
    template <class T>
    std::vector<const T*> childrenOf() const {
        std::vector<const T*> out;
        for (const auto& child : tutorial.group->children())
            if (auto* o = dynamic_cast<const T*>(child.get())) out.push_back(o);
        return out;
    }
};

TEST_F(TutorialFixture, TheFourStepsFollowOneAnotherThroughWaitAndStart) {
    begin();
    EXPECT_EQ(tutorial.step, 0);
    EXPECT_TRUE(tutorial.waiting);
    EXPECT_TRUE(tutorial.isShowing);
    EXPECT_EQ(tutorial.group, nullptr);
    ASSERT_NE(tutorial.tutGroup, nullptr);
    EXPECT_EQ(tutorial.tutGroup->parent(), tutLayer.get());

    const double W = engine.content().viewableContentWidth();
    const double H = engine.content().viewableContentHeight();
    const Point bomb = pos(4, 5);
    struct Step {
        const char* text;
        const char* picture;  // the arrow's or the hand's image
        bool isArrow;
        Point at;
        Cells open;
    };
    const Point p1 = pos(1, 0), p4 = pos(4, 1), p5 = pos(4, 2), p6 = pos(5, 3);
    const Point q2 = pos(2, 5), q5 = pos(4, 5);
    const Step steps[] = {
        {"Swipe along the arrow with your finger",
         "images/tutorial/arrow-1.png",
         true,
         {(p4.x + p5.x) / 2, (p1.y + p6.y) / 2},
         cellsOf(script.indices[0])},
        {"Swipe along the arrow with your finger",
         "images/tutorial/arrow-2.png",
         true,
         {q2.x, (q2.y + q5.y) / 2},
         cellsOf(script.indices[1])},
        {"This is a power up. Double tap to use.",
         "images/tutorial/hand-1.png",
         false,
         {bomb.x + 30, bomb.y + 30},
         {{4, 5}}},
        {"Continue swiping and matching to complete the level.", nullptr, false, {}, {}},
    };
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        const Step& want = steps[n - 1];
        if (n == 3) tutorial.addInfo({{4, 5}});
        ASSERT_TRUE(tutorial.start());
        EXPECT_EQ(tutorial.step, n);
        EXPECT_FALSE(tutorial.waiting);
        ASSERT_NE(tutorial.group, nullptr);
        EXPECT_EQ(tutorial.group->parent(), tutorial.tutGroup.get());

        // A second start while the step is on screen changes nothing.
        const auto shown = tutorial.group;
        EXPECT_TRUE(tutorial.start());
        EXPECT_EQ(tutorial.step, n);
        EXPECT_EQ(tutorial.group, shown);

        // The banner is the last thing drawn: a dark band along the top edge with the text.
        const auto texts = childrenOf<TextObject>();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->text(), want.text);
        EXPECT_EQ(texts[0]->style().font, "Ghostwriter");
        EXPECT_EQ(texts[0]->style().size, 15);
        EXPECT_EQ(texts[0]->y, -H / 2 + 20);
        EXPECT_EQ(tutorial.group->children().back().get(), texts[0]);
        EXPECT_TRUE(isDark({-W / 2 + 1, -H / 2 + 1}));
        EXPECT_TRUE(isDark({W / 2 - 1, -H / 2 + 39}));

        std::vector<const ImageObject*> pictures = childrenOf<ImageObject>();
        if (want.picture) {
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_EQ(pictures[0]->name, want.picture);
            EXPECT_NE(pictures[0]->texture(), nullptr) << "the generated picture is read";
            EXPECT_NEAR(pictures[0]->x, want.at.x, 1e-9);
            EXPECT_NEAR(pictures[0]->y, want.at.y, 1e-9);
        } else {
            EXPECT_TRUE(pictures.empty());
        }
        EXPECT_EQ(tutorial.arrow.get(), want.isArrow ? pictures[0] : nullptr);
        // Only the step's own cells are left uncovered.
        EXPECT_EQ(openCells(), want.open);

        tutorial.wait();
        EXPECT_TRUE(tutorial.waiting);
        EXPECT_EQ(tutorial.group, nullptr);
        EXPECT_EQ(tutorial.arrow, nullptr);
        EXPECT_TRUE(tutorial.tutGroup->children().empty()) << "the picture left the screen";
    }
    // After the last step one more start draws nothing; then every step has been shown.
    EXPECT_TRUE(tutorial.start());
    EXPECT_EQ(tutorial.group, nullptr);
    EXPECT_FALSE(tutorial.start());
    EXPECT_TRUE(tutorial.isShowing) << "only done ends it";
}

TEST_F(TutorialFixture, TheArrowsAreDrawnAtTheirSizeScaledLikeThePieces) {
    game.constants.PIECE_SCALE_X = 1.2;
    game.constants.PIECE_SCALE_Y = 0.8;
    begin();
    const std::pair<double, double> sizes[] = {{151, 200}, {100, 118}};
    for (const auto& [w, h] : sizes) {
        tutorial.wait();
        tutorial.start();
        ASSERT_NE(tutorial.arrow, nullptr);
        EXPECT_DOUBLE_EQ(tutorial.arrow->width(), w * 1.2);
        EXPECT_DOUBLE_EQ(tutorial.arrow->height(), h * 0.8);
        tutorial.hideArrow();
        EXPECT_FALSE(tutorial.arrow->isVisible);
        tutorial.displayArrow();
        EXPECT_TRUE(tutorial.arrow->isVisible);
    }
    tutorial.addInfo({{4, 5}});
    tutorial.wait();
    tutorial.start();
    // The hand keeps its own size, and no arrow means nothing to hide or show.
    const auto hands = childrenOf<ImageObject>();
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_EQ(hands[0]->width(), 55);
    EXPECT_EQ(hands[0]->height(), 64);
    tutorial.hideArrow();
    tutorial.displayArrow();
    EXPECT_TRUE(hands[0]->isVisible);
}

// Wherever the power-up lands, its hand is wholly on the screen of every preset (it ran off the
// right edge of the narrow Android screens).
TEST(TutorialHand, StaysOnScreenOnEveryPreset) {
    for (const DevicePreset& preset : devicePresets()) {
        SCOPED_TRACE(preset.name);
        TestGame t(7, preset.config,
                   makeContentArea(preset.config, preset.pixelWidth, preset.pixelHeight));
        Game& game = *t.game;
        Engine& engine = *t.engine;
        game.datablock->loadGameAssets();
        GroupPtr scene = engine.newGroup(engine.stage().root().get());
        game.kiv->setPos(scene);
        game.swipeEngine->init(engine.newGroup(scene.get()), engine.newGroup(scene.get()),
                               engine.newGroup(scene.get()));
        const TutorialInfo script = game.swipeEngine->boardEngine()->fillBoardForTutorial(false);
        t.advance(600);
        GroupPtr layer = engine.newGroup(scene.get());
        const double W = engine.content().viewableContentWidth();
        const double H = engine.content().viewableContentHeight();
        Tutorial& tutorial = *game.tutorial;
        for (int row = 0; row < BOARD_ROWS; ++row) {
            for (int col = 0; col < BOARD_COLS; ++col) {
                tutorial.init(layer, script);
                tutorial.maxStep = 4;
                tutorial.addInfo({{row, col}});
                for (int step = 1; step <= 3; ++step) {
                    tutorial.wait();
                    tutorial.start();
                }
                ASSERT_EQ(tutorial.step, 3);
                const ImageObject* hand = nullptr;
                for (const auto& child : tutorial.group->children())
                    if (auto* image = dynamic_cast<const ImageObject*>(child.get())) hand = image;
                ASSERT_NE(hand, nullptr);
                const double halfW = hand->width() / 2, halfH = hand->height() / 2;
                EXPECT_GE(hand->x - halfW, -W / 2) << row << "," << col;
                EXPECT_LE(hand->x + halfW, W / 2) << row << "," << col;
                EXPECT_LE(hand->y + halfH, H / 2) << row << "," << col;
                tutorial.destroy();
            }
        }
    }
}

TEST_F(TutorialFixture, EachStepAcceptsOnlyItsOwnCellsAndItsOwnPathLength) {
    begin();
    const double cw = game.constants.BOARD_CELL_WIDTH, ch = game.constants.BOARD_CELL_HEIGHT;
    const Point first = pos(1, 0), second = pos(3, 6), other = pos(0, 3);
    struct Case {
        int step;
        Point at;
        bool touch;
    };
    const Case touches[] = {
        {0, first, false},
        {1, first, true},
        {1, {first.x + cw / 2, first.y - ch / 2}, true},  // the cell's corner counts
        {1, {first.x + cw / 2 + 0.01, first.y}, false},
        {1, {first.x, first.y - ch / 2 - 0.01}, false},
        {1, second, false},
        {1, other, false},
        {2, second, true},
        {2, first, false},
        {2, other, false},
        {3, other, true},  // the double tap may land anywhere
        {3, {1000, -1000}, true},
        {4, first, false},
        {4, other, false},
    };
    for (const Case& k : touches) {
        tutorial.step = k.step;
        EXPECT_EQ(tutorial.isValidTouch(k.at.x, k.at.y), k.touch)
            << "step " << k.step << " at " << k.at.x << "," << k.at.y;
    }
    const std::pair<int, std::vector<int>> lengths[] = {{0, {}}, {1, {6}}, {2, {7}},
                                                        {3, {}}, {4, {}},  {5, {}}};
    for (const auto& [stepNo, accepted] : lengths) {
        tutorial.step = stepNo;
        for (int n = -1; n <= 12; ++n) {
            const bool want = std::find(accepted.begin(), accepted.end(), n) != accepted.end();
            EXPECT_EQ(tutorial.checkRequireCount(n), want) << "step " << stepNo << " length " << n;
        }
    }
}

TEST_F(TutorialFixture, PlayedOnTheBoardEachStepTakesOnlyWhatItAsks) {
    // Until the controller answers for the tutorial, its hooks stand in as the engine's delegate.
    TutorialHooks hooks(game, board());
    board().delegate = &hooks;
    begin();
    ASSERT_TRUE(tutorial.start());
    auto swipe = [&](const std::vector<TutorialCell>& cells, size_t n) {
        return hooks.swipe(cells, n);
    };

    // Five of the six cells destroy nothing, the whole first path goes.
    EXPECT_FALSE(swipe(script.indices[0], 5));
    EXPECT_EQ(tutorial.step, 1);
    EXPECT_NE(tutorial.group, nullptr);
    EXPECT_TRUE(swipe(script.indices[0], 6));
    EXPECT_EQ(tutorial.group, nullptr) << "the step waits for the refill";
    engine.advance(2000);
    EXPECT_EQ(tutorial.step, 2);

    // The first path again would be the wrong length now; the second makes the bomb.
    EXPECT_FALSE(swipe(script.indices[1], 6));
    EXPECT_TRUE(swipe(script.indices[1], 7));
    engine.advance(2000);
    EXPECT_EQ(tutorial.step, 3);
    ASSERT_EQ(tutorial.tutInfo.indices.size(), 3u);
    ASSERT_EQ(tutorial.tutInfo.indices[2].size(), 1u);
    const TutorialCell landed = tutorial.tutInfo.indices[2][0];
    EXPECT_EQ(board().getCell(landed)->value, BOMB_PIECE_VALUE);
    EXPECT_EQ(openCells(), (Cells{{landed.row, landed.col}}));

    // No swipe counts at step 3; the double tap on the bomb does.
    EXPECT_FALSE(swipe({{0, 6}, {1, 6}, {2, 6}}, 3));
    EXPECT_TRUE(board().activateSpecialPieceAtIndex(landed));
    engine.advance(3000);
    EXPECT_EQ(tutorial.step, 4);
    EXPECT_FALSE(hooks.finished);
    board().delegate = &controller;
}

// A quick finger draws the second path while the first path's refill is still appearing: a late
// piece of that refill must not bring on step 3 before the bomb it points at has landed.
TEST_F(TutorialFixture, AQuickSecondPathStillGetsStepThreeWithItsPowerUp) {
    TutorialHooks hooks(game, board());
    board().delegate = &hooks;
    begin();
    ASSERT_TRUE(tutorial.start());
    ASSERT_TRUE(hooks.swipe(script.indices[0], 6));
    while (tutorial.step < 2) engine.runFrame(false);
    ASSERT_TRUE(hooks.swipe(script.indices[1], 7));
    for (int frame = 0; frame < 240 && tutorial.step < 3; ++frame) engine.runFrame(false);
    ASSERT_EQ(tutorial.step, 3);
    ASSERT_EQ(tutorial.tutInfo.indices.size(), 3u);
    const TutorialCell landed = tutorial.tutInfo.indices[2][0];
    EXPECT_EQ(board().getCell(landed)->value, BOMB_PIECE_VALUE);
    EXPECT_EQ(openCells(), (Cells{{landed.row, landed.col}}));
    EXPECT_FALSE(game.log.contains("has no cells"));
    // Until the bomb is there, step 2 waits with nothing on the screen.
    begin();
    for (int n = 0; n < 3; ++n) {
        tutorial.start();
        tutorial.wait();
    }
    EXPECT_EQ(tutorial.step, 2);
    EXPECT_TRUE(tutorial.waiting);
    board().delegate = &controller;
}

TEST_F(TutorialFixture, DoneAndDestroyLeaveNoDisplayObjectsOrTimersBehind) {
    const int64_t objects = engine.liveDisplayObjects();
    const int registered = game.kivtimer->registrySize();
    const size_t timers = engine.timers().liveCount();
    // Begun twice (a tutorial left unfinished is begun again on the next fresh board): the
    // first one's picture must go with it.
    for (int round = 0; round < 2; ++round) {
        begin();
        tutorial.addInfo({{4, 5}});
        for (int n = 0; n < 3; ++n) {
            tutorial.start();
            tutorial.wait();
        }
        tutorial.start();
        EXPECT_EQ(tutorial.step, 4);
    }
    EXPECT_EQ(tutLayer->children().size(), 1u);
    EXPECT_GT(engine.liveDisplayObjects(), objects);
    engine.advance(500);
    tutorial.done();
    tutorial.destroy();
    EXPECT_FALSE(tutorial.isShowing);
    EXPECT_EQ(tutorial.tutGroup, nullptr);
    EXPECT_TRUE(tutLayer->children().empty());
    EXPECT_EQ(engine.liveDisplayObjects(), objects);
    EXPECT_EQ(game.kivtimer->registrySize(), registered);
    EXPECT_EQ(engine.timers().liveCount(), timers);
    EXPECT_EQ(engine.transitions().liveCount(), 0u);
}

TEST_F(TutorialFixture, AGameThatGoesWhileTheTutorialShowsFreesItsPicture) {
    begin();
    tutorial.start();
    const std::weak_ptr<GroupObject> picture = tutorial.group;
    t.game.reset();
    EXPECT_TRUE(picture.expired());
}

TEST_F(TutorialFixture, AStepWhoseCellsAreMissingShowsItsTextAloneWithOneLogLine) {
    struct Case {
        const char* what;
        std::vector<std::vector<TutorialCell>> extra;
        int step;
    };
    const Case cases[] = {
        {"a power-up cell off the board", {{{9, 2}}}, 3},
        {"an empty power-up list", {{}}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        game.log.clear();
        begin();
        for (const auto& cells : k.extra) tutorial.addInfo(cells);
        for (int n = 1; n < k.step; ++n) {
            tutorial.start();
            tutorial.wait();
        }
        ASSERT_TRUE(tutorial.start());
        EXPECT_EQ(tutorial.step, k.step);
        EXPECT_TRUE(game.log.contains("tutorial: step 3 has no cells"));
        ASSERT_NE(tutorial.group, nullptr);
        EXPECT_EQ(childrenOf<TextObject>().size(), 1u);
        EXPECT_TRUE(childrenOf<PolygonObject>().empty());
        EXPECT_TRUE(childrenOf<ImageObject>().empty());
        EXPECT_TRUE(tutorial.isValidTouch(0, 0)) << "the double tap still counts";
    }
    // A script without paths refuses every touch and every length.
    TutorialInfo none;
    tutorial.init(tutLayer, none);
    tutorial.start();
    EXPECT_EQ(tutorial.step, 1);
    EXPECT_FALSE(tutorial.isValidTouch(pos(1, 0).x, pos(1, 0).y));
    EXPECT_FALSE(tutorial.checkRequireCount(0));
    EXPECT_FALSE(tutorial.checkRequireCount(6));
}

}  // namespace
}  // namespace grimtrail::testing
