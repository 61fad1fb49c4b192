/*
 * Gives the board its art through one object and turns board events into particle effects.
 * Requests for sheets, sprites, emitters and the blend colour are forwarded to the datablock, the
 * effect generator or the colour manager. The event handlers run the other way: they take the
 * cell, and the layer to draw in, from the event itself and start the matching effect without
 * asking the board.
 */
#include "presentation/board-art-provider.h"

#include "board/swipe-constants.h"
#include "platform/particles.h"
#include "platform/sprite-sheet.h"
#include "platform/sprite.h"
#include "presentation/color-manager.h"
#include "presentation/datablock.h"
#include "presentation/effect-generator.h"

namespace grimtrail {

BoardArtProvider::BoardArtProvider(Datablock& datablock, EffectGenerator& effects,
                                   ColorManager& colours, BoardEvents& boardEvents)
    : datablock_(datablock), effects_(effects), colours_(colours) {
    // Registered last, once the effect generator that the handlers use is in place.
    boardEvents_ = boardEvents.listen(*this);
}

// The first call loads the game assets if the datablock has no sheet yet; later calls reuse that
// sheet.
std::shared_ptr<const ImageSheet> BoardArtProvider::gameSheet() {
    Datablock& db = datablock_;
    if (!db.gameSheet) db.loadGameAssets();
    return db.gameSheet;
}
// Unlike gameSheet(), this loads nothing, so the assets must be loaded before the info is asked
// for.
std::shared_ptr<SheetInfo> BoardArtProvider::gameSheetInfo() {
    return datablock_.gameSheetInfo;
}
std::shared_ptr<SpriteObject> BoardArtProvider::createDestroyLockAnim() {
    return datablock_.createDestroyLockAnim();
}
std::shared_ptr<SpriteObject> BoardArtProvider::createPieceMarkAnim() {
    return datablock_.createPieceMarkAnim();
}
std::shared_ptr<SpriteObject> BoardArtProvider::createSelectPieceEffectAnim() {
    return datablock_.createSelectPieceEffectAnim();
}
std::shared_ptr<ParticleEmitter> BoardArtProvider::createProjectileEffect() {
    return effects_.createProjectileEffect();
}
std::shared_ptr<ParticleEmitter> BoardArtProvider::createFireballEffect() {
    return effects_.createFireballEffect();
}
void BoardArtProvider::removeParticleEmitter(const std::shared_ptr<DisplayObject>& emitter,
                                             double delayMs) {
    effects_.removeParticleEmitter(emitter, delayMs);
}
Color BoardArtProvider::getGlobalBlendColor() {
    return colours_.getGlobalBlendColor();
}

void BoardArtProvider::on(const CellCleared& e) {
    // Both ends count: 1 and MAX_PIECES each get the piece effect. The bomb value is tested only
    // after this range, and any other value draws nothing.
    if (e.effect >= 1 && e.effect <= MAX_PIECES) {
        effects_.createPieceDestroyEffect(e.at.x, e.at.y, e.layer, e.effect);
    } else if (e.effect == BOMB_PIECE_VALUE) {
        effects_.createBombDestroyEffect(e.at.x, e.at.y, e.layer);
    }
}
void BoardArtProvider::on(const SpecialPieceArrived& e) {
    effects_.createSpecialPieceAppearEffect(e.at.x, e.at.y, e.layer);
}
void BoardArtProvider::on(const CrossDestroyFired& e) {
    effects_.createProjectileBurstEffect(e.at.x, e.at.y, e.layer);
}
void BoardArtProvider::on(const FrozenPieceShattered& e) {
    effects_.createFrozenPieceDestroyEffect(e.at.x, e.at.y, e.layer);
}
void BoardArtProvider::on(const FireballLanded& e) {
    effects_.createFireballImpactEffect(e.at.x, e.at.y, e.layer);
}

}  // namespace grimtrail
