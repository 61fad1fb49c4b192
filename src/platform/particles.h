// Particle emitters driven by a ".pex" parameter table (platform/pex.h).
//
// An emitter is a display object that is also a Ticker: the frame loop steps it with the frame
// time of the clock in use, so it goes on during the game's pause, and a seeded generator of its
// own draws every variance, so a headless run repeats exactly. Particles live in the frame of
// the emitter's parent: they are born at the emitter's place (its rotation turns the emission
// angle) and stay where they are when the emitter moves on, which leaves trails behind moving
// emitters. All particles of an emitter are drawn with one texture in one draw call.
//
// Both emitter types of the format:
// - gravity (emitterType 0): each step of dt seconds, d = pos - origin (length at least 0.01),
//   radial = d / |d|, tangential = (-radial.y, radial.x),
//   velocity += dt * (gravity + radial * radialAcceleration + tangential * tangentialAcceleration),
//   pos += velocity * dt; the velocity at birth is `speed` along `angle` (degrees, 90 points down
//   since y grows downwards). The origin is where the emitter stood when the particle was born,
//   without the position variance.
// - radial (emitterType 1): rotation += rotatePerSecond * dt (degrees), radius += (minRadius -
//   maxRadius) / life * dt, pos = origin - (cos rotation, sin rotation) * radius; the rotation
//   starts at `angle` and the radius at `maxRadius`.
// Every value at birth is base + variance * r with r uniform in [-1, 1). Size, rotation and
// colour move linearly from start to finish over each particle's life.
//
// Emission: while emitting, maxParticles / particleLifeSpan particles a second while fewer than
// maxParticles live, the first in the step that starts the emitter, for `duration` seconds
// (negative: forever). A step first moves the living particles (and drops those whose life is
// over), then emits.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/engine.h"
#include "platform/pex.h"
#include "platform/random.h"

namespace grimtrail {

struct Particle {
    double x = 0, y = 0;              // in the emitter's parent frame
    double originX = 0, originY = 0;  // the emitter's place at birth
    double velocityX = 0, velocityY = 0;
    double radialAcceleration = 0, tangentialAcceleration = 0;
    double radius = 0, radiusDelta = 0;  // per second
    double angle = 0, degreesPerSecond = 0;
    double size = 0, sizeStart = 0, sizeEnd = 0;
    double rotation = 0, rotationStart = 0, rotationEnd = 0;
    Color color, colorStart, colorEnd;
    double age = 0, life = 0;  // seconds
    int64_t movedThrough = 0;  // the emitter's step its place was last worked out for
    bool placed = true;        // false until its velocity (and a radial place) is worked out
};

class ParticleEmitter : public DisplayObject, public Ticker {
  public:
    // Files may ask for more; an emitter never keeps more particles than this.
    static constexpr int kParticleLimit = 10000;

    // The texture may be null: the emitter then simulates but draws nothing.
    ParticleEmitter(Engine& engine, const ParticleParams& params, std::shared_ptr<Texture> texture,
                    uint64_t seed);

    // Starts emitting (again, from the beginning of its duration).
    void start();
    // No new particles; the living ones finish their lives.
    void stop();
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(lives_.size()); }
    // The living particles, their size, rotation and colour those of their age.
    const std::vector<Particle>& particles() const {
        refreshLooks();
        return particles_;
    }
    const ParticleParams& params() const { return params_; }
    BlendMode blendMode() const { return blend_; }
    const Texture* particleTexture() const { return texture_.get(); }

    // Moves the emitter on by dt seconds. The frame loop calls it through tick().
    void step(double dtSeconds);
    bool tick(double dtMs) override;

    void draw(RenderContext& ctx, const Affine& parentToScreen, double parentAlpha) override;

  private:
    void emitParticle();
    void updateParticle(Particle& p, double dt) const;
    // Where a particle is follows from the steps it lived through alone, and only drawing and
    // the readers of particles() look at it: the steps are kept and played on each particle
    // then, in the same order and with the same lengths as at every step, so a picture is
    // the same to the bit. Most particles of a headless run die never drawn, never moved.
    void catchUp() const;
    // A particle's velocity at birth, and its place in radial mode, from its angle.
    void place(Particle& p) const;
    // Size, rotation and colour follow from a particle's age alone, and only drawing and the
    // readers of particles() look at them: they are worked out then, not at every step (most
    // headless frames are never drawn).
    void refreshLooks() const;
    double vary(double base, double variance);

    // The table's birth values, read once.
    struct Birth {
        double lifeSpanVariance = 0;
        double sourceX = 0, sourceY = 0, sourceVarianceX = 0, sourceVarianceY = 0;
        double angle = 0, angleVariance = 0, speed = 0, speedVariance = 0;
        double radialAcceleration = 0, radialAccelVariance = 0;
        double tangentialAcceleration = 0, tangentialAccelVariance = 0;
        double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
        double rotatePerSecond = 0, rotatePerSecondVariance = 0;
        double startSize = 0, startSizeVariance = 0, finishSize = 0, finishSizeVariance = 0;
        double rotationStart = 0, rotationStartVariance = 0;
        double rotationEnd = 0, rotationEndVariance = 0;
        Color startColor, startColorVariance, finishColor, finishColorVariance;
    };

    Engine& engine_;
    ParticleParams params_;
    Birth birth_;
    double gravityX_ = 0, gravityY_ = 0;
    std::shared_ptr<Texture> texture_;
    Random random_;
    BlendMode blend_ = BlendMode::Additive;
    bool radialMode_ = false;
    int maxParticles_ = 0;
    double lifeSpan_ = 0, emitInterval_ = 0, duration_ = -1;
    double quadW_ = 1, quadH_ = 1;  // the texture's proportions, the larger side 1
    bool emitting_ = false;
    double emitClock_ = 0;  // seconds of emission owed (positive) or ahead (negative)
    double elapsed_ = 0;
    mutable std::vector<Particle> particles_;
    mutable bool looksStale_ = false;
    // The steps not yet played on every particle: runs of equal lengths, each with the number
    // of the first step in it; steps are numbered from 1 on.
    struct StepRun {
        double dt;
        int64_t first, last;
    };
    mutable std::vector<StepRun> pendingSteps_;
    mutable bool movesStale_ = false;
    // Each particle's age and life, beside particles_ in the same order: a step reads only
    // these, not the whole particle.
    struct Life {
        double age, life;
    };
    std::vector<Life> lives_;
    int64_t stepCount_ = 0;
    std::vector<Vertex> vertices_;
};

// Reads a description from the asset folder ("images/effects/particles/rain.pex"); nothing, with
// a log line, when it cannot be read or is refused.
std::optional<ParticleParams> loadParticleParams(Engine& engine, const std::string& relativePath);

// An emitter from a table, its texture read from `folder` + the table's textureFileName through
// the engine (so in the chosen image set). It is not placed and not started.
std::shared_ptr<ParticleEmitter> newEmitter(Engine& engine, const ParticleParams& params,
                                            const std::string& folder, uint64_t seed);

// The blend mode for the file's OpenGL factors: a destination of ONE (1) adds, anything else
// is drawn as normal alpha blending.
BlendMode pexBlendMode(double source, double destination);

}  // namespace grimtrail
