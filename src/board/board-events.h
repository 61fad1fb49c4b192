// What happens on the board that the player sees or hears beyond the board's own sprites: the
// board engine, its cells and its geometry send these, and the sound (and whoever else cares)
// listens. The board decides what happened; how it sounds is the listener's business.
#pragma once
#include <memory>

#include "kiv/event-dispatcher.h"
#include "platform/geometry.h"

namespace grimtrail {

class GroupObject;

// A piece joined or left the path being drawn; `length` is the path's length now.
struct PathChanged {
    int length = 0;
};
// A falling piece reached the cell it fell to.
struct PieceLanded {};
// A special piece went off: `value` is its piece value (BOMB_PIECE_VALUE, ...).
struct SpecialPieceActivated {
    int value = 0;
};
// The ice around a frozen piece broke.
struct FrozenPieceReleased {};
// The lock over a locked piece broke.
struct LockCoverBroken {};
// A fireball left a pumpkin for its target.
struct FireballShot {};
// A cell's piece was destroyed at `at` in `layer`; `effect` is the piece value whose burst
// shows (a plain colour or BOMB_PIECE_VALUE; others show none).
struct CellCleared {
    Point at;
    std::shared_ptr<GroupObject> layer;
    int effect = 0;
};
// A special piece fell into the board for the first time.
struct SpecialPieceArrived {
    Point at;
    std::shared_ptr<GroupObject> layer;
};
// A cross destroyer sent its projectiles out from `at`.
struct CrossDestroyFired {
    Point at;
    std::shared_ptr<GroupObject> layer;
};
// The ice of a frozen piece burst, with the piece in view.
struct FrozenPieceShattered {
    Point at;
    std::shared_ptr<GroupObject> layer;
};
// A thunder fireball reached its target.
struct FireballLanded {
    Point at;
    std::shared_ptr<GroupObject> layer;
};
// The grey tiles still on the board ("Zombie Strike").
struct ArcadeTilesChanged {
    int count = 0;
};

class BoardEventListener {
  public:
    virtual ~BoardEventListener() = default;
    virtual void on(const PathChanged&) {}
    virtual void on(const PieceLanded&) {}
    virtual void on(const SpecialPieceActivated&) {}
    virtual void on(const FrozenPieceReleased&) {}
    virtual void on(const LockCoverBroken&) {}
    virtual void on(const FireballShot&) {}
    virtual void on(const ArcadeTilesChanged&) {}
    virtual void on(const CellCleared&) {}
    virtual void on(const SpecialPieceArrived&) {}
    virtual void on(const CrossDestroyFired&) {}
    virtual void on(const FrozenPieceShattered&) {}
    virtual void on(const FireballLanded&) {}
};

using BoardEvents = EventDispatcher<BoardEventListener>;

}  // namespace grimtrail
