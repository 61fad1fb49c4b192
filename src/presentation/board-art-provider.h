// The board's art as the presentation draws it: the datablock's sheet and strips, the effect
// generator's emitters and the colour manager's tint, handed to the board through BoardArt.
// It also answers the board's effect reports with the effect generator's particles.
#pragma once
#include "board/board-art.h"
#include "board/board-events.h"
#include "platform/registration.h"

namespace grimtrail {

class Datablock;
class EffectGenerator;
class ColorManager;

class BoardArtProvider : public BoardArt, public BoardEventListener {
  public:
    BoardArtProvider(Datablock& datablock, EffectGenerator& effects, ColorManager& colours,
                     BoardEvents& boardEvents);
    BoardArtProvider(const BoardArtProvider&) = delete;
    BoardArtProvider& operator=(const BoardArtProvider&) = delete;

    // BoardArt.
    std::shared_ptr<const ImageSheet> gameSheet() override;
    std::shared_ptr<SheetInfo> gameSheetInfo() override;
    std::shared_ptr<SpriteObject> createDestroyLockAnim() override;
    std::shared_ptr<SpriteObject> createPieceMarkAnim() override;
    std::shared_ptr<SpriteObject> createSelectPieceEffectAnim() override;
    std::shared_ptr<ParticleEmitter> createProjectileEffect() override;
    std::shared_ptr<ParticleEmitter> createFireballEffect() override;
    void removeParticleEmitter(const std::shared_ptr<DisplayObject>& emitter,
                               double delayMs) override;
    Color getGlobalBlendColor() override;

    // BoardEventListener.
    // The events not handled here keep the listener's own (empty) handlers.
    using BoardEventListener::on;
    void on(const CellCleared& e) override;
    void on(const SpecialPieceArrived& e) override;
    void on(const CrossDestroyFired& e) override;
    void on(const FrozenPieceShattered& e) override;
    void on(const FireballLanded& e) override;

  private:
    Datablock& datablock_;
    EffectGenerator& effects_;
    ColorManager& colours_;
    Registration boardEvents_;
};

}  // namespace grimtrail
