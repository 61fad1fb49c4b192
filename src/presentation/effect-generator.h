// The particle effects of the game (`effectGenerator`): bursts of destroyed pieces, bombs and
// ice covers, the cross destroyer's projectiles, the thunder fireballs, the pumpkin fires, the
// menu ghosts and the rain, each an emitter made from its description file.
//
// Until the effect generator is built this is a stand-in that records its calls and answers
// neutrally (an empty group where an emitter is returned).
#pragma once
#include <memory>

#include "game/stand-in.h"

namespace grimtrail {

class Game;
class GroupObject;
class DisplayObject;

class EffectGenerator : public StandIn {
  public:
    explicit EffectGenerator(Game& game);

    void init();
    void createPieceDestroyEffect(double x, double y, const std::shared_ptr<GroupObject>& group,
                                  int value);
    void createBombDestroyEffect(double x, double y, const std::shared_ptr<GroupObject>& group);
    std::shared_ptr<DisplayObject> createProjectileEffect();
    void createProjectileBurstEffect(double x, double y, const std::shared_ptr<GroupObject>& group);
    void createSpecialPieceAppearEffect(double x, double y,
                                        const std::shared_ptr<GroupObject>& group);
    void createFrozenPieceDestroyEffect(double x, double y,
                                        const std::shared_ptr<GroupObject>& group);
    std::shared_ptr<DisplayObject> createPumpkinFireEffect();
    void createPumpkinFireBurstEffect(double x, double y,
                                      const std::shared_ptr<GroupObject>& group);
    std::shared_ptr<DisplayObject> createMenuGhostEffect();
    std::shared_ptr<DisplayObject> createFireballEffect();
    void createFireballImpactEffect(double x, double y, const std::shared_ptr<GroupObject>& group);
    std::shared_ptr<DisplayObject> createRainEffect();
    void removeParticleEmitter(const std::shared_ptr<DisplayObject>& emitter, double delayMs);
};

}  // namespace grimtrail
