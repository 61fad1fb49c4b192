#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/particles.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

// One particle with every variance zero: its path can be worked out by hand.
ParticleParams singleParticle() {
    ParticleParams p;
    p.textureFileName = "piece-destroy.png";
    p.set("maxParticles", 1);
    p.set("particleLifeSpan", 10);
    // A duration of -1 means emission has no end of its own.
    p.set("duration", -1);
    p.set("startColorRed", 1);
    p.set("startColorGreen", 1);
    p.set("startColorBlue", 1);
    p.set("startColorAlpha", 1);
    return p;
}

// The fixed default seed makes a test repeat exactly; only the seed comparison needs to pass its
// own.
std::shared_ptr<ParticleEmitter> make(testing::TestEngine& t, const ParticleParams& p,
                                      uint64_t seed = 7) {
    return newEmitter(*t.engine, p, "images/effects/particles/", seed);
}

TEST(ParticleEmitter, GravityModeFollowsTheFormulasStepByStep) {
    testing::TestEngine t;
    ParticleParams p = singleParticle();
    p.set("speed", 100);
    p.set("angle", 0);
    p.set("gravityx", 0);
    p.set("gravityy", 50);
    p.set("radialAcceleration", 100);
    p.set("tangentialAcceleration", 50);
    auto e = make(t, p);
    e->x = 10;
    e->y = 20;
    e->start();

    const double dt = 0.1;
    e->step(dt);  // born at the emitter, moving right at 100
    ASSERT_EQ(e->particleCount(), 1);
    const Particle& q = e->particles()[0];
    EXPECT_DOUBLE_EQ(q.x, 10);
    EXPECT_DOUBLE_EQ(q.y, 20);
    EXPECT_DOUBLE_EQ(q.velocityX, 100);
    EXPECT_NEAR(q.velocityY, 0, 1e-12);

    // Step 2: d = 0, so no radial or tangential push: v = (100, 5), pos = (20, 20.5).
    // Read again after each step: a particle's place is worked out when it is read.
    e->step(dt);
    EXPECT_EQ(&e->particles()[0], &q);
    EXPECT_NEAR(q.velocityX, 100, 1e-9);
    EXPECT_NEAR(q.velocityY, 5, 1e-9);
    EXPECT_NEAR(q.x, 20, 1e-9);
    EXPECT_NEAR(q.y, 20.5, 1e-9);

    // Step 3: d = (10, 0.5), |d| = 10.012492; radial = (0.998752, 0.049938),
    // tangential = (-0.049938, 0.998752); a = (0, 50) + 100 radial + 50 tangential
    // = (97.378353, 104.931379); v = (109.737835, 15.493138); pos = (30.973784, 22.049314).
    e->step(dt);
    EXPECT_EQ(&e->particles()[0], &q);
    EXPECT_NEAR(q.velocityX, 109.737835, 1e-5);
    EXPECT_NEAR(q.velocityY, 15.493138, 1e-5);
    EXPECT_NEAR(q.x, 30.973784, 1e-5);
    EXPECT_NEAR(q.y, 22.049314, 1e-5);
    // One particle at most, whatever the time.
    for (int i = 0; i < 20; ++i) e->step(dt);
    EXPECT_EQ(e->particleCount(), 1);
}

TEST(ParticleEmitter, RadialModeCirclesInwardAndMovesSizeColourRotation) {
    testing::TestEngine t;
    ParticleParams p = singleParticle();
    p.set("emitterType", 1);
    p.set("particleLifeSpan", 2);
    p.set("maxRadius", 50);
    p.set("minRadius", 10);
    p.set("rotatePerSecond", 90);
    p.set("angle", 0);
    // One particle over a life of 2 s means a birth every 2 s. Ending emission after 0.5 s keeps a
    // second one from replacing the first when it dies, so the last count can be 0.
    p.set("duration", 0.5);  // this one particle only
    p.set("startParticleSize", 20);
    p.set("finishParticleSize", 0);
    p.set("rotationStart", 0);
    p.set("rotationEnd", 360);
    p.set("finishColorRed", 0);
    p.set("finishColorGreen", 0.5);
    p.set("finishColorBlue", 1);
    p.set("finishColorAlpha", 0);
    auto e = make(t, p);
    e->x = 100;
    e->y = -40;
    e->start();

    e->step(0.5);  // born at radius 50, angle 0: emitter - (50, 0)
    ASSERT_EQ(e->particleCount(), 1);
    const Particle& q = e->particles()[0];
    // The offset is subtracted: at angle 0 the particle sits to the left of the emitter, 100 - 50
    // = 50.
    EXPECT_DOUBLE_EQ(q.x, 50);
    EXPECT_DOUBLE_EQ(q.y, -40);

    // The radius shrinks by (10 - 50) / 2 = 20 a second, the angle grows by 90 a second.
    struct Expect {
        double x, y, size, rotation, red, alpha;
    };
    // The sine and cosine of 45 degrees. After the first half second the angle is 45 and the
    // radius 50 - 20 * 0.5 = 40, which gives (100 - 40h, -40 - 40h).
    const double h = std::sqrt(0.5);
    const Expect steps[] = {
        {100 - 40 * h, -40 - 40 * h, 15, 90, 0.75, 0.75},  // 45°, r 40, a quarter of the life
        {100, -40 - 30, 10, 180, 0.5, 0.5},                // 90°, r 30, half the life
        {100 + 20 * h, -40 - 20 * h, 5, 270, 0.25, 0.25},  // 135°, r 20
    };
    for (const auto& s : steps) {
        e->step(0.5);
        // Read again after the step: a particle's looks are worked out when they are read.
        const Particle& now = e->particles()[0];
        EXPECT_EQ(&now, &q);
        EXPECT_NEAR(now.x, s.x, 1e-9);
        EXPECT_NEAR(now.y, s.y, 1e-9);
        // The size goes from 20 to 0 in 2 s, losing 5 in each half second.
        EXPECT_NEAR(now.size, s.size, 1e-9);
        EXPECT_NEAR(now.rotation, s.rotation, 1e-9);
        EXPECT_NEAR(now.color.r, s.red, 1e-9);
        EXPECT_NEAR(now.color.g, 0.5 + s.red / 2, 1e-9);  // 1 -> 0.5
        EXPECT_NEAR(now.color.b, 1, 1e-9);
        EXPECT_NEAR(now.color.a, s.alpha, 1e-9);
    }
    e->step(0.5);  // its life of 2 s is over
    EXPECT_EQ(e->particleCount(), 0);
}

TEST(ParticleEmitter, EmitsMaxOverLifePerSecondForItsDurationThenLetsThemFinish) {
    testing::TestEngine t;
    ParticleParams p = singleParticle();
    p.set("maxParticles", 8);
    p.set("particleLifeSpan", 1);  // 8 a second, one every 0.125 s
    p.set("duration", 0.5);
    auto e = make(t, p);
    e->start();
    std::vector<int> counts;
    for (int i = 0; i < 12; ++i) {
        // A sixteenth of a second is exact in binary, so the times add up without rounding and the
        // counts can be compared exactly.
        e->step(0.0625);
        counts.push_back(e->particleCount());
    }
    // The first at once, then one every other step of 1/16 s, for 0.5 s.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4}));
    EXPECT_FALSE(e->isEmitting());
    // A life is 16 steps. After 22 steps in all, the particles born on steps 1, 3 and 5 are gone,
    // while the one from step 7 has lived 15 and remains.
    for (int i = 0; i < 10; ++i) e->step(0.0625);  // the first have lived their second
    EXPECT_GT(e->particleCount(), 0);
    EXPECT_LT(e->particleCount(), 4);
    for (int i = 0; i < 10; ++i) e->step(0.0625);
    EXPECT_EQ(e->particleCount(), 0);

    // Endless and full: never more than maxParticles, and stop() lets the living finish.
    p.set("duration", -1);
    p.set("particleLifeSpan", 0.3);
    p.set("particleLifespanVariance", 0.2);
    auto endless = make(t, p);
    endless->start();
    int most = 0;
    for (int i = 0; i < 200; ++i) {
        endless->step(1 / 60.0);
        most = std::max(most, endless->particleCount());
    }
    EXPECT_LE(most, 10);
    EXPECT_GE(most, 8);
    endless->stop();
    const int living = endless->particleCount();
    endless->step(1 / 60.0);
    EXPECT_LE(endless->particleCount(), living);
    // The longest life is 0.3 + 0.2 = 0.5 s, and 40 frames last about 0.67 s.
    for (int i = 0; i < 40; ++i) endless->step(1 / 60.0);
    EXPECT_EQ(endless->particleCount(), 0);
}

TEST(ParticleEmitter, ParticlesStayBehindAMovingEmitterAndItsRotationTurnsTheAngle) {
    testing::TestEngine t;
    ParticleParams p = singleParticle();
    p.set("maxParticles", 100);
    p.set("particleLifeSpan", 1);
    p.set("speed", 10);
    p.set("angle", 0);
    auto e = make(t, p);
    e->rotation = 90;  // emits downwards
    e->start();
    e->step(0.01);
    // With 100 births a second and steps of 0.01 s, about one particle is born per step, so the
    // list holds some from before the jump and some from after it.
    e->x = 300;  // jumps away
    for (int i = 0; i < 5; ++i) e->step(0.01);
    const Particle& first = e->particles()[0];
    // The oldest particle keeps its x of 0 although the emitter is now at 300. Its start angle of
    // 0 plus the rotation of 90 points along y, which grows downwards.
    EXPECT_NEAR(first.x, 0, 1e-9);
    EXPECT_NEAR(first.velocityY, 10, 1e-9);
    EXPECT_GT(first.y, 0);
    EXPECT_NEAR(e->particles().back().x, 300, 1e-9);
}

TEST(ParticleEmitter, SameSeedRepeatsExactlyAndVariancesSpreadWithinBounds) {
    testing::TestEngine t;
    ParticleParams p = singleParticle();
    p.set("maxParticles", 50);
    p.set("particleLifeSpan", 1);
    p.set("speed", 100);
    p.set("speedVariance", 50);
    p.set("angleVariance", 180);
    p.set("sourcePositionVariancex", 30);
    p.set("startParticleSize", 10);
    p.set("startParticleSizeVariance", 4);
    // Red starts at 1, so a variance of 1 could reach 2 without the clamp.
    p.set("startColorVarianceRed", 1);  // clamped into 0..1
    auto run = [&](uint64_t seed) {
        auto e = make(t, p, seed);
        e->start();
        for (int i = 0; i < 30; ++i) e->step(1 / 60.0);
        // The lambda returns by value, so the list is copied out before the emitter goes away.
        return e->particles();
    };
    const auto a = run(3), b = run(3), c = run(4);
    ASSERT_EQ(a.size(), b.size());
    // 50 births a second for 0.5 s give about 25 particles. None has reached its life of 1 s, so
    // equal indices mean the same birth in both runs.
    ASSERT_GT(a.size(), 20u);
    bool differs = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        // The runs may differ in length, so the index is checked before reading c.
        differs |= i < c.size() && a[i].x != c[i].x;
        EXPECT_GE(a[i].sizeStart, 6);
        EXPECT_LE(a[i].sizeStart, 14);
        EXPECT_GE(a[i].colorStart.r, 0);
        EXPECT_LE(a[i].colorStart.r, 1);
        // The length of the velocity leaves the random direction out, so only the speed's range of
        // 100 plus or minus 50 is tested.
        const double speed = std::hypot(a[i].velocityX, a[i].velocityY);
        EXPECT_GE(speed, 50 - 1e-9);
        EXPECT_LE(speed, 150 + 1e-9);
    }
    EXPECT_TRUE(differs);
}

// Places are worked out only when read: an emitter read once at the end must hold, to the bit,
// what one read after every step holds, in both modes, over steps of changing lengths (more
// changes than it keeps before moving its particles on its own) and with particles born and
// dying between the reads.
TEST(ParticleEmitter, PlacesReadLateAreThoseReadAtEveryStep) {
    testing::TestEngine t;
    for (int mode : {0, 1}) {
        ParticleParams p = singleParticle();
        p.set("emitterType", mode);
        p.set("maxParticles", 40);
        p.set("particleLifeSpan", 0.5);
        p.set("particleLifespanVariance", 0.3);
        p.set("speed", 80);
        p.set("speedVariance", 40);
        p.set("angleVariance", 180);
        p.set("gravityy", 30);
        p.set("radialAcceleration", -20);
        p.set("tangentialAcceleration", 15);
        p.set("maxRadius", 60);
        p.set("minRadius", 5);
        p.set("rotatePerSecond", 120);
        auto eager = make(t, p, 5), late = make(t, p, 5);
        eager->start();
        late->start();
        for (int i = 0; i < 400; ++i) {
            // Runs of equal lengths, then a stretch where every step differs from the last.
            const double dt =
                i < 200 ? (i / 25 % 2 ? 1 / 30.0 : 1 / 60.0) : 0.004 + (i % 7) * 0.003;
            eager->step(dt);
            late->step(dt);
            (void)eager->particles();
            if (i == 150) (void)late->particles();
        }
        const auto& a = eager->particles();
        const auto& b = late->particles();
        ASSERT_EQ(a.size(), b.size()) << "mode " << mode;
        ASSERT_GT(a.size(), 10u);
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].x, b[i].x) << "mode " << mode << " particle " << i;
            EXPECT_EQ(a[i].y, b[i].y) << "mode " << mode << " particle " << i;
            EXPECT_EQ(a[i].velocityX, b[i].velocityX);
            EXPECT_EQ(a[i].angle, b[i].angle);
            EXPECT_EQ(a[i].size, b[i].size);
        }
    }
}

// Records what the tree hands the backend.
struct RecordingBackend : NullBackend {
    struct Call {
        const Texture* texture;
        int count;
        BlendMode blend;
    };
    std::vector<Call> calls;
    void drawTriangles(const Texture* tex, const Vertex* v, int count, BlendMode blend,
                       bool silhouette) override {
        calls.push_back({tex, count, blend});
        NullBackend::drawTriangles(tex, v, count, blend, silhouette);
    }
};

TEST(ParticleEmitter, RunsOnTheFrameLoopAndDrawsInOneCallPerEmitter) {
    Log log(false);
    EngineConfig cfg;
    cfg.assetRoot = GRIMTRAIL_TEST_ASSETS;
    auto backend = std::make_unique<RecordingBackend>();
    // The engine takes ownership of the backend, so this plain pointer is taken before the move
    // and is valid only while the engine lives.
    RecordingBackend* rec = backend.get();
    Engine engine(std::make_unique<VirtualClock>(), std::move(backend), cfg, log);

    ParticleParams p = singleParticle();
    p.set("maxParticles", 40);
    p.set("particleLifeSpan", 0.5);
    p.set("speed", 50);
    p.set("angleVariance", 180);
    p.set("startParticleSize", 8);
    // The pair 770 and 1 must come out as Additive, the pair 770 and 771 as Normal.
    p.set("blendFuncSource", 770);
    p.set("blendFuncDestination", 1);
    auto add = newEmitter(engine, p, "images/effects/particles/", 1);
    // The same parameters are changed for the second emitter. The first must still draw as
    // Additive, so it may not follow later changes to p.
    p.set("blendFuncDestination", 771);
    p.textureFileName = "rain.png";
    auto normal = newEmitter(engine, p, "images/effects/particles/", 2);
    ASSERT_NE(add->particleTexture(), nullptr);
    auto layer = engine.newGroup(engine.stage().root().get());
    // The order of insertion is the order of drawing, which is why calls[0] belongs to add.
    layer->insert(add);
    layer->insert(normal);
    add->start();
    normal->start();
    // Emitters are tickers: paused transitions do not hold them.
    engine.transitions().pauseAll();
    // 40 particles over a life of 0.5 s are 80 a second, so 200 ms give about 16.
    engine.advance(200);
    EXPECT_GT(add->particleCount(), 10);

    rec->calls.clear();
    engine.draw();
    ASSERT_EQ(rec->calls.size(), 2u);
    EXPECT_EQ(rec->calls[0].texture, add->particleTexture());
    // Each particle is a square of two triangles, 6 vertices, and all of an emitter's squares go
    // out in one call.
    EXPECT_EQ(rec->calls[0].count, add->particleCount() * 6);
    EXPECT_EQ(rec->calls[0].blend, BlendMode::Additive);
    EXPECT_EQ(rec->calls[1].blend, BlendMode::Normal);
    EXPECT_EQ(rec->calls[1].count, normal->particleCount() * 6);

    // Removal ends the ticking and the drawing.
    const size_t tickers = engine.tickerCount();
    add->removeSelf();
    // The ticker is looked for after one more advance, so it need not vanish in the very moment of
    // removal. The test still holds add, so its particle count can be read.
    engine.advance(20);
    EXPECT_EQ(engine.tickerCount(), tickers - 1);
    EXPECT_EQ(add->particleCount(), 0);
    rec->calls.clear();
    engine.draw();
    EXPECT_EQ(rec->calls.size(), 1u);
}

TEST(ParticleEmitter, TextureOutsideTheParticleFolderIsRefused) {
    testing::TestEngine t;
    ParticleParams p = singleParticle();
    // The path climbs out of the folder given to newEmitter, so it is refused with a log line and
    // the texture stays null.
    p.textureFileName = "../game/game-assets.png";
    auto e = make(t, p);
    EXPECT_EQ(e->particleTexture(), nullptr);
    EXPECT_TRUE(t.log.contains("is not a plain file name"));
    // It still runs; it just has nothing to draw with.
    e->start();
    e->step(0.1);
    EXPECT_EQ(e->particleCount(), 1);
}

TEST(ParticleEmitter, HugeMaxParticlesIsCappedWithALogLine) {
    testing::TestEngine t;
    ParticleParams p = singleParticle();
    // With this life the rate would be 1e21 a second, more than 1e19 births in a single frame. The
    // limit has to hold before memory or time is spent on them.
    p.set("maxParticles", 1e12);
    p.set("particleLifeSpan", 1e-9);
    auto e = make(t, p);
    e->start();
    e->step(1 / 60.0);
    EXPECT_LE(e->particleCount(), ParticleEmitter::kParticleLimit);
    EXPECT_TRUE(t.log.contains("maxParticles"));
}

}  // namespace
}  // namespace grimtrail
