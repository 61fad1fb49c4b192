/*
 * Places and moves a piece's sprite together with its lock and ice covers, which are separate
 * display objects and have to be positioned and animated beside it. A move sets its flags,
 * remembers the engine and starts the transitions; when the sprite arrives, movedToTarget reads
 * the flags to choose which engine method to call. A piece without a sprite starts no transition
 * and so reports no arrival.
 */
#include "board/swipe-piece.h"

#include "board/board-art.h"
#include "board/board-context.h"
#include "board/board-events.h"
#include "board/swipe-engine.h"
#include "board/swipe-index.h"
#include "board/swipe-utils.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite.h"

namespace grimtrail {

void SwipePiece::init(int pieceValue) {
    value = pieceValue;
    isMoving = false;
    isDropping = false;
    isMovingOut = false;
}

void SwipePiece::setPosition(double px, double py) {
    if (!sprite) return;
    sprite->x = px;
    sprite->y = py;
}

Point SwipePiece::getPosition() const {
    if (!sprite) return {0, 0};
    return {sprite->x, sprite->y};
}

namespace {
void placeOn(const std::shared_ptr<DisplayObject>& cover, const SwipePiece& piece) {
    if (!cover) return;
    const Point p = piece.getPosition();
    cover->x = p.x;
    cover->y = p.y;
}
}  // namespace

// The cover is placed where the sprite stands now, so the piece must be positioned first; a later
// setPosition moves the sprite alone.
void SwipePiece::createLockCover(const GroupPtr& layer) {
    locked = true;
    lockCover = game_.swipeUtils->createLockCover(layer);
    placeOn(lockCover, *this);
}

void SwipePiece::createIceCover(const GroupPtr& layer) {
    frozen = true;
    iceCover = game_.swipeUtils->createIceCover(layer);
    placeOn(iceCover, *this);
}

void SwipePiece::destroyLockCover(const GroupPtr& layer, bool animate) {
    locked = false;
    game_.swipeUtils->deleteSprite(lockCover);
    lockCover.reset();
    if (!animate || !layer) return;
    auto anim = game_.boardArt->createDestroyLockAnim();
    if (!anim) return;
    const Point p = getPosition();
    layer->insert(anim);
    anim->x = p.x;
    anim->y = p.y;
    anim->setScale(0.8, 0.8);
    // The animation holds this callback, so a strong pointer to itself inside it would form a
    // cycle and keep it alive.
    std::weak_ptr<SpriteObject> weak = anim;
    anim->onEnded = [weak] {
        if (auto a = weak.lock()) a->removeSelf();
    };
    anim->play();
}

void SwipePiece::releaseFrozenPiece(const GroupPtr& layer, bool animate) {
    frozen = false;
    game_.swipeUtils->deleteSprite(iceCover);
    iceCover.reset();
    if (!animate || !layer) return;
    const Point p = getPosition();
    game_.boardEvents.send(FrozenPieceShattered{p, layer});
}

void SwipePiece::moveTo(double px, double py, double time, double delay) {
    if (!sprite) return;
    auto& transitions = game_.engine.transitions();
    TransitionParams t;
    t.x = px;
    t.y = py;
    t.time = time;
    t.delay = delay;
    t.transition = Easing::outCubic;
    // The covers start before onComplete is filled in, so the sprite alone reports the arrival.
    // With the callback on a cover too, a locked piece would report twice and the second call
    // would find no flag set.
    for (const auto& cover : {lockCover, iceCover}) {
        if (cover) transitions.to(cover, t);
    }
    std::weak_ptr<SwipePiece> weak = weak_from_this();
    t.onComplete = [weak] {
        if (auto self = weak.lock()) self->movedToTarget();
    };
    transitions.to(sprite, t);
}

void SwipePiece::moveToIndex(const std::shared_ptr<SwipeIndex>& target, BoardEngine* engine,
                             double time, double delay) {
    isMoving = true;
    desIndex = target;
    moveCallback = engine;
    const Point* p = target ? game_.swipeUtils->getPiecePos(target->row, target->col) : nullptr;
    // Without a target or a known position no transition starts, so movedToTarget does not follow
    // and isMoving stays true.
    if (!p) return;
    moveTo(p->x, p->y, time, delay);
}

void SwipePiece::dropToIndex(const std::shared_ptr<SwipeIndex>& target, BoardEngine* engine,
                             double time, double delay) {
    moveToIndex(target, engine, time, delay);
    // A drop carries both flags, which is why movedToTarget tests isDropping before isMoving.
    isDropping = true;
}

void SwipePiece::dropOutOfScreenBottom(BoardEngine* engine, double time, double delay) {
    isMoving = false;
    isMovingOut = true;
    moveCallback = engine;
    moveTo(getPosition().x, game_.constants.PIECE_OFF_SCREEN_BOTTOM_TARGET_Y, time, delay);
}

void SwipePiece::movedToTarget() {
    BoardEngine* engine = moveCallback;
    // Keeps the piece alive through the engine call, even if the engine lets go of it there. The
    // flags are cleared before that call, so a new move started inside it keeps the flags it sets.
    auto self = shared_from_this();
    if (isDropping) {
        isDropping = false;
        isMoving = false;
        if (engine) engine->pieceDropped(self);
    } else if (isMoving) {
        isMoving = false;
        if (engine) engine->pieceMoved(self);
    } else if (isMovingOut) {
        isMovingOut = false;
        if (engine) engine->pieceMovedOutOfScreen(self);
    } else {
        game_.log.line(">>> unknown piece state");
    }
}

void SwipePiece::deleteAll() {
    game_.swipeUtils->deletePiece(this);
    game_.swipeUtils->deleteSprite(lockCover);
    game_.swipeUtils->deleteSprite(iceCover);
    lockCover.reset();
    iceCover.reset();
}

}  // namespace grimtrail
