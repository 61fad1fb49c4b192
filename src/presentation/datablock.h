// The game and dialog sprite sheets, loaded on demand, and the frame animations of the board
// effects (`datablock`).
//
// Until the module is built this is a stand-in that records its calls, loads nothing and gives
// an empty group for every animation.
#pragma once
#include <memory>

#include "game/stand-in.h"

namespace grimtrail {

class Game;
class DisplayObject;
struct ImageSheet;

class Datablock : public StandIn {
  public:
    explicit Datablock(Game& game);

    // Nothing while unloaded.
    std::shared_ptr<const ImageSheet> gameSheet;
    std::shared_ptr<const ImageSheet> dialogSheet;

    void loadGameAssets();
    void loadDialogAssets();
    void unloadDialogAssets();

    // Each gives a new animated sprite, not placed and not playing.
    std::shared_ptr<DisplayObject> createPieceCollectEffectAnim();
    std::shared_ptr<DisplayObject> createDestroyLockAnim();
    std::shared_ptr<DisplayObject> createPieceMarkAnim();
    std::shared_ptr<DisplayObject> createFreezeTimerAnim();
    std::shared_ptr<DisplayObject> createFreezeTimerEndAnim();
    std::shared_ptr<DisplayObject> createSelectPieceEffectAnim();
};

}  // namespace grimtrail
