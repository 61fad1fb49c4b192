/*
 * Runs the particle and sparkle effects on the virtual clock and checks their colours, start,
 * lifetime and removal. There are two kinds: placed effects go into a given layer, start by
 * themselves and are removed after a set time, while returned emitters leave inserting, starting
 * and removing to the caller. Effects draw their settings from parameter tables that init() loads,
 * so the generator is initialised before any effect is made. The tests find the emitters in the
 * layer and advance the clock to just before and just after the expected moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "kiv/timer.h"
#include "platform/particles.h"
#include "presentation/effect-generator.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

// Looks at direct children only and skips those that are not emitters. The result shares
// ownership, so a test can still question an emitter after its layer has dropped it.
std::vector<std::shared_ptr<ParticleEmitter>> emittersIn(const GroupObject& group) {
    std::vector<std::shared_ptr<ParticleEmitter>> out;
    for (const auto& c : group.children()) {
        if (auto e = std::dynamic_pointer_cast<ParticleEmitter>(c)) out.push_back(e);
    }
    return out;
}

// The member order matters: game, fx and layer are all built from t, so t must come first, and it
// is destroyed last.
struct Fixture {
    testing::TestGame t;
    Game& game = *t.game;
    EffectGenerator& fx = *game.effectGenerator;
    GroupPtr layer = t.engine->newGroup(t.engine->stage().root().get());
    Fixture() { fx.init(); }
};

TEST(EffectGenerator, PieceBurstsTakeThePieceColourAndLeaveItInTheSharedTable) {
    Fixture f;
    f.fx.createPieceDestroyEffect(10, 20, f.layer, 2);
    f.fx.createPieceDestroyEffect(-30, 5, f.layer, 4);
    f.t.advance(50);
    // Both bursts are read after the second was made, so the first must have kept its own colour
    // although the shared table has since been overwritten.
    const auto bursts = emittersIn(*f.layer);
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_EQ(bursts[0]->x, 10);
    EXPECT_EQ(bursts[0]->y, 20);
    struct Want {
        double r, g, b;
    };
    const Want want[] = {{0.05, 0.9, 0.9}, {0.84, 0.08, 0}};
    for (size_t i = 0; i < 2; ++i) {
        // Without this an emitter with no particles would pass the loop below unchecked.
        ASSERT_GT(bursts[i]->particleCount(), 0);
        for (const auto& p : bursts[i]->particles()) {
            EXPECT_DOUBLE_EQ(p.colorStart.r, want[i].r);
            EXPECT_DOUBLE_EQ(p.colorStart.g, want[i].g);
            EXPECT_DOUBLE_EQ(p.colorStart.b, want[i].b);
        }
    }
    // The table keeps the colour of the latest burst, here piece 4 with red 0.84 and blue 0, not
    // that of piece 2.
    const ParticleParams* table = f.fx.params("piece-destroy");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->get("startColorRed"), 0.84);
    EXPECT_EQ(table->get("startColorBlue"), 0);
}

// For the piece burst the steps add up to 20 + 1440 = 1460 ms, when it must still be there, and
// then 1500 ms, when it must be gone. The others do the same around 2500 ms.
TEST(EffectGenerator, PlacedEffectsStartAtOnceAndGoAfterTheirTime) {
    struct Case {
        const char* what;
        std::function<void(EffectGenerator&, const GroupPtr&)> make;
        // How many emitters one call places; the ice effect is made of two.
        size_t emitters;
        double removeMs;
    };
    const Case cases[] = {
        {"piece", [](auto& fx, auto& g) { fx.createPieceDestroyEffect(1, 2, g, 1); }, 1, 1500},
        {"bomb", [](auto& fx, auto& g) { fx.createBombDestroyEffect(1, 2, g); }, 1, 2500},
        {"cross", [](auto& fx, auto& g) { fx.createProjectileBurstEffect(1, 2, g); }, 1, 2500},
        {"ice", [](auto& fx, auto& g) { fx.createFrozenPieceDestroyEffect(1, 2, g); }, 2, 2500},
        {"pumpkin", [](auto& fx, auto& g) { fx.createPumpkinFireBurstEffect(1, 2, g); }, 1, 2500},
        {"impact", [](auto& fx, auto& g) { fx.createFireballImpactEffect(1, 2, g); }, 1, 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.make(f.fx, f.layer);
        auto made = emittersIn(*f.layer);
        ASSERT_EQ(made.size(), c.emitters);
        for (const auto& e : made) {
            EXPECT_TRUE(e->isEmitting());
            EXPECT_NE(e->particleTexture(), nullptr);
        }
        f.t.advance(20);
        for (const auto& e : made) EXPECT_GT(e->particleCount(), 0);
        f.t.advance(c.removeMs - 60);  // frames are 1000/60 ms: the last one before removal
        EXPECT_EQ(f.layer->numChildren(), static_cast<int>(c.emitters));
        f.t.advance(40);
        EXPECT_EQ(f.layer->numChildren(), 0);
        // The emitters are still held by made, which is why they can be asked after leaving the
        // layer.
        for (const auto& e : made) EXPECT_TRUE(e->isRemoved());
    }
}

// The unpaused time is 200 ms before the pause plus 2270 ms after it, 2470 in all, when the burst
// must remain. Another 40 ms makes 2510 and it must be gone. The 6100 ms of pause count for
// nothing.
TEST(EffectGenerator, PauseKeepsABombBurstUntilResumeAndRemovesItAfter2500UnpausedMs) {
    Fixture f;
    f.fx.createBombDestroyEffect(0, 0, f.layer);
    // at() throws when no burst was placed, which fails the test instead of reading past the end.
    auto bomb = emittersIn(*f.layer).at(0);
    f.t.advance(200);
    const double someX = bomb->particles().at(0).x;
    // pauseGame
    f.t.engine->transitions().pauseAll();
    // Transitions and game timers are paused separately, so both need the call here and its
    // counterpart on resuming. Particles follow neither of them.
    f.game.kivtimer->pauseAll();
    f.t.advance(100);
    // The particles go on during the pause...
    EXPECT_NE(bomb->particles().at(0).x, someX);
    EXPECT_GT(bomb->particleCount(), 0);
    f.t.advance(6000);
    // ...but the burst stays, however long the pause.
    EXPECT_EQ(f.layer->numChildren(), 1);
    EXPECT_FALSE(bomb->isRemoved());
    // resumeGame
    f.t.engine->transitions().resumeAll();
    f.game.kivtimer->resumeAll();
    f.t.advance(2500 - 200 - 30);  // 200 ms ran before the pause
    EXPECT_EQ(f.layer->numChildren(), 1);
    f.t.advance(40);
    EXPECT_EQ(f.layer->numChildren(), 0);
}

// Checks the caller's side of the bargain in full: insert, start, stop, wait for the particles to
// die, then ask for removal.
TEST(EffectGenerator, ReturnedEmittersAreNeitherPlacedNorStarted) {
    Fixture f;
    struct Case {
        std::shared_ptr<ParticleEmitter> emitter;
        const char* effect;
        const char* texture;
    };
    const Case cases[] = {
        {f.fx.createProjectileEffect(), "projectile", "projectile.png"},
        {f.fx.createPumpkinFireEffect(), "pumpkin-fire", "pumpkin-fire.png"},
        {f.fx.createMenuGhostEffect(), "menu-ghost", "menu-ghost.png"},
        {f.fx.createFireballEffect(), "fireball", "fireball.png"},
        {f.fx.createRainEffect(), "rain", "rain.png"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.emitter, nullptr) << c.effect;
        EXPECT_EQ(c.emitter->parent(), nullptr) << c.effect;
        EXPECT_FALSE(c.emitter->isEmitting()) << c.effect;
        // The texture name comes from the loaded description, so this also shows that each effect
        // got its own parameters.
        EXPECT_EQ(c.emitter->params().textureFileName, c.texture);
        EXPECT_EQ(c.emitter->name, c.effect);
        EXPECT_NE(c.emitter->particleTexture(), nullptr) << c.effect;
    }
    // Endless once started; stopped, its particles die out.
    auto fire = cases[1].emitter;
    f.layer->insert(fire);
    fire->start();
    f.t.advance(3000);
    EXPECT_TRUE(fire->isEmitting());
    EXPECT_GT(fire->particleCount(), 20);
    fire->stop();
    f.t.advance(1500);
    EXPECT_EQ(fire->particleCount(), 0);
    EXPECT_EQ(f.layer->numChildren(), 1);  // removal is the caller's
    // Removal is delayed by the given 2000 ms; the extra 20 ms cover the frame in which it
    // happens.
    f.fx.removeParticleEmitter(fire, 2000);
    f.t.advance(2020);
    EXPECT_TRUE(fire->isRemoved());
}

TEST(EffectGenerator, RainSpreadsOverTheWholeVisibleWidthOfAnyScreen) {
    // A tall phone and a wide tablet: the visible part of the content area differs.
    const ContentArea screens[] = {
        {400, 712, 720, 1280}, {400, 712, 1536, 2048}, {320, 570, 1080, 2400}};
    for (const auto& screen : screens) {
        testing::TestGame t(1, {}, screen);
        EffectGenerator& fx = *t.game->effectGenerator;
        fx.init();
        const double w = screen.viewableContentWidth();
        SCOPED_TRACE(w);
        auto rain = fx.createRainEffect();
        // The spread is taken from the screen at run time, so it must equal the visible width for
        // each of the sizes above.
        EXPECT_EQ(fx.params("rain")->get("sourcePositionVariancex"), w);
        auto layer = t.engine->newGroup(t.engine->stage().root().get());
        layer->insert(rain);
        rain->y = -screen.viewableContentHeight() / 2;
        rain->start();
        // Three seconds let enough drops build up for empty tenths to mean a real gap.
        t.advance(3000);
        ASSERT_GT(rain->particleCount(), 100);
        // Every tenth of the width has drops in it.
        std::vector<int> bins(10, 0);
        for (const auto& p : rain->particles()) {
            // Maps the visible width to 0 up to 1, with x = 0 giving 0.5 and so bin 5. Drops
            // outside it are skipped, since they would index beyond the ten bins.
            const double u = (p.x + w / 2) / w;
            if (u >= 0 && u < 1) ++bins[static_cast<size_t>(u * 10)];
        }
        for (int n : bins) EXPECT_GT(n, 0);
    }
}

TEST(EffectGenerator, SpecialPieceSparkleTurnsInAndOutInHalfASecond) {
    Fixture f;
    f.fx.createSpecialPieceAppearEffect(12, -8, f.layer);
    ASSERT_EQ(f.layer->numChildren(), 1);
    // The sparkle is a plain image, not an emitter, so it has to be cast to the image type.
    auto sparkle = std::dynamic_pointer_cast<ImageObject>(f.layer->children()[0]);
    ASSERT_NE(sparkle, nullptr);
    ASSERT_NE(sparkle->texture(), nullptr);
    EXPECT_EQ(sparkle->width(), 32);
    EXPECT_EQ(sparkle->height(), 32);
    EXPECT_EQ(sparkle->x, 12);
    EXPECT_EQ(sparkle->y, -8);
    EXPECT_EQ(sparkle->alpha, 0);
    f.t.advance(100);
    EXPECT_NEAR(sparkle->alpha, 0.4, 1e-9);
    EXPECT_NEAR(sparkle->rotation, 36, 1e-9);
    f.t.advance(150);
    EXPECT_NEAR(sparkle->alpha, 1, 1e-9);
    EXPECT_NEAR(sparkle->rotation, 90, 1e-9);
    f.t.advance(100);
    // The tolerance is wider in the second half because it may begin a frame late: 16.7 ms are
    // about 0.067 of alpha and 6 degrees.
    EXPECT_NEAR(sparkle->alpha, 0.6, 0.07);
    EXPECT_NEAR(sparkle->rotation, 126, 7);
    f.t.advance(170);
    EXPECT_TRUE(sparkle->isRemoved());
    EXPECT_EQ(f.layer->numChildren(), 0);
}

// A missing or unreadable description must not stop the game: init() logs it, bursts leave nothing
// in the layer, and a requested emitter is still returned, only without particles.
TEST(EffectGenerator, WithoutItsDescriptionAnEffectShowsNothingAndSaysSo) {
    // An asset folder whose piece burst is broken and whose other descriptions are missing.
    const auto root = std::filesystem::temp_directory_path() / "grimtrail-fx-test";
    const auto folder = root / "images/effects/particles";
    std::filesystem::create_directories(folder);
    // The text breaks off inside an attribute, so parsing fails. The temporary stream closes at
    // the end of this statement, which puts the file on disk before init() reads it.
    std::ofstream(folder / "piece-destroy.pex") << "<particleEmitterConfig><texture name=";
    Log log(false);
    EngineConfig cfg;
    cfg.assetRoot = root.string();
    // The engine is built by hand here because it needs its own asset root.
    Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(), cfg, log);
    Game game(engine, {});
    game.effectGenerator->init();
    EXPECT_TRUE(log.contains("ERROR: particle description " +
                             (folder / "piece-destroy.pex").string() + ": not XML"));
    EXPECT_TRUE(log.contains("rain.pex: cannot be read"));
    auto layer = engine.newGroup(engine.stage().root().get());
    game.effectGenerator->createPieceDestroyEffect(0, 0, layer, 3);
    game.effectGenerator->createBombDestroyEffect(0, 0, layer);
    auto rain = game.effectGenerator->createRainEffect();
    // Callers get an object even without a description, so they can insert and start it without a
    // check.
    ASSERT_NE(rain, nullptr);
    layer->insert(rain);
    rain->start();
    engine.advance(3000);
    EXPECT_EQ(rain->particleCount(), 0);
    EXPECT_EQ(layer->numChildren(), 1);  // the rain the caller placed; no bursts linger
    EXPECT_TRUE(log.contains("effectGenerator: no particle description loaded for rain"));
    std::filesystem::remove_all(root);
}

// Two games with the same seed must draw the same number although one of them has run five bursts.
// Had the particles used the game's generator, its sequence would have moved on and the draws
// would differ.
TEST(EffectGenerator, EffectsLeaveTheGameGeneratorAlone) {
    testing::TestGame a(5), b(5);
    a.game->effectGenerator->init();
    auto layer = a.engine->newGroup(a.engine->stage().root().get());
    for (int i = 0; i < 5; ++i) a.game->effectGenerator->createBombDestroyEffect(0, 0, layer);
    a.advance(500);
    EXPECT_EQ(a.game->random.uniform(1, 1000000), b.game->random.uniform(1, 1000000));
}

}  // namespace
}  // namespace grimtrail
