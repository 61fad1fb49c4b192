/*
 * Carries out what happens to one board cell: its background and grey tile, the piece on it, the
 * selection effect and arrow, and the shake. Sprites are made and put away through `swipeUtils`,
 * motion runs on the engine's transitions and on `kivtimer`, and results go out as board events
 * and calls to `engine`. Clearing and moving a piece both end in `reset`, which frees whatever
 * piece the cell still holds, so a move must take the piece out first. Delayed callbacks hold the
 * cell or tile weakly and do nothing once it is gone.
 */
#include "board/swipe-cell.h"

#include "board/board-context.h"
#include "board/board-events.h"
#include "board/swipe-constants.h"
#include "board/swipe-engine.h"
#include "board/swipe-index.h"
#include "board/swipe-utils.h"
#include "common/utils.h"
#include "kiv/timer.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace grimtrail {

// The kind tests read `value` alone, not the piece, so their answer changes when `reset` sets
// `value` to 0, whatever became of the sprite.
bool SwipeCell::isBlocked() const {
    return value == BLOCKED_VALUE;
}
bool SwipeCell::isBomb() const {
    return value == BOMB_PIECE_VALUE;
}
bool SwipeCell::isColorDestroy() const {
    return value == MULTI_COLOR_PIECE_VALUE;
}
bool SwipeCell::isMultiDestroy() const {
    return value == MULTI_DESTROY_PIECE_VALUE;
}
bool SwipeCell::isCrossDestroy() const {
    return value == CROSS_DESTROY_PIECE_VALUE;
}
bool SwipeCell::isFreezeTimePiece() const {
    return value == FREEZE_TIME_PIECE_VALUE;
}

// A cell without an index, or one whose index has no known place, answers the origin.
Point SwipeCell::position() const {
    const Point* p = index ? game_.swipeUtils->getPiecePos(index->row, index->col) : nullptr;
    return p ? *p : Point{0, 0};
}

// Empties the cell for reuse; the grey tile goes only when `clearTile` is set, and then without
// animation.
void SwipeCell::reset(bool clearTile) {
    value = 0;
    isSelecting = false;
    isDestroying = false;
    if (piece) {
        game_.swipeUtils->deletePiece(piece.get());
        // A lock or ice still on the piece is broken without animation but still reported, so the
        // engine hears of it. Both calls reach through `piece`, which is why it is let go only
        // afterwards.
        if (piece->locked) {
            destroyLockCover(nullptr, false);
        } else if (piece->frozen) {
            releaseFrozenPiece(nullptr, false);
        }
        piece.reset();
    }
    if (clearTile) destroyTile(false, nullptr, 0);
    unShake();
}

void SwipeCell::createBg(const GroupPtr& layer, bool fadeIn) {
    if (bg) return;
    bg = game_.swipeUtils->createBgTile(layer);
    const Point p = position();
    bg->x = p.x;
    bg->y = p.y;
    if (layer) layer->insert(bg);
    if (fadeIn) {
        bg->alpha = 0;
        TransitionParams t;
        t.alpha = 1;
        t.time = 1000;
        game_.engine.transitions().to(bg, t);
    }
}

void SwipeCell::createTile(const GroupPtr& layer) {
    if (tile) return;
    tile = game_.swipeUtils->createTile(layer);
    const Point p = position();
    tile->x = p.x;
    tile->y = p.y;
}

// Returns whether there was a tile to remove, not whether it has gone: with a delay or an
// animation the answer is true while the tile still shows.
bool SwipeCell::destroyTile(bool animate, const GroupPtr& layer, double delay) {
    if (!tile) return false;
    if (delay > 0) {
        // The cell keeps the tile until its removal begins.
        std::weak_ptr<SwipeCell> weak = weak_from_this();
        game_.kivtimer->performWithDelay(delay, [weak, animate, layer] {
            if (auto self = weak.lock()) self->destroyTile(animate, layer, 0);
        });
        return true;
    }
    // The cell lets go of the tile before the animation, so a second call finds none and
    // `createTile` can make a new one while the old one shrinks.
    auto removing = tile;
    tile.reset();
    if (!animate) {
        game_.swipeUtils->hideTile(removing);
        return true;
    }
    if (layer) layer->insert(removing);
    removing->fullBrightness = true;
    auto& transitions = game_.engine.transitions();
    const double sx = game_.constants.TILE_SCALE_X, sy = game_.constants.TILE_SCALE_Y;
    TransitionParams grow;
    grow.xScale = 1.2 * sx;
    grow.yScale = 1.2 * sy;
    grow.time = 150;
    std::weak_ptr<DisplayObject> weakTile = removing;
    BoardContext& game = game_;
    // Growing to 1.2 times the tile scale takes 150 ms and shrinking 350 ms, so the tile is put
    // away after about half a second. No cell is needed for this, but the board context must
    // outlive the transitions.
    grow.onComplete = [weakTile, &game] {
        auto t = weakTile.lock();
        if (!t) return;
        TransitionParams shrink;
        shrink.xScale = 0.01;
        shrink.yScale = 0.01;
        shrink.alpha = 0;
        shrink.time = 350;
        shrink.onComplete = [weakTile, &game] {
            if (auto gone = weakTile.lock()) game.swipeUtils->hideTile(gone);
        };
        game.engine.transitions().to(t, shrink);
    };
    transitions.to(removing, grow);
    return true;
}

// Grows the piece from a tenth of its present scale back to it: a sprite at 0.5 starts at 0.05 and
// ends at 0.5. Without a piece or sprite it returns at once and `onDone` is not called.
void SwipeCell::spawn(double time, double delay, std::function<void(const SwipeCellPtr&)> onDone) {
    if (!piece || !piece->sprite) return;
    auto& transitions = game_.engine.transitions();
    auto sprite = piece->sprite;
    const double sx = sprite->xScale, sy = sprite->yScale;
    sprite->alpha = 0;
    sprite->setScale(sx * 0.1, sy * 0.1);
    TransitionParams t;
    t.alpha = 1;
    t.xScale = sx;
    t.yScale = sy;
    t.time = time;
    t.delay = delay;
    std::weak_ptr<SwipeCell> weak = weak_from_this();
    t.onComplete = [weak, onDone] {
        auto self = weak.lock();
        if (self && onDone) onDone(self);
    };
    transitions.to(sprite, t);
    // The covers are sized by the tile scale, not the sprite's, and share its time and delay so
    // that they grow together.
    for (const auto& cover : {piece->lockCover, piece->iceCover}) {
        if (!cover) continue;
        cover->setScale(game_.constants.TILE_SCALE_X * 0.1, game_.constants.TILE_SCALE_Y * 0.1);
        TransitionParams c;
        c.xScale = game_.constants.TILE_SCALE_X;
        c.yScale = game_.constants.TILE_SCALE_Y;
        c.time = time;
        c.delay = delay;
        transitions.to(cover, c);
    }
}

void SwipeCell::shake() {
    if (isShaking) return;
    isShaking = true;
    shakeStep();
}

// Moves the piece to a random offset of at most 2 each way and books the next step in 50 ms. The
// offset is taken from the cell's place, not the piece's present one, so the shaking never drifts.
void SwipeCell::shakeStep() {
    game_.kivtimer->cancel(shakeId);
    shakeId.reset();
    if (piece && piece->sprite) {
        const Point p = position();
        const auto dx = game_.random.uniform(-2, 2);
        const auto dy = game_.random.uniform(-2, 2);
        piece->setPosition(p.x + static_cast<double>(dx), p.y + static_cast<double>(dy));
    }
    std::weak_ptr<SwipeCell> weak = weak_from_this();
    shakeId = game_.kivtimer->performWithDelay(50, [weak] {
        if (auto self = weak.lock(); self && self->isShaking) self->shakeStep();
    });
}

void SwipeCell::unShake() {
    game_.kivtimer->cancel(shakeId);
    shakeId.reset();
    // Only a shaking piece is put back on its place; one that is in motion for another reason is
    // left alone.
    if (isShaking && piece) {
        const Point p = position();
        piece->setPosition(p.x, p.y);
    }
    isShaking = false;
}

void SwipeCell::doSelect(const GroupPtr& layer) {
    isSelecting = true;
    if (selectPieceEffect) return;
    selectPieceEffect = game_.swipeUtils->createSelectPieceEffect(layer);
    if (!selectPieceEffect) return;
    const Point p = position();
    selectPieceEffect->x = p.x;
    selectPieceEffect->y = p.y;
}

void SwipeCell::deselect(bool hideArrow) {
    isSelecting = false;
    if (selectPieceEffect) {
        game_.swipeUtils->removeSelectPieceEffect(selectPieceEffect);
        selectPieceEffect.reset();
    }
    if (hideArrow) hideConnectArrow();
    unShake();
}

// The arrow sits halfway between the cells: from (40, 100) to (80, 100) it lands on (60, 100). An
// arrow the cell already has is moved and turned instead of making another.
void SwipeCell::showConnectArrow(const GroupPtr& layer, const SwipeCell& toCell) {
    if (!connectArrow) connectArrow = game_.swipeUtils->createConnectArrow(layer);
    if (!connectArrow) return;
    const Point a = position();
    const Point b = toCell.position();
    connectArrow->x = (a.x + b.x) / 2;
    connectArrow->y = (a.y + b.y) / 2;
    connectArrow->rotation = game_.utils->calcAngleRotation(a.x, a.y, b.x, b.y);
    connectArrow->isVisible = true;
}

void SwipeCell::hideConnectArrow() {
    if (!connectArrow) return;
    game_.swipeUtils->hideConnectArrow(connectArrow);
    connectArrow.reset();
}

// A locked piece loses only its lock and stays, with its tile, for a later hit. Otherwise the cell
// is emptied, and the result says whether a grey tile went with the piece.
bool SwipeCell::destroy(const GroupPtr& layer, int effectValue) {
    isDestroying = false;
    if (piece && piece->locked) {
        destroyLockCover(layer, true);
        return false;
    }
    isDestroying = true;
    const int effect = effectValue > 0 ? effectValue : value;
    const bool tileRemoved = destroyTile(true, layer, 0);
    const Point p = piece ? piece->getPosition() : position();
    // Sent before `reset`, while `value` and the piece's own position, which may differ from the
    // cell's, can still be read.
    game_.boardEvents.send(CellCleared{p, layer, effect});
    if (piece) game_.swipeUtils->deletePiece(piece.get());
    reset(false);
    return tileRemoved;
}

void SwipeCell::releaseFrozenPiece(const GroupPtr& layer, bool animate) {
    game_.boardEvents.send(FrozenPieceReleased{});
    if (piece) piece->releaseFrozenPiece(layer, animate);
    if (engine) engine->frozenPieceDestroyed();
}

void SwipeCell::destroyLockCover(const GroupPtr& layer, bool animate) {
    game_.boardEvents.send(LockCoverBroken{});
    if (piece) piece->destroyLockCover(layer, animate);
    if (engine) engine->lockCoverDestroyed();
}

void SwipeCell::dropPieceToIndex(const std::shared_ptr<SwipeIndex>& target, BoardEngine* toEngine,
                                 double time, double delay) {
    // Taking the piece out first makes `reset` find none, so the moving piece is not deleted and
    // keeps its lock or ice.
    auto moving = std::move(piece);
    piece.reset();
    if (moving) moving->dropToIndex(target, toEngine, time, delay);
    reset(false);
}

void SwipeCell::movePieceToIndex(const std::shared_ptr<SwipeIndex>& target, BoardEngine* toEngine) {
    auto moving = std::move(piece);
    piece.reset();
    if (moving) moving->moveToIndex(target, toEngine, MOVE_SPEED, 0);
    reset(false);
}

// `shared_from_this` needs the cell to be owned by a shared pointer.
void SwipeCell::markPieceAnimationEnded(const SwipeCellPtr& targetCell) {
    if (callback) callback->multiDestroyMarkEnded(shared_from_this(), targetCell);
}

}  // namespace grimtrail
