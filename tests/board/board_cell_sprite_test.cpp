// Cells and pieces on their own, the sprite factory's frames and effects, and the invariant
// check.
#include <cmath>

#include "board-fixture.h"
#include "kiv/timer.h"
#include "platform/sprite-sheet.h"
#include "presentation/effect-generator.h"
#include "presentation/swipe-audio.h"
#include "rules/level-manager.h"

namespace grimtrail::testing {
namespace {

using BoardCell = BoardFixture;

TEST_F(BoardCell, DestroyingACoveredCell) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 0, 0)["isContainLockedPiece"] = true;
    entry(data, 0, 1)["isContainFrozenPiece"] = true;
    load(data);
    // Set by hand to match the single ice cover laid out above, so that the drop to 0 can be seen
    // when that cell is destroyed.
    engine.maxFrozenPieces = 1;
    // A lock only breaks.
    EXPECT_FALSE(cell(0, 0).destroy(effectsLayer, 0));
    // The first character of kNoMoveRows is 1, and the cell still holds it: the blow was spent on
    // the lock, so destroy() returned false and the piece stays in play.
    EXPECT_EQ(cell(0, 0).value, 1);
    EXPECT_TRUE(cell(0, 0).piece);
    EXPECT_TRUE(cell(0, 0).isReady());
    EXPECT_FALSE(cell(0, 0).isContainLockedPiece());
    EXPECT_EQ(sounds("piece-unlock"), 1);
    // Ice goes with the piece, without its effect, and the count drops.
    cell(0, 1).destroy(effectsLayer, 0);
    EXPECT_EQ(cell(0, 1).value, 0);
    EXPECT_FALSE(cell(0, 1).piece);
    EXPECT_EQ(sounds("ice-broken"), 1);
    EXPECT_EQ(effects("frozen-piece-destroy-1"), 0);
    EXPECT_EQ(engine.maxFrozenPieces, 0);
    // The effect follows the effect value when one is given.
    cell(2, 2).destroy(effectsLayer, BOMB_PIECE_VALUE);
    // The clock never advances in this test after load(), so emitters add up from one destroy() to
    // the next. The piece here is an ordinary colour, yet the effect value alone selects the
    // bomb's emitter, and the piece-destroy count stays at the 1 left by the ice cell.
    EXPECT_EQ(effects("bomb-explode"), 1);
    EXPECT_EQ(effects("piece-destroy"), 1) << "the ice piece";
    cell(2, 3).destroy(effectsLayer, 0);
    EXPECT_EQ(effects("piece-destroy"), 2);
}

TEST_F(BoardCell, ShakingTremblesWithinTwoUnitsAndReturnsToTheCentre) {
    load(kNoMoveRows);
    SwipeCell& k = cell(3, 3);
    const Point centre = k.position();
    k.shake();
    // No time passes between the two registry readings, so a difference could only come from the
    // second shake() adding a timer of its own.
    const int pending = game.kivtimer->registrySize();
    k.shake();
    EXPECT_EQ(game.kivtimer->registrySize(), pending) << "one pending step";
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        t.advance(50);
        const Point p = k.piece->getPosition();
        EXPECT_LE(std::fabs(p.x - centre.x), 2);
        EXPECT_LE(std::fabs(p.y - centre.y), 2);
        // Accumulated over all samples, because a single sample may happen to lie on the centre.
        moved |= p.x != centre.x || p.y != centre.y;
    }
    EXPECT_TRUE(moved);
    k.unShake();
    EXPECT_EQ(k.piece->getPosition().x, centre.x);
    EXPECT_EQ(k.piece->getPosition().y, centre.y);
    // Being back at the centre is not enough: a step left in the timer would push the piece away
    // again later.
    EXPECT_FALSE(game.kivtimer->isRegistered(k.shakeId));
}

TEST_F(BoardCell, TheGlowShrinksAwayAndTheArrowGoesAtOnce) {
    load(withPath(snake(2)));
    selectAll(snake(2));
    // These handles keep both objects open to inspection after the deselection, whatever the cell
    // then does with its own fields.
    auto glow = cell(0, 0).selectPieceEffect;
    auto arrow = cell(0, 0).connectArrow;
    ASSERT_TRUE(glow && arrow);
    engine.deselectPiece(true);
    EXPECT_TRUE(arrow->isRemoved());
    t.advance(250);
    // The glow is caught in mid-shrink at 250 ms and has to be gone by 520 ms, whereas the arrow
    // was checked before any time passed.
    EXPECT_LT(glow->xScale, 1);
    EXPECT_FALSE(glow->isRemoved());
    t.advance(270);
    EXPECT_TRUE(glow->isRemoved());
}

TEST_F(BoardCell, AppearanceStartsInvisibleAtATenthAndGrowsBack) {
    auto data = boardJson(kNoMoveRows);
    entry(data, 0, 0)["isContainLockedPiece"] = true;
    // Loads directly instead of through load(), which would advance 600 ms and let the appearance
    // finish before its first state could be read.
    ASSERT_TRUE(engine.loadGame(asBoard(data), false));
    auto& piece = *cell(0, 0).piece;
    EXPECT_EQ(piece.sprite->alpha, 0);
    EXPECT_NEAR(piece.sprite->xScale, 0.1, 1e-12);
    EXPECT_NEAR(piece.lockCover->xScale, 0.1, 1e-12);
    t.advance(250);
    // Half the opacity after 250 ms fits an even fade over 500 ms. The tolerance of 0.05 equals 25
    // ms of that fade, enough for the clock's frame steps.
    EXPECT_NEAR(piece.sprite->alpha, 0.5, 0.05);
    t.advance(270);
    EXPECT_EQ(piece.sprite->alpha, 1);
    EXPECT_EQ(piece.sprite->xScale, 1);
    EXPECT_EQ(piece.lockCover->xScale, 1);
}

TEST_F(BoardCell, APieceWithoutAMoveInProgressSaysSo) {
    load(kNoMoveRows);
    cell(0, 0).piece->movedToTarget();
    EXPECT_TRUE(t.log.contains(">>> unknown piece state"));
}

TEST_F(BoardCell, PieceFramesFollowTheMode) {
    struct Case {
        int mode, value, colour;
        const char* frame;
    };
    // Plain colours take a prefix in gem collector, time attack and arcade, and none in score
    // panic. Special pieces are prefixed in arcade but not in the other modes listed, so a time
    // attack bomb is plain "bomb". The colour field matters for the colour clearer: 4 gives red, 2
    // gives blue, and 0 falls back to yellow.
    const Case cases[] = {
        {LevelManager::GAME_MODE_GEM_COLLECTOR, 3, 0, "bone-green"},
        {LevelManager::GAME_MODE_SCORE_PANIC, 3, 0, "green"},
        {LevelManager::GAME_MODE_TIME_ATTACK, 1, 0, "time-attack-purple"},
        {LevelManager::GAME_MODE_ARCADE, 5, 0, "arcade-yellow"},
        {LevelManager::GAME_MODE_TIME_ATTACK, BOMB_PIECE_VALUE, 0, "bomb"},
        {LevelManager::GAME_MODE_ARCADE, BOMB_PIECE_VALUE, 0, "arcade-bomb"},
        {LevelManager::GAME_MODE_ARCADE, MULTI_DESTROY_PIECE_VALUE, 4, "arcade-blend-red"},
        {LevelManager::GAME_MODE_GEM_COLLECTOR, MULTI_DESTROY_PIECE_VALUE, 2, "blend-blue"},
        {LevelManager::GAME_MODE_SCORE_PANIC, MULTI_DESTROY_PIECE_VALUE, 0, "blend-yellow"},
        {LevelManager::GAME_MODE_SCORE_PANIC, MULTI_COLOR_PIECE_VALUE, 0, "seeker"},
        {LevelManager::GAME_MODE_ARCADE, CROSS_DESTROY_PIECE_VALUE, 0, "arcade-cross-destroyer"},
        {LevelManager::GAME_MODE_ARCADE, FREEZE_TIME_PIECE_VALUE, 0, "arcade-freeze-time"},
        {LevelManager::GAME_MODE_SCORE_PANIC, BLOCKED_VALUE, 0, "forever-block"},
    };
    const SheetInfo& sheet = *game.datablock->gameSheetInfo;
    for (const Case& k : cases) {
        // The mode has to be set before the piece is created, since the frame is read from the new
        // sprite straight away.
        game.levelManager->setGameMode(k.mode);
        auto piece = game.swipeUtils->createPiece(k.value, nullptr, gameLayer, k.colour, false, 1);
        auto image = std::dynamic_pointer_cast<ImageObject>(piece->sprite);
        ASSERT_TRUE(image) << k.frame;
        EXPECT_EQ(image->frame(), sheet.getFrameIndex(k.frame).value_or(-1)) << k.frame;
        EXPECT_EQ(image->parent(), gameLayer.get());
    }
    // A name absent from the sheet becomes -1 in the comparison above instead of failing by
    // itself, so the log is searched as well.
    EXPECT_FALSE(t.log.contains("has no frame"));
}

TEST_F(BoardCell, FurnitureFramesAndModeNames) {
    const SheetInfo& sheet = *game.datablock->gameSheetInfo;
    auto& u = *game.swipeUtils;
    // The order counts: the parent checks at the end pick the background and the tile by index 0
    // and 1. The connecting arrow and the target seeker share one frame.
    const std::pair<std::shared_ptr<DisplayObject>, const char*> made[] = {
        {u.createBgTile(boardLayer), "forever-block"}, {u.createTile(boardLayer), "arcade-bar"},
        {u.createLockCover(gameLayer), "block"},       {u.createIceCover(gameLayer), "ice-cover"},
        {u.createConnectArrow(gameLayer), "arrow"},    {u.createTargetSeeker(gameLayer), "arrow"},
    };
    for (const auto& [sprite, frame] : made) {
        auto image = std::dynamic_pointer_cast<ImageObject>(sprite);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->frame(), sheet.getFrameIndex(frame).value_or(-1)) << frame;
    }
    EXPECT_EQ(made[0].first->parent(), nullptr) << "the cell inserts its background";
    EXPECT_EQ(made[1].first->parent(), boardLayer.get());
}

TEST_F(BoardCell, AProjectileWithoutADistanceFliesAwayFromTheCentre) {
    auto& u = *game.swipeUtils;
    // Start and target coincide, so there is no direction between them. The start point's own
    // offset from (0, 0) serves instead, which gives a rotation of about -149 degrees.
    auto outwards = u.createFireProjectileEffect(effectsLayer, -100, -60, -100, -60);
    auto aimed = u.createFireProjectileEffect(effectsLayer, 10, 20, 30, 20);
    EXPECT_EQ(effects("projectile"), 2);  // each group flies its own started projectile effect
    EXPECT_NEAR(outwards->rotation, std::atan2(-60, -100) * 180 / M_PI, 1e-9);
    EXPECT_EQ(aimed->rotation, 0);
    EXPECT_TRUE(outwards->children().front()->additive);
    t.advance(750);
    // After 750 ms each projectile has covered 2.5 times its direction vector: (-100, -60) gives
    // (-250, -150), and the aimed one's (20, 0) gives 50. It therefore flies on past its target at
    // x 30. Each tolerance is a little more than one frame of travel.
    EXPECT_NEAR(outwards->x, -100 - 250, 10);
    EXPECT_NEAR(outwards->y, -60 - 150, 6);
    EXPECT_NEAR(aimed->x, 10 + 50, 2);
    t.advance(770);
    EXPECT_TRUE(outwards->isRemoved());
    EXPECT_TRUE(aimed->isRemoved());
    EXPECT_EQ(effects("projectile"), 0);
}

TEST_F(BoardCell, TheInvariantCheckNamesWhatIsWrong) {
    load(withPath(snake(3)));
    // The board must pass before anything is altered, so that the messages looked for below can
    // only stem from the changes made here.
    expectInvariants();
    cell(0, 0).value = 7;
    cell(1, 0).isSelecting = true;
    engine.dropPiecesCount = -1;
    // The load laid out no ice, so a count of 2 contradicts the covers actually on the board.
    engine.maxFrozenPieces = 2;
    cell(2, 0).piece->setPosition(0, 0);
    // Only the piece's value changes, not the cell's. The lock cover added next is then reported
    // because it sits on a special piece.
    cell(3, 3).piece->value = BOMB_PIECE_VALUE;
    cell(3, 3).piece->createLockCover(gameLayer);
    const auto v = engine.checkInvariants();
    // Matches a fragment anywhere in a message, so neither the order of the reports nor the
    // wording around the fragment matters.
    const auto has = [&](const std::string& part) {
        return std::any_of(v.begin(), v.end(),
                           [&](const std::string& s) { return s.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("value 7 at (0, 0)"));
    EXPECT_TRUE(has("isSelecting off the path at (1, 0)"));
    EXPECT_TRUE(has("dropPiecesCount is -1"));
    EXPECT_TRUE(has("maxFrozenPieces 2 but 0 ice covers"));
    EXPECT_TRUE(has("a cover on value 101 at (3, 3)"));
    EXPECT_TRUE(has("off its cell's centre at (2, 0)"));
    game.levelManager->setGameMode(0);
    engine.tilesCount = 3;
    EXPECT_FALSE(engine.checkInvariants().empty());
}

}  // namespace
}  // namespace grimtrail::testing
