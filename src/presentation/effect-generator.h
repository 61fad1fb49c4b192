// The particle effects of the game (`effectGenerator`): bursts of destroyed pieces, bombs and
// ice covers, the cross destroyer's projectiles, the thunder fireballs, the pumpkin fires, the
// menu ghosts and the rain, each an emitter made from its description file, and the sparkle of
// a special piece that has just appeared.
//
// init() reads the twelve descriptions once into parameter tables, one per effect name. The
// tables are shared: what an effect changes in its table before making its emitter (the piece
// colour, the rain's width) stays there for later uses. Effects given a position are placed in
// the group, started at once and removed later through kivtimer, so that a pause of the game
// keeps them on screen until it resumes; returned emitters are placed, started, stopped and
// removed by their callers.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/geometry.h"
#include "platform/pex.h"
#include "platform/random.h"

namespace grimtrail {

// The colour of each piece value 1 to 5 (entry value - 1): the burst of a destroyed piece and
// the game scene's collecting flights take it.
inline constexpr Color PIECE_TINT[5] = {
    {1, 0, 1, 1}, {0.05, 0.9, 0.9, 1}, {0.21, 1, 0.06, 1}, {0.84, 0.08, 0, 1}, {0.8, 0.8, 0.02, 1}};

class Engine;
class KivTimer;
class GroupObject;
class DisplayObject;
class ParticleEmitter;

class EffectGenerator {
  public:
    // Where the descriptions and their textures are, inside the asset folder.
    static constexpr const char* PARTICLE_FOLDER = "images/effects/particles/";
    // The effect names; each reads "<name>.pex" from PARTICLE_FOLDER.
    static const char* const EFFECT_NAMES[12];

    // Draws with the engine, removes what it made through the game's timers, and seeds its own
    // generator from the game's `random` without drawing from it.
    EffectGenerator(Engine& engine, KivTimer& kivtimer, const Random& random);
    EffectGenerator(const EffectGenerator&) = delete;
    EffectGenerator& operator=(const EffectGenerator&) = delete;

    // Loads the parameter tables; a description that cannot be read is logged and its effect
    // shows nothing.
    void init();

    void createPieceDestroyEffect(double x, double y, const std::shared_ptr<GroupObject>& group,
                                  int value);
    void createBombDestroyEffect(double x, double y, const std::shared_ptr<GroupObject>& group);
    std::shared_ptr<ParticleEmitter> createProjectileEffect();
    void createProjectileBurstEffect(double x, double y, const std::shared_ptr<GroupObject>& group);
    void createSpecialPieceAppearEffect(double x, double y,
                                        const std::shared_ptr<GroupObject>& group);
    void createFrozenPieceDestroyEffect(double x, double y,
                                        const std::shared_ptr<GroupObject>& group);
    std::shared_ptr<ParticleEmitter> createPumpkinFireEffect();
    void createPumpkinFireBurstEffect(double x, double y,
                                      const std::shared_ptr<GroupObject>& group);
    std::shared_ptr<ParticleEmitter> createMenuGhostEffect();
    std::shared_ptr<ParticleEmitter> createFireballEffect();
    void createFireballImpactEffect(double x, double y, const std::shared_ptr<GroupObject>& group);
    std::shared_ptr<ParticleEmitter> createRainEffect();
    // Removes the object after the delay, through kivtimer (so it waits while the game pauses).
    void removeParticleEmitter(const std::shared_ptr<DisplayObject>& emitter, double delayMs);

    // The shared table of an effect, nullptr before init or when its description was refused.
    ParticleParams* params(const std::string& effectName);
    // A new emitter from the effect's table as it is now, not placed and not started. Without a
    // table it is an emitter that never emits, so callers can handle it like any other.
    std::shared_ptr<ParticleEmitter> createEmitter(const std::string& effectName);

  private:
    // A started emitter at (x, y) in the group, removed after removeMs; nullptr without group.
    std::shared_ptr<ParticleEmitter> placeEffect(const std::string& effectName, double x, double y,
                                                 const std::shared_ptr<GroupObject>& group,
                                                 double removeMs);

    Engine& engine_;
    KivTimer& kivtimer_;
    // Every emitter's generator is seeded from this one, which is seeded from the game's seed
    // without drawing from the game's generator, so effects never shift the board's draws.
    Random random_;
    std::map<std::string, ParticleParams> tables_;
    std::set<std::string> reportedMissing_;
};

}  // namespace grimtrail
