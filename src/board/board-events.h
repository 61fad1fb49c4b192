// What happens on the board that the player sees or hears beyond the board's own sprites: the
// board engine, its cells and its geometry send these, and the sound (and whoever else cares)
// listens. The board decides what happened; how it sounds is the listener's business.
#pragma once
#include "kiv/event-dispatcher.h"

namespace grimtrail {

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
};

using BoardEvents = EventDispatcher<BoardEventListener>;

}  // namespace grimtrail
