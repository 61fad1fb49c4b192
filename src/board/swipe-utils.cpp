/*
 * Converts between board cells and screen points, builds the sprites of pieces, covers and tiles,
 * and runs the flying effects. setupBoardPosition has to run before getPiecePos gives any
 * position, and moves of pieces rely on that table. Still sprites are made in frameSprite, which
 * puts a grey square in place of a missing picture, so their callers get an object either way.
 * Effects clean up after themselves in completion callbacks that hold weak pointers, so an object
 * deleted early is skipped.
 */
#include "board/swipe-utils.h"

#include "platform/particles.h"

#include <cmath>
#include <set>

#include "board/board-art.h"
#include "board/board-context.h"
#include "board/board-events.h"
#include "board/swipe-cell.h"
#include "board/swipe-engine.h"
#include "board/swipe-piece.h"
#include "common/utils.h"
#include "kiv/timer.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite-sheet.h"
#include "platform/sprite.h"

namespace grimtrail {

SwipeUtils::SwipeUtils(BoardContext& game) : game_(game) {}

void SwipeUtils::setupBoardPosition() {
    const SwipeConstants& k = game_.constants;
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLS; ++col) {
            Point& p = positions_[row][col];
            p.x = k.BOARD_LEFT_MARGIN + col * k.BOARD_CELL_WIDTH;
            p.y = k.BOARD_TOP_MARGIN + row * k.BOARD_CELL_HEIGHT;
            // Even columns hang lower, matching the neighbour table of the index. The row step is
            // the cell height, but this offset comes from the cell width.
            if (col % 2 == 0) p.y += k.BOARD_CELL_WIDTH / 2 + k.BOARD_CELL_ADJ;
        }
    }
    positionsReady_ = true;
}

// Gives nullptr before the table is set up and for a cell off the board. The pointer leads into
// the table itself, so a later setup changes the point it shows.
const Point* SwipeUtils::getPiecePos(int row, int col) const {
    if (!positionsReady_ || !isValidPieceIndex(SwipeIndex(row, col))) return nullptr;
    return &positions_[row][col];
}

namespace {
// Whole cells in a distance of `cells` cell sizes (never negative here). Touches come from
// outside, so a far or non-finite one gives a far cell instead of an int overflow.
int wholeCells(double cells) {
    constexpr double kFar = 1e6;
    // Written as a negated less-than because a comparison with NaN is false, so NaN takes this
    // branch as well and never reaches the cast.
    if (!(cells < kFar)) return static_cast<int>(kFar);
    return static_cast<int>(std::floor(cells));
}
}  // namespace

// The table holds cell centres, so the grid begins half a cell before the margins. The column
// comes first because its parity decides the shift of y. With cells of 40 by 40, a left margin of
// 30 and a top margin of 100, x = 95 gives 85 / 40, column 2; y = 210 is then row 2 (110 / 40),
// while in an odd column it would be row 3 (130 / 40). The result can lie beyond the last row or
// column, so callers must check it.
SwipeIndex SwipeUtils::getPieceIndex(double x, double y) const {
    const SwipeConstants& k = game_.constants;
    const int col = wholeCells(std::fabs(k.BOARD_LEFT_MARGIN - k.BOARD_CELL_WIDTH / 2 - x) /
                               k.BOARD_CELL_WIDTH);
    // The hit test shifts even columns by half a cell height, a little more than the drawing
    // offset of half a width plus the adjustment; both are as the board was tuned.
    if (col % 2 == 0) y -= k.BOARD_CELL_HEIGHT / 2;
    const int row = wholeCells(std::fabs(k.BOARD_TOP_MARGIN - k.BOARD_CELL_HEIGHT / 2 - y) /
                               k.BOARD_CELL_HEIGHT);
    return SwipeIndex(row, col);
}

// Sprite factory and effects.
namespace {
const char* colourWord(int colour) {
    switch (colour) {
        case 1:
            return "purple";
        case 2:
            return "blue";
        case 3:
            return "green";
        case 4:
            return "red";
        default:
            return "yellow";
    }
}
}  // namespace

// Affects only sprites made afterwards; those already on the board keep their picture.
void SwipeUtils::setPieceSet(std::string prefix, bool greyTiles) {
    pieceSet_ = std::move(prefix);
    greyTiles_ = greyTiles;
}

// With the prefix "x-", value 1 gives "x-purple" on either kind of board, while a bomb gives
// "x-bomb" with grey tiles and plain "bomb" without. colorValue counts for a colour clearer alone:
// 2 gives "blend-blue". A value with no case of its own is read as a colour, and one outside 1 to
// 4 ends up yellow.
std::string SwipeUtils::getPieceFrameName(int value, int colorValue) {
    // Only the grey-tile board has special pieces of its own.
    const std::string prefix = greyTiles_ ? pieceSet_ : "";
    switch (value) {
        case BOMB_PIECE_VALUE:
            return prefix + "bomb";
        case MULTI_COLOR_PIECE_VALUE:
            return prefix + "seeker";
        case MULTI_DESTROY_PIECE_VALUE:
            return prefix + "blend-" + colourWord(colorValue);
        case CROSS_DESTROY_PIECE_VALUE:
            return prefix + "cross-destroyer";
        case FREEZE_TIME_PIECE_VALUE:
            return prefix + "freeze-time";
        default:
            break;
    }
    return pieceSet_ + colourWord(value);
}

std::shared_ptr<DisplayObject> SwipeUtils::frameSprite(const std::string& frame,
                                                       const std::shared_ptr<GroupObject>& layer,
                                                       double sx, double sy, double fallbackWidth,
                                                       double fallbackHeight) {
    BoardArt& art = *game_.boardArt;
    const std::shared_ptr<const ImageSheet> sheet = art.gameSheet();
    const std::shared_ptr<SheetInfo> info = art.gameSheetInfo();
    std::shared_ptr<DisplayObject> sprite;
    std::optional<int> n;
    if (info) n = info->getFrameIndex(frame);
    if (sheet && n) {
        sprite = game_.engine.newImage(nullptr, sheet, *n);
    } else {
        // insert reports true only for a name not seen before, so a missing frame is logged once
        // however many sprites ask for it.
        if (reportedFrames_.insert(frame).second)
            game_.log.line("ERROR: the game sheet has no frame \"" + frame + "\"");
        auto square = game_.engine.newRect(nullptr, 0, 0, fallbackWidth, fallbackHeight);
        square->fill = {0.6, 0.6, 0.6, 1};
        sprite = square;
    }
    sprite->name = frame;
    sprite->setScale(sx, sy);
    if (layer) layer->insert(sprite);
    return sprite;
}

std::shared_ptr<DisplayObject> SwipeUtils::createPieceSprite(int value, int, int colorValue) {
    return frameSprite(getPieceFrameName(value, colorValue), nullptr, 1, 1);
}

// A blocked cell takes the tile picture and tile scale, other values the piece scale. Without a
// position the sprite stays where it was created, and the piece's index is left unset, so the
// caller has to assign the cell.
std::shared_ptr<SwipePiece> SwipeUtils::createPiece(int value, const Point* position,
                                                    const std::shared_ptr<GroupObject>& layer,
                                                    int colorValue, bool, int piecesGroup) {
    auto piece = std::make_shared<SwipePiece>(game_);
    const SwipeConstants& k = game_.constants;
    if (value == BLOCKED_VALUE) {
        piece->sprite = createBlockedPiece(layer);
    } else {
        piece->sprite = createPieceSprite(value, piecesGroup, colorValue);
        piece->sprite->setScale(k.PIECE_SCALE_X, k.PIECE_SCALE_Y);
        if (layer) layer->insert(piece->sprite);
    }
    if (position) piece->setPosition(position->x, position->y);
    piece->init(value);
    if (value == MULTI_DESTROY_PIECE_VALUE) piece->colorValue = colorValue;
    return piece;
}

// Removes the sprite only: the piece object and its covers remain, and deleteAll deals with the
// covers.
void SwipeUtils::deletePiece(SwipePiece* piece) {
    if (!piece) return;
    deleteSprite(piece->sprite);
    piece->sprite.reset();
}

void SwipeUtils::deleteSprite(const std::shared_ptr<DisplayObject>& sprite) {
    if (sprite) sprite->removeSelf();
}

std::shared_ptr<DisplayObject> SwipeUtils::tileSprite(const std::string& frame,
                                                      const std::shared_ptr<GroupObject>& layer) {
    const SwipeConstants& k = game_.constants;
    return frameSprite(frame, layer, k.TILE_SCALE_X, k.TILE_SCALE_Y);
}

std::shared_ptr<DisplayObject> SwipeUtils::pieceSprite(const std::string& frame,
                                                       const std::shared_ptr<GroupObject>& layer) {
    const SwipeConstants& k = game_.constants;
    return frameSprite(frame, layer, k.PIECE_SCALE_X, k.PIECE_SCALE_Y);
}

// The layer argument is ignored and the tile comes back without having been inserted, so the
// caller must place it in a group.
std::shared_ptr<DisplayObject> SwipeUtils::createBgTile(const std::shared_ptr<GroupObject>&) {
    auto bg = tileSprite("forever-block", nullptr);
    bg->tint = game_.boardArt->getGlobalBlendColor();
    return bg;
}

std::shared_ptr<DisplayObject> SwipeUtils::createTile(const std::shared_ptr<GroupObject>& layer) {
    return tileSprite("arcade-bar", layer);
}

std::shared_ptr<DisplayObject> SwipeUtils::createBlockedPiece(
    const std::shared_ptr<GroupObject>& layer) {
    return tileSprite("forever-block", layer);
}

std::shared_ptr<DisplayObject> SwipeUtils::createLockCover(
    const std::shared_ptr<GroupObject>& layer) {
    return tileSprite("block", layer);
}

std::shared_ptr<DisplayObject> SwipeUtils::createIceCover(
    const std::shared_ptr<GroupObject>& layer) {
    return tileSprite("ice-cover", layer);
}

std::shared_ptr<DisplayObject> SwipeUtils::createConnectArrow(
    const std::shared_ptr<GroupObject>& layer) {
    return pieceSprite("arrow", layer);
}

std::shared_ptr<DisplayObject> SwipeUtils::createTargetSeeker(
    const std::shared_ptr<GroupObject>& layer) {
    return pieceSprite("arrow", layer);
}

// Gives nullptr when the art has no such animation; removeSelectPieceEffect accepts that.
std::shared_ptr<DisplayObject> SwipeUtils::createSelectPieceEffect(
    const std::shared_ptr<GroupObject>& layer) {
    auto glow = game_.boardArt->createSelectPieceEffectAnim();
    if (!glow) return nullptr;
    glow->name = "select-piece-effect";
    if (layer) layer->insert(glow);
    glow->setSequence("select");
    glow->play();
    return glow;
}

void SwipeUtils::removeSelectPieceEffect(const std::shared_ptr<DisplayObject>& sprite) {
    if (!sprite) return;
    TransitionParams t;
    t.xScale = 0.001;
    t.yScale = 0.001;
    t.time = 500;
    std::weak_ptr<DisplayObject> weak = sprite;
    t.onComplete = [weak] {
        if (auto s = weak.lock()) s->removeSelf();
    };
    game_.engine.transitions().to(sprite, t);
}

// The projectile flies through its target and on to five times the distance. From (100, 100)
// towards (140, 100), dx is 200, so it ends at (300, 100) after 1500 ms.
std::shared_ptr<GroupObject> SwipeUtils::createFireProjectileEffect(
    const std::shared_ptr<GroupObject>& layer, double x0, double y0, double x1, double y1) {
    auto group = game_.engine.newGroup(layer.get());
    group->name = "fire-projectile";
    group->x = x0;
    group->y = y0;
    double dx = 5 * (x1 - x0), dy = 5 * (y1 - y0);
    double angle = game_.utils->calcAngleRotation(x0, y0, x1, y1);
    // Equal start and target give no direction, so the target's own coordinates serve as one: at
    // (40, 60) the flight goes by (200, 300) and ends at (240, 360).
    if (x1 == x0 && y1 == y0) {
        dx = 5 * x1;
        dy = 5 * y1;
        angle = game_.utils->calcAngleRotation(x0, y0, x0 + 5 * x1, y0 + 5 * y1);
    }
    group->rotation = angle;
    // Arrow and particles are children of the group, so the one transition on the group carries
    // and turns both.
    auto arrow = pieceSprite("arrow", group);
    arrow->additive = true;
    auto effect = game_.boardArt->createProjectileEffect();
    if (effect) {
        group->insert(effect);
        effect->start();
    }
    TransitionParams t;
    t.x = x0 + dx;
    t.y = y0 + dy;
    t.time = 1500;
    std::weak_ptr<GroupObject> weakGroup = group;
    // Stays empty when the art gave no effect, and the lock in the callback then fails and skips
    // the emitter's removal.
    std::weak_ptr<DisplayObject> weakEffect = effect;
    BoardContext& game = game_;
    t.onComplete = [weakGroup, weakEffect, &game] {
        if (auto e = weakEffect.lock()) {
            game.boardArt->removeParticleEmitter(e, 0);
            e->removeSelf();
        }
        if (auto g = weakGroup.lock()) g->removeSelf();
    };
    game_.engine.transitions().to(group, t);
    return group;
}

void SwipeUtils::shootFireballAtTarget(const std::shared_ptr<GroupObject>& layer, double fromX,
                                       double fromY, const std::shared_ptr<SwipeCell>& cell,
                                       BoardEngine* engine) {
    if (!cell) return;
    std::shared_ptr<DisplayObject> fireball = game_.boardArt->createFireballEffect();
    if (auto emitter = std::dynamic_pointer_cast<ParticleEmitter>(fireball)) emitter->start();
    // An empty group stands in for a missing effect, so the flight still takes its time and the
    // engine still hears of the landing.
    if (!fireball) fireball = game_.engine.newGroup();
    if (layer) layer->insert(fireball);
    const Point target = cell->position();
    fireball->x = fromX;
    fireball->y = fromY;
    // The angle is taken from the target back to the start, the reverse of the argument order used
    // for the projectile.
    fireball->rotation = game_.utils->calcAngleRotation(target.x, target.y, fromX, fromY);
    game_.boardEvents.send(FireballShot{});
    TransitionParams t;
    t.x = target.x;
    t.y = target.y;
    t.time = 500;
    std::weak_ptr<DisplayObject> weakBall = fireball;
    std::weak_ptr<SwipeCell> weakCell = cell;
    std::weak_ptr<GroupObject> weakLayer = layer;
    BoardContext& game = game_;
    // The target point was fixed at launch, so the fireball lands there even if the cell has moved
    // since. The landing event goes out before the engine is told, and the engine is told only if
    // the cell still exists. The engine itself is a raw pointer and must outlive the 500 ms
    // flight.
    t.onComplete = [weakBall, weakCell, weakLayer, target, engine, &game] {
        // The fireball stops on arrival; its particles fade out before it is deleted.
        if (auto emitter = std::dynamic_pointer_cast<ParticleEmitter>(weakBall.lock()))
            emitter->stop();
        game.boardEvents.send(FireballLanded{target, weakLayer.lock()});
        if (auto c = weakCell.lock(); c && engine) engine->onZeusThunderPieceDestroyed(c);
        // The fireball stays for another 2000 ms because removing it at once would cut off the
        // particles already in the air.
        game.kivtimer->performWithDelay(2000, [weakBall] {
            if (auto b = weakBall.lock()) b->removeSelf();
        });
    };
    game_.engine.transitions().to(fireball, t);
}

}  // namespace grimtrail
