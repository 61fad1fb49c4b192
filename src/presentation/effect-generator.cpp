/*
 * Makes particle emitters from parameter tables and puts the short effects on screen. init fills
 * the tables and has to run first, as an emitter made without its table emits nothing.
 * createEmitter builds from a table as it stands; placeEffect adds position, start and timed
 * removal, while the methods that return an emitter leave those to the caller. The sparkle of a
 * special piece needs no table: it is an image moved by two chained transitions.
 */
#include "presentation/effect-generator.h"

#include "kiv/timer.h"
#include "platform/engine.h"
#include "platform/particles.h"

namespace grimtrail {

const char* const EffectGenerator::EFFECT_NAMES[12] = {
    "piece-destroy",    "bomb-explode",           "projectile",
    "projectile-burst", "frozen-piece-destroy-1", "frozen-piece-destroy-2",
    "pumpkin-fire",     "pumpkin-fire-burst",     "menu-ghost",
    "fireball",         "fireball-impact",        "rain"};

namespace {

constexpr double kPieceDestroyRemoveMs = 1500;
constexpr double kBurstRemoveMs = 2500;
constexpr double kSparkleSize = 32;
constexpr double kSparkleStepMs = 250;

}  // namespace

// Reading the seed does not advance the game's generator, and the xor keeps this one from
// repeating the game's own sequence. The same game seed still gives the same effect seeds, as long
// as emitters are made in the same order.
EffectGenerator::EffectGenerator(Engine& engine, KivTimer& kivtimer, const Random& random)
    : engine_(engine), kivtimer_(kivtimer), random_(random.seed() ^ 0x9e3779b97f4a7c15ull) {}

void EffectGenerator::init() {
    Engine& e = engine_;
    for (const char* name : EFFECT_NAMES) {
        auto params = loadParticleParams(e, std::string(PARTICLE_FOLDER) + name + ".pex");
        if (params) {
            tables_[name] = std::move(*params);
        } else {
            // When init runs again, a description that can no longer be read must not leave its
            // old table behind.
            tables_.erase(name);
        }
    }
}

// The pointer leads into the map itself, so writing through it changes the shared table. Adding
// other entries does not move it, but an init that erases the entry ends its life.
ParticleParams* EffectGenerator::params(const std::string& effectName) {
    auto it = tables_.find(effectName);
    return it == tables_.end() ? nullptr : &it->second;
}

std::shared_ptr<ParticleEmitter> EffectGenerator::createEmitter(const std::string& effectName) {
    Engine& e = engine_;
    // Drawn before the table is looked up, so that a missing description uses up a draw too and
    // later emitters keep their seeds.
    const uint64_t seed = random_.next();
    const ParticleParams* table = params(effectName);
    if (!table) {
        // insert reports true only the first time a name is added, so an effect asked for
        // repeatedly logs one line.
        if (reportedMissing_.insert(effectName).second)
            e.log().line("effectGenerator: no particle description loaded for " + effectName);
        return std::make_shared<ParticleEmitter>(e, ParticleParams{}, nullptr, seed);
    }
    auto emitter = newEmitter(e, *table, PARTICLE_FOLDER, seed);
    emitter->name = effectName;
    return emitter;
}

std::shared_ptr<ParticleEmitter> EffectGenerator::placeEffect(
    const std::string& effectName, double x, double y, const std::shared_ptr<GroupObject>& group,
    double removeMs) {
    // Tested before the emitter is made, so an effect with no place to go draws no seed.
    if (!group || group->isRemoved()) return nullptr;
    auto emitter = createEmitter(effectName);
    emitter->x = x;
    emitter->y = y;
    group->insert(emitter);
    emitter->start();
    removeParticleEmitter(emitter, removeMs);
    return emitter;
}

void EffectGenerator::createPieceDestroyEffect(double x, double y,
                                               const std::shared_ptr<GroupObject>& group,
                                               int value) {
    if (!group) return;
    // The colour must be in the table before placeEffect builds from it. Value 4 reads
    // PIECE_TINT[3]: red 0.84, green 0.08, blue 0.
    if (ParticleParams* p = params("piece-destroy"); p && value >= 1 && value <= 5) {
        const Color& c = PIECE_TINT[value - 1];
        p->set("startColorRed", c.r);
        p->set("startColorGreen", c.g);
        p->set("startColorBlue", c.b);
    }
    placeEffect("piece-destroy", x, y, group, kPieceDestroyRemoveMs);
}

void EffectGenerator::createBombDestroyEffect(double x, double y,
                                              const std::shared_ptr<GroupObject>& group) {
    placeEffect("bomb-explode", x, y, group, kBurstRemoveMs);
}

std::shared_ptr<ParticleEmitter> EffectGenerator::createProjectileEffect() {
    return createEmitter("projectile");
}

void EffectGenerator::createProjectileBurstEffect(double x, double y,
                                                  const std::shared_ptr<GroupObject>& group) {
    placeEffect("projectile-burst", x, y, group, kBurstRemoveMs);
}

void EffectGenerator::createSpecialPieceAppearEffect(double x, double y,
                                                     const std::shared_ptr<GroupObject>& group) {
    if (!group || group->isRemoved()) return;
    Engine& e = engine_;
    auto sparkle =
        e.newImageRect(group.get(), std::string(PARTICLE_FOLDER) + "projectile-burst.png",
                       kSparkleSize, kSparkleSize);
    sparkle->name = "special-piece-sparkle";
    sparkle->x = x;
    sparkle->y = y;
    sparkle->alpha = 0;
    // The callbacks hold the sparkle weakly: one that went away with its group is not kept alive
    // by them, and they then do nothing.
    std::weak_ptr<ImageObject> weak = sparkle;
    // The first step fades in while turning to 90 degrees, the second fades out while turning on
    // to 180; at 250 ms each the sparkle lasts half a second.
    TransitionParams in;
    in.alpha = 1;
    in.rotation = 90;
    in.time = kSparkleStepMs;
    in.onComplete = [&e, weak] {
        auto s = weak.lock();
        if (!s) return;
        TransitionParams out;
        out.alpha = 0;
        out.rotation = 180;
        out.time = kSparkleStepMs;
        out.onComplete = [weak] {
            if (auto done = weak.lock()) done->removeSelf();
        };
        e.transitions().to(s, out);
    };
    e.transitions().to(sparkle, in);
}

void EffectGenerator::createFrozenPieceDestroyEffect(double x, double y,
                                                     const std::shared_ptr<GroupObject>& group) {
    placeEffect("frozen-piece-destroy-1", x, y, group, kBurstRemoveMs);
    placeEffect("frozen-piece-destroy-2", x, y, group, kBurstRemoveMs);
}

std::shared_ptr<ParticleEmitter> EffectGenerator::createPumpkinFireEffect() {
    return createEmitter("pumpkin-fire");
}

void EffectGenerator::createPumpkinFireBurstEffect(double x, double y,
                                                   const std::shared_ptr<GroupObject>& group) {
    placeEffect("pumpkin-fire-burst", x, y, group, kBurstRemoveMs);
}

std::shared_ptr<ParticleEmitter> EffectGenerator::createMenuGhostEffect() {
    return createEmitter("menu-ghost");
}

std::shared_ptr<ParticleEmitter> EffectGenerator::createFireballEffect() {
    return createEmitter("fireball");
}

void EffectGenerator::createFireballImpactEffect(double x, double y,
                                                 const std::shared_ptr<GroupObject>& group) {
    placeEffect("fireball-impact", x, y, group, kBurstRemoveMs);
}

std::shared_ptr<ParticleEmitter> EffectGenerator::createRainEffect() {
    // Set at each call before the emitter is made, so that the rain follows the present screen
    // width.
    if (ParticleParams* p = params("rain"))
        p->set("sourcePositionVariancex", engine_.content().viewableContentWidth());
    return createEmitter("rain");
}

void EffectGenerator::removeParticleEmitter(const std::shared_ptr<DisplayObject>& emitter,
                                            double delayMs) {
    if (!emitter) return;
    // An emitter may go with its group before the delay is over; the weak pointer lets it, and the
    // call then finds nothing to remove.
    std::weak_ptr<DisplayObject> weak = emitter;
    kivtimer_.performWithDelay(delayMs, [weak] {
        if (auto e = weak.lock()) e->removeSelf();
    });
}

}  // namespace grimtrail
