// Gravity, new pieces and the end of a refill, on the virtual clock.
#include <algorithm>
#include <functional>

#include "board-fixture.h"
#include "kiv/timer.h"
#include "platform/sprite.h"
#include "presentation/effect-generator.h"
#include "presentation/swipe-audio.h"

namespace grimtrail::testing {
namespace {

struct BoardRefill : BoardFixture {
    // What the controller does after every report: the refill 500 ms later.
    void refillLater() {
        game.kivtimer->performWithDelay(500, [this] { engine.spawnNewPieces(); });
    }
    void release(const std::vector<std::pair<int, int>>& path) {
        selectAll(path);
        ASSERT_TRUE(engine.deselectPiece(true));
    }
    void releaseAndRefill(const std::vector<std::pair<int, int>>& path) {
        release(path);
        refillLater();
        t.advance(1400);
    }
    double now() const { return t.engine->nowMs(); }
    // Runs frame by frame for up to `ms` and gives the time of the first frame at which
    // `done` holds, or -1.
    double firstFrameWhere(const std::function<bool()>& done, double ms) {
        const double end = now() + ms;
        while (now() < end) {
            t.advance(1);
            if (done()) return now();
        }
        return -1;
    }
};

const std::vector<std::pair<int, int>> kBottomRow = {{6, 0}, {6, 1}, {6, 2}, {6, 3},
                                                     {6, 4}, {6, 5}, {6, 6}};

TEST_F(BoardRefill, OneSwipeOnTheClock) {
    load(withPath(kBottomRow));
    std::array<double, 7> startY{};
    std::array<std::shared_ptr<DisplayObject>, 7> falling{};
    for (int c = 0; c < 7; ++c) {
        falling[c] = cell(5, c).piece->sprite;
        startY[c] = falling[c]->y;
    }
    const double t0 = now();
    release(kBottomRow);
    refillLater();

    const double refill = firstFrameWhere([&] { return cell(6, 6).piece != nullptr; }, 600) - t0;
    EXPECT_GE(refill, 500);
    EXPECT_LT(refill, 500 + 17);

    // Each column starts falling 20 ms after the refill plus 15 ms per column from the right.
    std::array<double, 7> lastStill{}, firstMoved{};
    lastStill.fill(-1);
    firstMoved.fill(-1);
    while (now() - t0 < 700) {
        t.advance(1);
        for (int c = 0; c < 7; ++c) {
            if (falling[c]->y == startY[c]) lastStill[c] = now() - t0;
            if (firstMoved[c] < 0 && falling[c]->y > startY[c]) firstMoved[c] = now() - t0;
        }
    }
    for (int c = 0; c < 7; ++c) {
        const double start = 520 + 15 * (6 - c);
        EXPECT_LE(lastStill[c], start) << "column " << c;
        EXPECT_GT(firstMoved[c], start) << "column " << c;
        EXPECT_LE(firstMoved[c], start + 17) << "column " << c;
    }
    // The new piece of column 0 shows from 810 ms on.
    EXPECT_EQ(cell(0, 0).piece->sprite->alpha, 0);

    const double ready = firstFrameWhere([&] { return engine.isBoardReady(true); }, 400) - t0;
    EXPECT_GE(ready, 810);
    EXPECT_LT(ready, 810 + 17);
    EXPECT_EQ(delegate.count("piecesSpawned"), 0);
    expectInvariants();

    const double spawned =
        firstFrameWhere([&] { return delegate.count("piecesSpawned") > 0; }, 600) - t0;
    EXPECT_GE(spawned, 1310);
    EXPECT_LT(spawned, 1310 + 17);
    // The path of seven earned a bomb, told at the end of the refill, with the move test.
    auto texts = delegate.texts();
    texts.erase(texts.begin(), std::find(texts.begin(), texts.end(), "piecesSpawned"));
    std::vector<std::string> expected = {"piecesSpawned", "specialPieceAppeared(101)"};
    if (!engine.checkAvailableMoves()) expected.push_back("noVailableMoves");
    EXPECT_EQ(texts, expected);
    // 42 pieces landed; the drop sound plays on its own channel, never piled up.
    EXPECT_GE(sounds("piece-drop"), 1);
    EXPECT_LT(sounds("piece-drop"), 42);
    for (const auto& p : audio().history()) {
        if (std::filesystem::path(p.path).stem() == "piece-drop") {
            EXPECT_EQ(p.channel, PIECE_DROP_CHANNEL);
        }
    }
    expectInvariants();
}

TEST_F(BoardRefill, QueuedSpecialsEnterNewestFirstFromTheRightmostColumn) {
    // Seven locked pieces only lose their locks but still queue a bomb; then eight queue a
    // seeker, which must enter first.
    auto data = withPath(snake(8));
    for (auto [r, c] : snake(7)) entry(data, r, c)["isContainLockedPiece"] = true;
    load(data);
    release(snake(7));
    EXPECT_EQ(delegate.texts().back(), "piecesDestroyed(true, 0, 4, false)");
    engine.spawnNewPieces();
    EXPECT_EQ(engine.dropPiecesCount + engine.spawnPiecesCount, 0) << "nothing to fill";
    t.advance(1000);
    EXPECT_EQ(delegate.count("piecesSpawned"), 0);
    EXPECT_EQ(engine.spawningSpecialPiecesList.length(), 1);

    release(snake(8));
    engine.spawnNewPieces();
    EXPECT_EQ(cell(0, 1).value, MULTI_COLOR_PIECE_VALUE);
    EXPECT_EQ(cell(6, 0).value, BOMB_PIECE_VALUE);
    EXPECT_EQ(engine.spawningSpecialPiecesList.length(), 0);
    EXPECT_EQ(*engine.specialPieceValueWillDrop, BOMB_PIECE_VALUE);
    // Every sparkle that shows up in the effects layer while the two special pieces appear.
    std::vector<DisplayObjectPtr> sparkles;
    const int watch = t.engine->addFrameListener([&] {
        for (const auto& c : effectsLayer->children()) {
            if (c->name == "special-piece-sparkle" &&
                std::find(sparkles.begin(), sparkles.end(), c) == sparkles.end())
                sparkles.push_back(c);
        }
    });
    t.advance(1400);
    t.engine->removeFrameListener(watch);
    EXPECT_EQ(delegate.count("specialPieceAppeared(101)"), 1);
    EXPECT_EQ(sparkles.size(), 2u);
    expectInvariants();
}

TEST_F(BoardRefill, PiecesFallPastBlockedCellsAndGaps) {
    auto data = withPath({{5, 3}, {6, 3}, {6, 2}});
    entry(data, 4, 3)["value"] = BLOCKED_VALUE;
    entry(data, 0, 3)["value"] = 5;
    entry(data, 1, 3)["value"] = 2;
    load(data);
    const auto above = [&](int r) { return cell(r, 3).piece; };
    const auto p0 = above(0), p1 = above(1), p2 = above(2), p3 = above(3);
    release({{5, 3}, {6, 3}, {6, 2}});
    engine.spawnNewPieces();
    EXPECT_EQ(engine.dropPiecesCount, 10);  // four in column 3, six in column 2
    t.advance(400);
    EXPECT_EQ(cell(6, 3).piece, p3);
    EXPECT_EQ(cell(5, 3).piece, p2);
    EXPECT_EQ(cell(4, 3).value, BLOCKED_VALUE);
    EXPECT_EQ(cell(3, 3).piece, p1);
    EXPECT_EQ(cell(3, 3).value, 2);
    EXPECT_EQ(cell(2, 3).piece, p0);
    EXPECT_EQ(cell(2, 3).value, 5);
    EXPECT_EQ(p1->index, cell(3, 3).index);
    EXPECT_TRUE(cell(0, 3).value >= 1 && cell(0, 3).value <= 5);
    t.advance(600);
    expectInvariants();
}

TEST_F(BoardRefill, AResetDuringTheFallsDiscardsTheLatePieces) {
    load(withPath(kBottomRow));
    release(kBottomRow);
    engine.spawnNewPieces();
    t.advance(100);
    ASSERT_GT(engine.dropPiecesCount, 0);
    delegate.clear();
    engine.resetBoard(false);
    t.advance(1500);
    EXPECT_TRUE(delegate.calls.empty()) << ::testing::PrintToString(delegate.texts());
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) EXPECT_FALSE(cell(r, c).piece) << r << "," << c;
    EXPECT_EQ(gameLayer->numChildren(), 0);
    expectInvariants();
    // The next board is whole.
    engine.fillBoard(false);
    EXPECT_TRUE(engine.isBoardReady(false));
}

TEST_F(BoardRefill, ARefillPlacesNoMoreLocksThanTheLevelAllows) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 0, 6)["isContainLockedPiece"] = true;
    entry(data, 1, 6)["isContainLockedPiece"] = true;
    load(data);
    engine.maxLockCoverPieces = 2;  // as if a refill had placed both
    delegate.maxLockCoverPieces = 2;
    const auto locks = [&] {
        int n = 0;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 7; ++c) n += cell(r, c).isContainLockedPiece();
        return n;
    };
    // Empties column 3 and refills it: seven new pieces, each locked at 9 % while allowed.
    const auto round = [&] {
        for (int r = 0; r < 7; ++r) cell(r, 3).destroy(effectsLayer, 0);
        engine.spawnNewPieces();
        t.advance(900);
    };
    for (int i = 0; i < 8; ++i) {
        round();
        EXPECT_EQ(locks(), 2) << "round " << i;
        EXPECT_EQ(engine.maxLockCoverPieces, 2);
    }
    cell(0, 6).destroyLockCover(gameLayer, false);
    EXPECT_EQ(engine.maxLockCoverPieces, 1);
    int rounds = 0;
    while (locks() < 2 && rounds++ < 40) {
        round();
        EXPECT_LE(locks(), 2);
    }
    EXPECT_EQ(locks(), 2) << "the freed slot was never used";
    EXPECT_EQ(engine.maxLockCoverPieces, 2);
    expectInvariants();
}

TEST_F(BoardRefill, TheEndOfARefillReportsNoMovesExactlyWhenNoneIsLeft) {
    int withMove = 0, without = 0;
    for (uint64_t seed = 1; seed <= 40 && (withMove == 0 || without == 0); ++seed) {
        load(withPath({{0, 0}, {1, 0}, {2, 0}}));
        game.random.reseed(seed);
        releaseAndRefill({{0, 0}, {1, 0}, {2, 0}});
        const bool moves = engine.checkAvailableMoves();
        EXPECT_EQ(delegate.count("noVailableMoves"), moves ? 0 : 1) << "seed " << seed;
        (moves ? withMove : without)++;
        delegate.clear();
    }
    EXPECT_GT(withMove, 0);
    EXPECT_GT(without, 0);
}

TEST_F(BoardRefill, ANewBombDuringTheTutorialIsToldBeforeItAppears) {
    load(withPath(snake(7)));
    delegate.isShowingFirstTutorial = true;
    release(snake(7));
    delegate.clear();
    engine.spawnNewPieces();
    ASSERT_FALSE(delegate.calls.empty());
    EXPECT_EQ(delegate.calls[0].text, "addInfoForTut(6,0)");
    EXPECT_EQ(cell(6, 0).value, BOMB_PIECE_VALUE);
    t.advance(1000);
    // The tutorial hears of every appearing piece.
    EXPECT_EQ(delegate.count("continueTutorial"), 7);
}

TEST_F(BoardRefill, ARefillDuringTheLastOnesAppearancesSharesItsCountsAndReportsOnce) {
    // The top row refills with new pieces only, so the board is ready again at once while
    // they appear; a second path then brings a second refill into those appearances.
    auto data = withPath({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});
    for (int r = 4; r < 7; ++r) entry(data, r, 6)["value"] = 5;
    load(data);
    const double t0 = now();
    release({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});
    refillLater();
    t.advance(520);
    ASSERT_TRUE(engine.isBoardReady(true)) << "new pieces are ready while they appear";
    EXPECT_TRUE(engine.isSpawningPieces);
    release({{4, 6}, {5, 6}, {6, 6}});
    refillLater();
    t.advance(1500);
    EXPECT_EQ(delegate.count("piecesSpawned"), 1);
    // Told when the shared count first ran out, before the second refill's pieces were done
    // (they finish at 1020 + 720 ms).
    EXPECT_LT(delegate.timeOf("piecesSpawned") - t0, 1740);
    EXPECT_GT(delegate.timeOf("piecesSpawned") - t0, 1240) << "after the last fall landed";
    EXPECT_FALSE(engine.isSpawningPieces);
    EXPECT_LT(engine.spawnPiecesCount, 0);
    expectInvariants();
}

TEST_F(BoardRefill, APauseFreezesFallsAndShakesButTheGlowGoesOn) {
    load(withPath(kBottomRow));
    release(kBottomRow);
    engine.spawnNewPieces();
    t.advance(100);
    auto falling = cell(6, 3).piece->sprite;
    const double y = falling->y;
    game.engine.transitions().pauseAll();
    game.kivtimer->pauseAll();
    t.advance(1000);
    EXPECT_EQ(falling->y, y);
    EXPECT_FALSE(engine.isBoardReady(true));
    game.engine.transitions().resumeAll();
    game.kivtimer->resumeAll();
    t.advance(1300);
    EXPECT_TRUE(engine.isBoardReady(true));
    EXPECT_EQ(delegate.count("piecesSpawned"), 1);

    // A trembling path stands still in a pause while its glows keep playing.
    load(withPath(snake(3)));
    selectAll(snake(3));
    game.engine.transitions().pauseAll();
    game.kivtimer->pauseAll();
    t.advance(20);
    auto glow = std::dynamic_pointer_cast<SpriteObject>(cell(0, 0).selectPieceEffect);
    ASSERT_TRUE(glow);
    const int frame = glow->frame();
    const Point at = cell(0, 0).piece->getPosition();
    t.advance(100);
    EXPECT_NE(glow->frame(), frame);
    EXPECT_EQ(cell(0, 0).piece->getPosition().x, at.x);
    EXPECT_EQ(cell(0, 0).piece->getPosition().y, at.y);
}

}  // namespace
}  // namespace grimtrail::testing
