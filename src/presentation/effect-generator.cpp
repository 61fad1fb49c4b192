#include "presentation/effect-generator.h"

#include "game/game.h"
#include "platform/engine.h"

namespace grimtrail {

EffectGenerator::EffectGenerator(Game& game) : StandIn(game, "effectGenerator") {}

void EffectGenerator::init() {
    record("init");
}
void EffectGenerator::createPieceDestroyEffect(double x, double y,
                                               const std::shared_ptr<GroupObject>& group,
                                               int value) {
    record("createPieceDestroyEffect", x, y, group, value);
}
void EffectGenerator::createBombDestroyEffect(double x, double y,
                                              const std::shared_ptr<GroupObject>& group) {
    record("createBombDestroyEffect", x, y, group);
}
std::shared_ptr<DisplayObject> EffectGenerator::createProjectileEffect() {
    record("createProjectileEffect");
    return game_.engine.newGroup();
}
void EffectGenerator::createProjectileBurstEffect(double x, double y,
                                                  const std::shared_ptr<GroupObject>& group) {
    record("createProjectileBurstEffect", x, y, group);
}
void EffectGenerator::createSpecialPieceAppearEffect(double x, double y,
                                                     const std::shared_ptr<GroupObject>& group) {
    record("createSpecialPieceAppearEffect", x, y, group);
}
void EffectGenerator::createFrozenPieceDestroyEffect(double x, double y,
                                                     const std::shared_ptr<GroupObject>& group) {
    record("createFrozenPieceDestroyEffect", x, y, group);
}
std::shared_ptr<DisplayObject> EffectGenerator::createPumpkinFireEffect() {
    record("createPumpkinFireEffect");
    return game_.engine.newGroup();
}
void EffectGenerator::createPumpkinFireBurstEffect(double x, double y,
                                                   const std::shared_ptr<GroupObject>& group) {
    record("createPumpkinFireBurstEffect", x, y, group);
}
std::shared_ptr<DisplayObject> EffectGenerator::createMenuGhostEffect() {
    record("createMenuGhostEffect");
    return game_.engine.newGroup();
}
std::shared_ptr<DisplayObject> EffectGenerator::createFireballEffect() {
    record("createFireballEffect");
    return game_.engine.newGroup();
}
void EffectGenerator::createFireballImpactEffect(double x, double y,
                                                 const std::shared_ptr<GroupObject>& group) {
    record("createFireballImpactEffect", x, y, group);
}
std::shared_ptr<DisplayObject> EffectGenerator::createRainEffect() {
    record("createRainEffect");
    return game_.engine.newGroup();
}
void EffectGenerator::removeParticleEmitter(const std::shared_ptr<DisplayObject>& emitter,
                                            double delayMs) {
    record("removeParticleEmitter", emitter, delayMs);
}

}  // namespace grimtrail
