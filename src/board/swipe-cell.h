// A place on the board (`SwipeCell`): its fixed index, the value of what lies there, the sprites
// that belong to the place (background, grey tile, selection glow, connect arrow) and at most one
// piece. The cell's value, not the piece's, is what the rules read.
#pragma once
#include <functional>
#include <memory>

#include "board/swipe-piece.h"
#include "platform/display.h"
#include "platform/timer.h"

namespace grimtrail {

struct BoardContext;
class BoardEngine;
class SwipeIndex;
class SwipeCell;

using SwipeCellPtr = std::shared_ptr<SwipeCell>;

class SwipeCell : public std::enable_shared_from_this<SwipeCell> {
  public:
    explicit SwipeCell(BoardContext& game) : game_(game) {}

    BoardEngine* engine = nullptr;
    std::shared_ptr<SwipeIndex> index;
    int value = 0;
    // The piece that lies here or is falling in (then value stays 0 until it lands).
    SwipePiecePtr piece;
    std::shared_ptr<DisplayObject> bg;
    std::shared_ptr<DisplayObject> tile;
    bool isSelecting = false;
    bool isDestroying = false;
    bool isShaking = false;
    TimerHandle shakeId;
    std::shared_ptr<DisplayObject> selectPieceEffect;
    std::shared_ptr<DisplayObject> connectArrow;
    bool isKeepingSpecialPiece = false;
    bool isFirstAppear = false;
    // Bookkeeping of an active colour clearer.
    BoardEngine* callback = nullptr;
    int multiDestroyCount = 0;
    int multiDestroyPiecesCount = 0;

    void reset(bool clearTile = false);

    bool isEmpty() const { return value <= 0; }
    bool isReady() const { return value > 0 && !isDestroying; }
    bool isBlocked() const;
    bool isBomb() const;
    bool isColorDestroy() const;
    bool isMultiDestroy() const;
    bool isCrossDestroy() const;
    bool isFreezeTimePiece() const;
    bool isContainLockedPiece() const { return piece && piece->locked; }
    bool isContainFrozenPiece() const { return piece && piece->frozen; }
    bool isContainTile() const { return tile != nullptr; }

    void createBg(const GroupPtr& layer, bool fadeIn);
    void createTile(const GroupPtr& layer);
    // True when there was a tile to remove.
    bool destroyTile(bool animate, const GroupPtr& layer, double delay);

    // The piece's appearance: invisible until `delay`, then back to its scale and opaque over
    // `time` ms; onDone(cell) at the end.
    void spawn(double time, double delay, std::function<void(const SwipeCellPtr&)> onDone);

    void shake();
    void unShake();

    void doSelect(const GroupPtr& layer);
    void deselect(bool hideArrow);
    void showConnectArrow(const GroupPtr& layer, const SwipeCell& toCell);
    void hideConnectArrow();

    // True when a grey tile was removed.
    bool destroy(const GroupPtr& layer, int effectValue = 0);
    void releaseFrozenPiece(const GroupPtr& layer, bool animate);
    void destroyLockCover(const GroupPtr& layer, bool animate);

    void dropPieceToIndex(const std::shared_ptr<SwipeIndex>& target, BoardEngine* toEngine,
                          double time, double delay);
    void movePieceToIndex(const std::shared_ptr<SwipeIndex>& target, BoardEngine* toEngine);

    // On a colour clearer's cell: a marked cell's mark has ended (nullptr: none was marked).
    void markPieceAnimationEnded(const SwipeCellPtr& targetCell);

    // The centre of the cell.
    Point position() const;

  private:
    void shakeStep();
    BoardContext& game_;
};

}  // namespace grimtrail
