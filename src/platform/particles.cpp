/*
 * Simulates particles and draws them as textured quads. tick() drives step(), which ages
 * particles, drops the dead, notes the step in pendingSteps_ and emits new ones; the movement
 * itself waits for catchUp(), run before a draw or when many step runs have piled up. particles_
 * and lives_ are parallel: index i is the same particle in both, so they must grow and shrink
 * together. Random values are drawn in a fixed order, so the same seed, settings and steps give
 * the same particles.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

namespace grimtrail {

namespace {

constexpr double kDegToRad = M_PI / 180.0;

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

double lerp(double from, double to, double t) {
    return from + (to - from) * t;
}

}  // namespace

BlendMode pexBlendMode(double source, double destination) {
    (void)source;
    // Only the destination factor decides. The constructor's default of 1 therefore makes an
    // emitter additive when its file names none.
    return destination == 1 ? BlendMode::Additive : BlendMode::Normal;
}

ParticleEmitter::ParticleEmitter(Engine& engine, const ParticleParams& params,
                                 std::shared_ptr<Texture> texture, uint64_t seed)
    : engine_(engine), params_(params), texture_(std::move(texture)), random_(seed) {
    const ParticleParams& p = params_;
    blend_ = pexBlendMode(p.get("blendFuncSource", 770), p.get("blendFuncDestination", 1));
    radialMode_ = p.get("emitterType") == 1;
    const double wanted = p.get("maxParticles");
    // The limit is applied before the cast, so a huge value cannot overflow the int. Zero or less
    // gives an emitter that never emits.
    maxParticles_ = wanted > 0 ? static_cast<int>(std::min<double>(wanted, kParticleLimit)) : 0;
    if (wanted > kParticleLimit) {
        engine_.log().line("particle emitter: maxParticles " + std::to_string(wanted) +
                           " is more than " + std::to_string(kParticleLimit) + ", using " +
                           std::to_string(kParticleLimit));
    }
    lifeSpan_ = p.get("particleLifeSpan");
    // Spreads a full set of particles over one life span: 100 particles living 2 s give one every
    // 0.02 s. Zero means no emission and keeps step() from dividing by it.
    emitInterval_ = maxParticles_ > 0 && lifeSpan_ > 0 ? lifeSpan_ / maxParticles_ : 0;
    // A negative duration, the default, emits until stop() is called.
    duration_ = p.get("duration", -1);
    gravityX_ = p.get("gravityx");
    gravityY_ = p.get("gravityy");
    Birth& b = birth_;
    b.lifeSpanVariance = p.get("particleLifespanVariance");
    b.sourceX = p.get("sourcePositionx");
    b.sourceY = p.get("sourcePositiony");
    b.sourceVarianceX = p.get("sourcePositionVariancex");
    b.sourceVarianceY = p.get("sourcePositionVariancey");
    b.angle = p.get("angle");
    b.angleVariance = p.get("angleVariance");
    b.speed = p.get("speed");
    b.speedVariance = p.get("speedVariance");
    b.radialAcceleration = p.get("radialAcceleration");
    b.radialAccelVariance = p.get("radialAccelVariance");
    b.tangentialAcceleration = p.get("tangentialAcceleration");
    b.tangentialAccelVariance = p.get("tangentialAccelVariance");
    b.maxRadius = p.get("maxRadius");
    b.maxRadiusVariance = p.get("maxRadiusVariance");
    b.minRadius = p.get("minRadius");
    b.minRadiusVariance = p.get("minRadiusVariance");
    b.rotatePerSecond = p.get("rotatePerSecond");
    b.rotatePerSecondVariance = p.get("rotatePerSecondVariance");
    b.startSize = p.get("startParticleSize");
    b.startSizeVariance = p.get("startParticleSizeVariance");
    b.finishSize = p.get("finishParticleSize");
    b.finishSizeVariance = p.get("finishParticleSizeVariance");
    b.rotationStart = p.get("rotationStart");
    b.rotationStartVariance = p.get("rotationStartVariance");
    b.rotationEnd = p.get("rotationEnd");
    b.rotationEndVariance = p.get("rotationEndVariance");
    auto color = [&](const std::string& key) {
        return Color{p.get(key + "Red"), p.get(key + "Green"), p.get(key + "Blue"),
                     p.get(key + "Alpha")};
    };
    b.startColor = color("startColor");
    b.startColorVariance = color("startColorVariance");
    b.finishColor = color("finishColor");
    b.finishColorVariance = color("finishColorVariance");
    if (texture_ && texture_->pixelWidth() > 0 && texture_->pixelHeight() > 0) {
        const double tw = texture_->pixelWidth(), th = texture_->pixelHeight();
        // The longer side becomes 1, so a particle's size is the length of its longer side: a 64
        // by 32 texture gives 1 and 0.5.
        quadW_ = tw / std::max(tw, th);
        quadH_ = th / std::max(tw, th);
    }
    name = "emitter " + p.textureFileName;
}

void ParticleEmitter::start() {
    if (isRemoved()) return;
    emitting_ = true;
    // A restart resets the emission clocks but keeps the particles still alive.
    emitClock_ = 0;
    elapsed_ = 0;
    // shared_from_this() needs a shared_ptr that already owns the emitter, so this cannot move
    // into the constructor.
    engine_.addTicker(std::dynamic_pointer_cast<ParticleEmitter>(shared_from_this()));
}

void ParticleEmitter::stop() {
    // Living particles are left to finish; tick() keeps returning true until the last has died.
    emitting_ = false;
}

bool ParticleEmitter::tick(double dtMs) {
    if (isRemoved()) {
        particles_.clear();
        lives_.clear();
        return false;
    }
    step(dtMs / 1000.0);
    // Registered again by start(); nothing to move until then.
    return emitting_ || !particles_.empty();
}

double ParticleEmitter::vary(double base, double variance) {
    // Each call uses up one random value, even with zero variance, so adding, removing or
    // reordering calls changes what a seed produces.
    return base + variance * random_.signedUnit();
}

void ParticleEmitter::step(double dt) {
    if (dt <= 0) return;
    ++stepCount_;
    for (size_t i = 0; i < lives_.size();) {
        Life& l = lives_[i];
        l.age += dt;
        if (l.age >= l.life) {
            // The last particle fills the gap, so order is not kept. The index stays put because
            // the one moved in has not been aged in this step yet. The dead go before any catching
            // up, which spares moving them.
            l = lives_.back();
            lives_.pop_back();
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        ++i;
    }
    if (particles_.empty()) {
        pendingSteps_.clear();
    } else if (!pendingSteps_.empty() && pendingSteps_.back().dt == dt &&
               pendingSteps_.back().last == stepCount_ - 1) {
        // Equal steps in a row become one run, so sixty equal frames take one entry. The lengths
        // must match exactly, as replaying the run has to give the same arithmetic as moving at
        // each step.
        pendingSteps_.back().last = stepCount_;
        movesStale_ = true;
    } else {
        pendingSteps_.push_back({dt, stepCount_, stepCount_});
        movesStale_ = true;
        // A window draws every frame; a run that never draws and whose steps keep changing
        // length moves its particles now and then, so that what is kept stays small.
        if (pendingSteps_.size() > 64) catchUp();
    }
    looksStale_ = !particles_.empty();
    if (!emitting_) return;
    // Only the part of this step that lies within the duration emits.
    const double emitTime = duration_ >= 0 ? std::min(dt, duration_ - elapsed_) : dt;
    // With a duration of 1 s, 0.75 s elapsed and a step of 0.5 s, only 0.25 s emits.
    if (emitInterval_ > 0 && emitTime > 0) {
        emitClock_ += emitTime;
        if (emitClock_ > 0) {
            // Rounding up emits the first particle at once and leaves the clock at or below zero.
            // With an interval of 0.25 s and steps of 0.625 s, the first step owes 3 and leaves
            // -0.125; the next reaches 0.5, owes 2 and leaves 0.
            const double owed = std::ceil(emitClock_ / emitInterval_);
            // The whole debt is paid even when there is no room for all of it, so particles left
            // out are not made up later in a burst.
            emitClock_ -= owed * emitInterval_;
            const double room = static_cast<double>(maxParticles_) - particles_.size();
            const int n = static_cast<int>(std::max(0.0, std::min(owed, room)));
            for (int i = 0; i < n; ++i) emitParticle();
        }
    }
    elapsed_ += dt;
    if (duration_ >= 0 && elapsed_ >= duration_) emitting_ = false;
}

void ParticleEmitter::emitParticle() {
    const Birth& b = birth_;
    Particle p;
    p.life = vary(lifeSpan_, b.lifeSpanVariance);
    // Every draw happens whether or not the particle lives, so one value never shifts the rest.
    const double offX = vary(b.sourceX, b.sourceVarianceX);
    const double offY = vary(b.sourceY, b.sourceVarianceY);
    // The emitter's rotation is read at birth, so turning it later does not bend the paths of
    // particles already out.
    const double angleDeg = vary(b.angle, b.angleVariance) + rotation;
    const double speed = vary(b.speed, b.speedVariance);
    p.radialAcceleration = vary(b.radialAcceleration, b.radialAccelVariance);
    p.tangentialAcceleration = vary(b.tangentialAcceleration, b.tangentialAccelVariance);
    const double maxR = vary(b.maxRadius, b.maxRadiusVariance);
    const double minR = vary(b.minRadius, b.minRadiusVariance);
    p.degreesPerSecond = vary(b.rotatePerSecond, b.rotatePerSecondVariance);
    // A large variance could push a size below zero; it is held at zero, and draw() skips such a
    // quad.
    p.sizeStart = std::max(0.0, vary(b.startSize, b.startSizeVariance));
    p.sizeEnd = std::max(0.0, vary(b.finishSize, b.finishSizeVariance));
    p.rotationStart = vary(b.rotationStart, b.rotationStartVariance);
    p.rotationEnd = vary(b.rotationEnd, b.rotationEndVariance);
    auto color = [&](const Color& base, const Color& variance) {
        return Color{clamp01(vary(base.r, variance.r)), clamp01(vary(base.g, variance.g)),
                     clamp01(vary(base.b, variance.b)), clamp01(vary(base.a, variance.a))};
    };
    p.colorStart = color(b.startColor, b.startColorVariance);
    p.colorEnd = color(b.finishColor, b.finishColorVariance);
    // Written this way it also refuses a NaN. It guards the divisions by life below and in
    // refreshLooks().
    if (!(p.life > 0)) return;

    // Born where the emitter stands, in its parent's frame; the emitter's rotation and scale
    // turn and stretch the source offset, its rotation also turns the emission angle.
    const Affine m = localTransform();
    const Point origin = m.apply(0, 0);
    const Point born = m.apply(offX, offY);
    p.originX = origin.x;
    p.originY = origin.y;
    // The angle's sine and cosine wait for place(), as the steps do for catchUp().
    p.velocityX = speed;
    p.placed = false;
    p.angle = angleDeg;
    p.radius = maxR;
    // Change per second: from a radius of 100 to 20 over 2 s is -40.
    p.radiusDelta = (minR - maxR) / p.life;
    if (!radialMode_) {
        p.x = born.x;
        p.y = born.y;
    }
    p.size = p.sizeStart;
    p.rotation = p.rotationStart;
    p.color = p.colorStart;
    // Born at the end of this step, the particle is first moved by the next one, just as its age
    // first grows then.
    p.movedThrough = stepCount_;
    particles_.push_back(p);
    // Pushed right after the particle so that the indexes of both lists stay matched.
    lives_.push_back({p.age, p.life});
    movesStale_ = true;
}

void ParticleEmitter::updateParticle(Particle& p, double dt) const {
    if (radialMode_) {
        // Radial mode circles the origin and ignores speed, gravity and both accelerations. The
        // offset is subtracted, so angle 0 puts the particle to the left of its origin.
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.radiusDelta * dt;
        const double a = p.angle * kDegToRad;
        p.x = p.originX - std::cos(a) * p.radius;
        p.y = p.originY - std::sin(a) * p.radius;
    } else {
        const double dx = p.x - p.originX, dy = p.y - p.originY;
        // sqrt, not hypot: the offsets are a few hundred units at most, and hypot's care for
        // overflow made it the dearest call of a headless run's frame.
        const double len = std::max(std::sqrt(dx * dx + dy * dy), 0.01);
        // The floor of 0.01 on the length prevents a division by zero. A particle exactly on its
        // origin gets a zero direction, so gravity alone accelerates it.
        const double rx = dx / len, ry = dy / len;
        // The radial direction turned by 90 degrees: (1, 0) gives (0, 1), which is clockwise on
        // screen.
        const double tx = -ry, ty = rx;
        const double ax = gravityX_ + rx * p.radialAcceleration + tx * p.tangentialAcceleration;
        const double ay = gravityY_ + ry * p.radialAcceleration + ty * p.tangentialAcceleration;
        // Velocity changes before position, so a step already moves by its own acceleration: from
        // rest, 100 units/s² over 0.1 s gives a velocity of 10 and a move of 1. Swapping the order
        // would change every path.
        p.velocityX += dt * ax;
        p.velocityY += dt * ay;
        p.x += p.velocityX * dt;
        p.y += p.velocityY * dt;
    }
}

void ParticleEmitter::place(Particle& p) const {
    const double a = p.angle * kDegToRad;
    // Saved first, because the next line overwrites velocityX and velocityY needs the whole speed
    // too.
    const double speed = p.velocityX;
    p.velocityX = speed * std::cos(a);
    p.velocityY = speed * std::sin(a);
    if (radialMode_) {
        p.x = p.originX - std::cos(a) * p.radius;
        p.y = p.originY - std::sin(a) * p.radius;
    }
    p.placed = true;
}

void ParticleEmitter::catchUp() const {
    if (!movesStale_) return;
    movesStale_ = false;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        // step() ages only lives_; the copy in the particle is brought up to date here for
        // refreshLooks().
        p.age = lives_[i].age;
        // Must come before the steps are replayed, which need the split velocity.
        if (!p.placed) place(p);
        for (const StepRun& run : pendingSteps_) {
            // Steps up to the particle's birth are skipped: one born in step 5, with a waiting run
            // of 4 to 8, replays 6, 7 and 8.
            for (int64_t s = std::max(run.first, p.movedThrough + 1); s <= run.last; ++s) {
                updateParticle(p, run.dt);
            }
        }
        p.movedThrough = stepCount_;
    }
    pendingSteps_.clear();
}

void ParticleEmitter::refreshLooks() const {
    // Goes first because it brings in the ages the blending below reads.
    catchUp();
    if (!looksStale_) return;
    looksStale_ = false;
    for (Particle& p : particles_) {
        // The share of life used up: age 0.5 of 2 gives 0.25, so a size going from 40 to 20 is now
        // 35.
        const double t = std::clamp(p.age / p.life, 0.0, 1.0);
        p.size = lerp(p.sizeStart, p.sizeEnd, t);
        p.rotation = lerp(p.rotationStart, p.rotationEnd, t);
        p.color = {lerp(p.colorStart.r, p.colorEnd.r, t), lerp(p.colorStart.g, p.colorEnd.g, t),
                   lerp(p.colorStart.b, p.colorEnd.b, t), lerp(p.colorStart.a, p.colorEnd.a, t)};
    }
}

void ParticleEmitter::draw(RenderContext& ctx, const Affine& parentToScreen, double parentAlpha) {
    // Returning before refreshLooks() spares an unseen emitter the work; its steps stay pending.
    if (!isVisible || isRemoved() || !texture_ || particles_.empty()) return;
    refreshLooks();
    const double drawAlpha = parentAlpha * alpha;
    if (drawAlpha <= 0) return;
    vertices_.clear();
    vertices_.reserve(particles_.size() * 6);
    // Particles live in the parent's frame and took the emitter's own transform at birth, so
    // applying it here would count it twice. Moving the emitter leaves earlier particles where
    // they are.
    const Affine& m = parentToScreen;
    for (const Particle& p : particles_) {
        const double hw = p.size * quadW_ / 2, hh = p.size * quadH_ / 2;
        if (hw <= 0 || hh <= 0) continue;
        const double r = p.rotation * kDegToRad;
        const double cs = std::cos(r), sn = std::sin(r);
        // Corners turned clockwise on screen (y down), as display objects turn.
        auto corner = [&](double cx, double cy) {
            return m.apply(p.x + cx * cs - cy * sn, p.y + cx * sn + cy * cs);
        };
        const Point tl = corner(-hw, -hh), tr = corner(hw, -hh), br = corner(hw, hh),
                    bl = corner(-hw, hh);
        const Color c{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b,
                      p.color.a * tint.a * drawAlpha};
        // Two triangles share the diagonal from top left to bottom right, as the vertices are a
        // plain list without indexes.
        vertices_.push_back(makeVertex(tl, c, 0, 0));
        vertices_.push_back(makeVertex(tr, c, 1, 0));
        vertices_.push_back(makeVertex(br, c, 1, 1));
        vertices_.push_back(makeVertex(tl, c, 0, 0));
        vertices_.push_back(makeVertex(br, c, 1, 1));
        vertices_.push_back(makeVertex(bl, c, 0, 1));
    }
    if (vertices_.empty()) return;
    // All particles go out in one call, which is why they share a texture and a blend mode.
    ctx.backend().drawTriangles(texture_.get(), vertices_.data(),
                                static_cast<int>(vertices_.size()), blend_, fullBrightness);
}

std::optional<ParticleParams> loadParticleParams(Engine& engine, const std::string& relativePath) {
    return loadPexFile(engine.assetPath(relativePath), engine.log());
}

std::shared_ptr<ParticleEmitter> newEmitter(Engine& engine, const ParticleParams& params,
                                            const std::string& folder, uint64_t seed) {
    std::shared_ptr<Texture> tex;
    // A refused name leaves the texture null: the emitter is still made and steps as usual, but
    // draw() returns early.
    if (isPlainTextureFileName(params.textureFileName)) {
        tex = engine.texture(folder + params.textureFileName);
    } else if (!params.textureFileName.empty()) {
        engine.log().line("ERROR: particle texture \"" + params.textureFileName +
                          "\" is not a plain file name in " + folder);
    }
    return std::make_shared<ParticleEmitter>(engine, params, std::move(tex), seed);
}

}  // namespace grimtrail
