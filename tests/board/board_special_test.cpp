// The five special pieces: pattern, chain, count and timing of each.
#include <cmath>

#include "board-fixture.h"
#include "presentation/effect-generator.h"
#include "presentation/swipe-audio.h"

namespace grimtrail::testing {
namespace {

using BoardSpecial = BoardFixture;

// Adds each isEmpty() result as 0 or 1 over all 49 cells. The tests hold this number against the
// count the engine reports, because the two can differ: a seeker piece reports six however many
// cells it empties.
int emptyCells(BoardSpecial& f) {
    int n = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) n += f.cell(r, c).isEmpty();
    return n;
}

// The second bomb goes off inside the first one's explosion and finishes its own report before the
// first gets to its total. That nesting gives two bombExploded calls in a row, followed by the two
// totals.
TEST_F(BoardSpecial, AChainedBombReportsBeforeTheBombThatSetItOff) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 3, 2)["value"] = BOMB_PIECE_VALUE;
    entry(data, 3, 3)["value"] = BOMB_PIECE_VALUE;     // north-east of (3, 2)
    entry(data, 4, 2)["isContainLockedPiece"] = true;  // south of (3, 2)
    load(data);
    ASSERT_TRUE(engine.activateSpecialPieceAtIndex(SwipeIndex(3, 2)));
    std::vector<std::string> reports;
    // The colour reports are left out of the ordered comparison and counted on their own below.
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const auto& text : delegate.texts())
        if (text.rfind("pieceColor", 0) != 0) reports.push_back(text);
    EXPECT_EQ(reports,
              (std::vector<std::string>{"bombExploded", "bombExploded", "piecesDestroyed(false, 6)",
                                        "piecesDestroyed(false, 4)"}));
    // Besides each other, the two bombs touch eight cells: (2, 2), (3, 1), (4, 1), (4, 2), (4, 3),
    // (2, 3), (2, 4) and (3, 4). The locked (4, 2) loses its lock and keeps its piece, which
    // leaves seven.
    EXPECT_EQ(delegate.count("pieceColorDestroyed"), 7);
    EXPECT_EQ(cell(4, 2).value, kNoMoveRows[4][2] - '0');
    EXPECT_FALSE(cell(4, 2).isContainLockedPiece());
    // The seven coloured pieces and the two bombs. The reported totals, 6 and 4, add up to 10, so
    // they can't be used as a tally of emptied cells.
    EXPECT_EQ(emptyCells(*this), 9);
    EXPECT_EQ(sounds("bomb-explode"), 2);
    EXPECT_EQ(effects("bomb-explode"), 2);
}

// On the bottom row an even column has just two neighbours, here (5, 0) and (6, 1). The bomb
// counts itself, so the report is 2 with one neighbour blocked and 3 with both open.
TEST_F(BoardSpecial, ABombInTheCornerTakesItsTwoNeighbours) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 6, 0)["value"] = BOMB_PIECE_VALUE;
    entry(data, 5, 0)["value"] = BLOCKED_VALUE;  // blocked neighbours are spared
    load(data);
    engine.activateSpecialPieceAtIndex(SwipeIndex(6, 0));
    EXPECT_EQ(delegate.calls.back().text, "piecesDestroyed(false, 2)");
    EXPECT_EQ(cell(5, 0).value, BLOCKED_VALUE);
    entry(data, 5, 0)["value"] = 3;
    load(data);
    engine.activateSpecialPieceAtIndex(SwipeIndex(6, 0));
    EXPECT_EQ(delegate.calls.back().text, "piecesDestroyed(false, 3)");
}

TEST_F(BoardSpecial, AColourClearerMarksItsColourAndClearsItAfterOneSecond) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 3, 3) = {{"value", MULTI_DESTROY_PIECE_VALUE}, {"colorValue", 2}};
    entry(data, 1, 1)["isContainLockedPiece"] = true;  // a 2
    load(data);
    // Counted before the piece is fired, while the 2s are still there. The locked 2 at (1, 1) is
    // part of the number.
    int twos = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) twos += cell(r, c).value == 2;
    ASSERT_TRUE(engine.activateSpecialPieceAtIndex(SwipeIndex(3, 3)));
    EXPECT_FALSE(engine.isBoardReady(true));
    EXPECT_TRUE(cell(1, 1).isShaking && cell(3, 3).isShaking);
    // One mark for each 2, the locked one included, and one for the clearer itself.
    EXPECT_EQ(effectsLayer->numChildren(), twos + 1);  // the marks
    t.advance(980);
    EXPECT_TRUE(delegate.calls.empty());
    // The clock now stands at 1020 ms. Silence at 980 and a report here pin the delay to about one
    // second without relying on an exact step.
    t.advance(40);
    EXPECT_EQ(delegate.calls.back().text,
              "piecesDestroyed(false, " + std::to_string(twos) + ", 0)");
    EXPECT_EQ(delegate.count("pieceColorDestroyed(2, 1)"), twos - 1);  // not the locked one
    EXPECT_EQ(cell(3, 3).value, 0);
    EXPECT_EQ(cell(1, 1).value, 2);
    EXPECT_FALSE(cell(1, 1).isContainLockedPiece());
    EXPECT_EQ(emptyCells(*this), twos);  // the clearer and the 2s but the locked one
    EXPECT_EQ(effectsLayer->numChildren(), 0);
}

// With no 4 on the board there is nothing to mark, so the report comes within the call itself and
// not a second later. Running on to 1100 ms shows that no delayed second report follows.
TEST_F(BoardSpecial, AColourClearerWhoseColourIsGoneOnlyClearsItself) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 3, 3) = {{"value", MULTI_DESTROY_PIECE_VALUE}, {"colorValue", 4}};
    load(data);
    engine.activateSpecialPieceAtIndex(SwipeIndex(3, 3));
    EXPECT_EQ(delegate.texts(), std::vector<std::string>{"piecesDestroyed(false, 0, 0)"});
    EXPECT_EQ(emptyCells(*this), 1);
    t.advance(1100);
    EXPECT_EQ(delegate.calls.size(), 1u);
}

TEST_F(BoardSpecial, AResetStopsAColourClearerThatIsStillMarking) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 3, 3) = {{"value", MULTI_DESTROY_PIECE_VALUE}, {"colorValue", 2}};
    load(data);
    engine.activateSpecialPieceAtIndex(SwipeIndex(3, 3));
    // Stops part of the way through the one-second marking. The later advance reaches 1400 ms,
    // well past the moment the clear was due.
    t.advance(400);
    engine.resetBoard(false);
    t.advance(1000);
    EXPECT_TRUE(delegate.calls.empty()) << ::testing::PrintToString(delegate.texts());
}

TEST_F(BoardSpecial, ASeekerPieceAlwaysReportsSix) {
    bool sawTen = false;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        auto data = boardJson(kNoMoveRows);
        entry(data, 3, 3)["value"] = MULTI_COLOR_PIECE_VALUE;
        entry(data, 0, 0)["value"] = BLOCKED_VALUE;
        load(data);
        // Reseeding comes after the load so that the seeker count is the first number drawn from
        // this seed. The replay generator can then foretell it; an extra draw ahead of it in the
        // engine would break the match.
        game.random.reseed(seed);
        Random replay(seed);
        const int seekers = static_cast<int>(replay.uniform(6, 10));
        sawTen |= seekers == 10;
        ASSERT_TRUE(engine.activateSpecialPieceAtIndex(SwipeIndex(3, 3)));
        EXPECT_EQ(engine.seekersCount, seekers);
        // With 8 seekers the layer holds 56 children now and 40 after the flights: each landing
        // takes away two, the seeker and the piece it hit.
        EXPECT_EQ(gameLayer->numChildren(), 48 + seekers) << "a seeker sprite each";
        t.advance(2000);
        EXPECT_EQ(delegate.texts().back(), "piecesDestroyed(false, 6)") << "seed " << seed;
        EXPECT_EQ(delegate.count("piecesDestroyed"), 1);
        // Each seeker needs a target of its own, and the seeker piece goes too: ten seekers empty
        // 11 cells while the report still says 6.
        EXPECT_EQ(emptyCells(*this), seekers + 1);
        EXPECT_EQ(cell(0, 0).value, BLOCKED_VALUE);
        EXPECT_EQ(gameLayer->numChildren(), 48 - seekers);
    }
    // Guards the choice of seeds. Without a draw of 10 the upper end of the range would go
    // untested.
    EXPECT_TRUE(sawTen);
}

TEST_F(BoardSpecial, ASeekerFliesItsDistanceTimesFourEasingIn) {
    // Only one cell to seek: two rows below, 97 units away, 388 ms.
    std::array<std::string, 7> rows;
    rows.fill("#######");
    rows[2][3] = 'S';
    rows[4][3] = '1';
    std::array<const char*, 7> p;
    // These pointers borrow the text held in rows, so rows must stay alive and unchanged until
    // boardJson has read them.
    for (int r = 0; r < 7; ++r) p[r] = rows[r].c_str();
    load(boardJson(p));
    const double start = t.engine->nowMs();
    engine.activateSpecialPieceAtIndex(SwipeIndex(2, 3));
    EXPECT_EQ(engine.seekersCount, 1);
    // Six to ten seekers were due but only one target exists; still one report of 6.
    t.advance(190);
    // At 190 ms the seeker is about halfway through its time, and the target must stay whole until
    // it lands. The distance is two cell heights, 2 * 48.5 = 97, and four times that gives 388 ms.
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(cell(4, 3).value, 1);
    t.advance(200);
    EXPECT_EQ(delegate.texts().back(), "piecesDestroyed(false, 6)");
    EXPECT_NEAR(delegate.timeOf("piecesDestroyed") - start, 388, 17);
}

TEST_F(BoardSpecial, ACrossDestroyerOnTheCornerClearsItsThreeRays) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 0, 0)["value"] = CROSS_DESTROY_PIECE_VALUE;
    entry(data, 3, 0)["value"] = BLOCKED_VALUE;  // on the south ray
    load(data);
    const Point centre = cell(0, 0).position();
    ASSERT_TRUE(engine.activateSpecialPieceAtIndex(SwipeIndex(0, 0)));
    // Six projectiles and the burst where the piece stood.
    ASSERT_EQ(effectsLayer->numChildren(), 7);
    // One projectile leaves in each of the six directions, even where the board ends at once.
    EXPECT_EQ(effects("projectile"), 6);
    EXPECT_EQ(effects("projectile-burst"), 1);
    int awayFromCentre = 0;
    // The angle from the layer's origin to the piece, in degrees. A projectile with no cell ahead
    // of it flies along this line instead of along its ray.
    const double away = std::atan2(centre.y, centre.x) * 180 / M_PI;
    for (const auto& child : effectsLayer->children())
        awayFromCentre += std::fabs(child->rotation - away) < 1e-9;
    EXPECT_EQ(awayFromCentre, 3) << "north, north-west and south-west fly outwards";
    t.advance(280);
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_FALSE(engine.isBoardReady(true));
    t.advance(40);
    // South 6, north-east 1, south-east 6, and the cross cell.
    EXPECT_EQ(delegate.texts().back(), "piecesDestroyed(false, 14)");
    EXPECT_EQ(emptyCells(*this), 14);
    EXPECT_EQ(cell(3, 0).value, 0);
    EXPECT_EQ(cell(0, 1).value, 0);
    EXPECT_EQ(cell(1, 1).value, 0);
    // The south-east ray drops a row only when it leaves an even column: (1, 1), (1, 2), (2, 3),
    // (2, 4), (3, 5), (3, 6).
    EXPECT_EQ(cell(3, 6).value, 0);
    EXPECT_EQ(cell(1, 2).value, 0);
    EXPECT_NE(cell(2, 2).value, 0) << "(2, 2) lies on no ray";
    // Fourteen cells were emptied, but the cross piece and the blocked (3, 0) give no colour
    // report.
    EXPECT_EQ(delegate.count("pieceColorDestroyed"), 12);
    // The projectile that flew outwards went five times its own position further.
    t.advance(800);
    EXPECT_EQ(effects("projectile"), 6);
    t.advance(500);
    EXPECT_EQ(effects("projectile"), 0);
    // The blocked cell on the ray is filled like any other.
    engine.spawnNewPieces();
    t.advance(1000);
    EXPECT_TRUE(cell(3, 0).value >= 1 && cell(3, 0).value <= 5);
    expectInvariants();
}

TEST_F(BoardSpecial, ATimerFreezerFreezesTheCountdownSilently) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 2, 2)["value"] = FREEZE_TIME_PIECE_VALUE;
    load(data);
    // Taken after the load, so that the comparison covers the activation alone.
    const int before = sounds();
    engine.activateSpecialPieceAtIndex(SwipeIndex(2, 2));
    EXPECT_EQ(delegate.texts(),
              (std::vector<std::string>{"piecesDestroyed(false, 1)", "freezeLevelTimer(10)"}));
    EXPECT_EQ(sounds(), before);
    EXPECT_EQ(cell(2, 2).value, 0);
}

TEST_F(BoardSpecial, ADoubleTapDropsThePathAndFiresOnlySpecialPieces) {
    auto data = withPath(snake(3));
    entry(data, 5, 5)["value"] = BOMB_PIECE_VALUE;
    load(data);
    selectAll(snake(3));
    // The tapped (1, 0) is an ordinary piece on the path. The call still returns true, so true
    // means the tap was taken, not that a special piece fired.
    EXPECT_TRUE(engine.activateSpecialPieceAtIndex(SwipeIndex(1, 0)));
    EXPECT_EQ(engine.selectingList.length(), 0);
    EXPECT_FALSE(cell(0, 0).isSelecting);
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(emptyCells(*this), 0);
    // Not while the board is busy.
    cell(6, 6).isDestroying = true;
    // A single cell being destroyed anywhere makes the whole board busy. The one explosion counted
    // at the end shows that this refused call was not kept for later.
    EXPECT_FALSE(engine.activateSpecialPieceAtIndex(SwipeIndex(5, 5)));
    cell(6, 6).isDestroying = false;
    EXPECT_TRUE(engine.activateSpecialPieceAtIndex(SwipeIndex(5, 5)));
    EXPECT_EQ(delegate.count("bombExploded"), 1);
}

}  // namespace
}  // namespace grimtrail::testing
