// A piece on the board (`SwipePiece`): a sprite with a value, an optional lock or ice cover, and
// the moves that carry it from cell to cell. Every move reports its end to the board engine,
// which decides what happens next.
#pragma once
#include <memory>

#include "platform/display.h"
#include "platform/geometry.h"

namespace grimtrail {

struct BoardContext;
class BoardEngine;
class SwipeIndex;

class SwipePiece : public std::enable_shared_from_this<SwipePiece> {
  public:
    explicit SwipePiece(BoardContext& game) : game_(game) {}

    int value = 0;
    std::shared_ptr<DisplayObject> sprite;
    // The cell the piece belongs to, set whenever it settles; the destination of a move.
    std::shared_ptr<SwipeIndex> index;
    std::shared_ptr<SwipeIndex> desIndex;
    // The colour 1..5 of a colour clearer only.
    int colorValue = 0;
    bool locked = false;
    std::shared_ptr<DisplayObject> lockCover;
    bool frozen = false;
    std::shared_ptr<DisplayObject> iceCover;
    bool isMoving = false;
    bool isDropping = false;
    bool isMovingOut = false;
    BoardEngine* moveCallback = nullptr;

    void init(int pieceValue);

    void setPosition(double px, double py);
    // (0, 0) when there is no sprite.
    Point getPosition() const;

    void createLockCover(const GroupPtr& layer);
    void createIceCover(const GroupPtr& layer);
    // With `animate` the lock-breaking animation plays on the piece in `layer`.
    void destroyLockCover(const GroupPtr& layer, bool animate);
    // With `animate` the ice-breaking effect starts on the piece in `layer`.
    void releaseFrozenPiece(const GroupPtr& layer, bool animate);

    // Eases out cubically to (px, py), covers along, then movedToTarget().
    void moveTo(double px, double py, double time, double delay);
    void moveToIndex(const std::shared_ptr<SwipeIndex>& target, BoardEngine* engine, double time,
                     double delay);
    void dropToIndex(const std::shared_ptr<SwipeIndex>& target, BoardEngine* engine, double time,
                     double delay);
    void dropOutOfScreenBottom(BoardEngine* engine, double time, double delay);
    void movedToTarget();

    // Deletes the sprite and both cover sprites (a piece that is thrown away whole).
    void deleteAll();

  private:
    BoardContext& game_;
};

using SwipePiecePtr = std::shared_ptr<SwipePiece>;

}  // namespace grimtrail
