// Board geometry (positions, touch-to-cell) and the board's sprite and effect factory
// (`SwipeUtils`). Positions are content units from the centre of the screen, x to the right
// and y downwards, laid out by game.constants.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "board/swipe-constants.h"
#include "board/swipe-index.h"
#include "platform/geometry.h"

namespace grimtrail {

struct BoardContext;
class DisplayObject;
class GroupObject;
class SwipePiece;
class SwipeCell;
class BoardEngine;

class SwipeUtils {
  public:
    explicit SwipeUtils(BoardContext& game);

    // Computes the centre of every cell from game.constants; the board engine calls it when
    // it starts.
    void setupBoardPosition();
    // The stored centre of a cell; nullptr outside the board or before setupBoardPosition.
    // Shared: read it, never change it.
    const Point* getPiecePos(int row, int col) const;
    // The cell under a board point, as a new index without an engine. Distances are taken as
    // absolute values, so a point beyond the board's top-left corner maps to a mirrored,
    // non-negative row or column; callers test the touch-area limits first and then the result
    // with isValidPieceIndex.
    SwipeIndex getPieceIndex(double x, double y) const;
    // `index` is anything with row and col.
    template <typename Index>
    static bool isValidPieceIndex(const Index& index) {
        return index.row >= 0 && index.row < BOARD_ROWS && index.col >= 0 && index.col < BOARD_COLS;
    }

    // Sprite factory. Frames come from the game sheet (loaded on first use); a frame the sheet
    // lacks is drawn as a plain square, with one log line per missing name.

    // The look of the mode played, which the mode sets when it is chosen: the prefix of its
    // piece set's frames, and whether the board has grey tiles (with the special pieces of their
    // own set). Before a mode is chosen the board is a plain one.
    void setPieceSet(std::string prefix, bool greyTiles);
    bool hasGreyTiles() const { return greyTiles_; }

    // The sheet frame of a piece in the current mode.
    std::string getPieceFrameName(int value, int colorValue);
    // A frame of the game sheet by name, scaled, inserted into `layer` when one is given. A frame
    // the sheet lacks is logged once and drawn as a grey rectangle of the fallback size, so that a
    // broken sheet does not stop the game.
    std::shared_ptr<DisplayObject> frameSprite(const std::string& frame,
                                               const std::shared_ptr<GroupObject>& layer, double sx,
                                               double sy, double fallbackWidth = 40,
                                               double fallbackHeight = 40);
    // Not inserted.
    std::shared_ptr<DisplayObject> createPieceSprite(int value, int piecesGroup, int colorValue);
    // Blocked sprite at the tile scale or piece sprite at the piece scale, inserted into
    // `layer`, at `position` when one is given.
    std::shared_ptr<SwipePiece> createPiece(int value, const Point* position,
                                            const std::shared_ptr<GroupObject>& layer,
                                            int colorValue, bool allowTiles, int piecesGroup);
    void deletePiece(SwipePiece* piece);
    void deleteSprite(const std::shared_ptr<DisplayObject>& sprite);
    void hideTile(const std::shared_ptr<DisplayObject>& sprite) { deleteSprite(sprite); }
    void hideConnectArrow(const std::shared_ptr<DisplayObject>& sprite) { deleteSprite(sprite); }
    // Tinted with the day's blend colour; not inserted.
    std::shared_ptr<DisplayObject> createBgTile(const std::shared_ptr<GroupObject>& layer);
    // Each of these is inserted into `layer`.
    std::shared_ptr<DisplayObject> createTile(const std::shared_ptr<GroupObject>& layer);
    std::shared_ptr<DisplayObject> createBlockedPiece(const std::shared_ptr<GroupObject>& layer);
    std::shared_ptr<DisplayObject> createLockCover(const std::shared_ptr<GroupObject>& layer);
    std::shared_ptr<DisplayObject> createIceCover(const std::shared_ptr<GroupObject>& layer);
    std::shared_ptr<DisplayObject> createConnectArrow(const std::shared_ptr<GroupObject>& layer);
    std::shared_ptr<DisplayObject> createTargetSeeker(const std::shared_ptr<GroupObject>& layer);
    // The looping selection glow, playing; nullptr when its strip cannot be read.
    std::shared_ptr<DisplayObject> createSelectPieceEffect(
        const std::shared_ptr<GroupObject>& layer);
    // Shrinks the glow away in 500 ms, then deletes it.
    void removeSelectPieceEffect(const std::shared_ptr<DisplayObject>& sprite);
    // A projectile that flies five times the distance from (x0, y0) towards (x1, y1), or away
    // from the screen centre when the two points are the same. Returns its group.
    std::shared_ptr<GroupObject> createFireProjectileEffect(
        const std::shared_ptr<GroupObject>& layer, double x0, double y0, double x1, double y1);
    // A fireball from (fromX, fromY) to the cell's centre; the engine hears
    // onZeusThunderPieceDestroyed(cell) on arrival.
    void shootFireballAtTarget(const std::shared_ptr<GroupObject>& layer, double fromX,
                               double fromY, const std::shared_ptr<SwipeCell>& cell,
                               BoardEngine* engine);

  private:
    std::string pieceSet_;
    bool greyTiles_ = false;
    // A frame at the tile scale or at the piece scale.
    std::shared_ptr<DisplayObject> tileSprite(const std::string& frame,
                                              const std::shared_ptr<GroupObject>& layer);
    std::shared_ptr<DisplayObject> pieceSprite(const std::string& frame,
                                               const std::shared_ptr<GroupObject>& layer);
    BoardContext& game_;
    bool positionsReady_ = false;
    std::array<std::array<Point, BOARD_COLS>, BOARD_ROWS> positions_{};
    std::set<std::string> reportedFrames_;
};

}  // namespace grimtrail
