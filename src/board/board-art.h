// What the board's sprite factory draws with: the game sheet, the sprite strips of its marks
// and glows, the particle emitters its pieces carry, and the day's tint of its tiles. The
// presentation provides it (the datablock, the effect generator, the colour manager behind one
// object of the Game), so the board makes and owns its sprites without knowing who drew them.
// The effects that only happen on the board are board events instead (board-events.h).
#pragma once
#include <memory>

#include "platform/geometry.h"

namespace grimtrail {

class DisplayObject;
class ParticleEmitter;
class SpriteObject;
struct ImageSheet;
struct SheetInfo;

class BoardArt {
  public:
    virtual ~BoardArt() = default;
    // The game sheet and its frame table, loaded on first use; null when they cannot be read.
    virtual std::shared_ptr<const ImageSheet> gameSheet() = 0;
    virtual std::shared_ptr<SheetInfo> gameSheetInfo() = 0;
    virtual std::shared_ptr<SpriteObject> createDestroyLockAnim() = 0;
    virtual std::shared_ptr<SpriteObject> createPieceMarkAnim() = 0;
    virtual std::shared_ptr<SpriteObject> createSelectPieceEffectAnim() = 0;
    virtual std::shared_ptr<ParticleEmitter> createProjectileEffect() = 0;
    virtual std::shared_ptr<ParticleEmitter> createFireballEffect() = 0;
    virtual void removeParticleEmitter(const std::shared_ptr<DisplayObject>& emitter,
                                       double delayMs) = 0;
    // The colour of the day that tints the board's background tiles and the clock's face.
    virtual Color getGlobalBlendColor() = 0;
};

}  // namespace grimtrail
