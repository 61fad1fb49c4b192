// The engine's picture cache: what is shown stays, what nothing shows is kept up to a budget and
// then freed, the one let go first going first, and a freed picture loads again when asked for.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/game.h"
#include "platform/engine.h"
#include "screens/splash.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

// Counts the files read and the times memory was handed back.
struct CountingBackend : NullBackend {
    std::map<std::string, int>* loads;
    int* releases;
    CountingBackend(std::map<std::string, int>* l, int* r) : loads(l), releases(r) {}
    std::shared_ptr<Texture> loadTexture(const std::string& path) override {
        ++(*loads)[std::filesystem::path(path).filename().string()];
        return NullBackend::loadTexture(path);
    }
    void releaseMemory() override { ++*releases; }
};

struct Cache {
    Log log{false};
    std::map<std::string, int> loads;
    int releases = 0;
    std::unique_ptr<Engine> engine;
    Cache() {
        EngineConfig cfg;
        cfg.assetRoot = GRIMTRAIL_TEST_ASSETS;
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(),
                                          std::make_unique<CountingBackend>(&loads, &releases), cfg,
                                          log);
    }
    int64_t bytes(const std::string& path) {
        auto t = engine->texture(path);
        return int64_t(t->pixelWidth()) * t->pixelHeight() * 4;
    }
};

// Each 256 x 128 at the base set: 128 KiB apiece.
constexpr const char* kLock = "images/effects/destroy-lock.png";
constexpr const char* kUnfreeze = "images/effects/freeze-effect-end.png";
constexpr const char* kCollect = "images/effects/piece-collect-animation.png";

TEST(TextureCache, KeepsWhatIsShownAndFreesTheOldestIdlePicturesPastTheBudget) {
    Cache c;
    const int64_t lock = c.bytes(kLock), unfreeze = c.bytes(kUnfreeze);
    ASSERT_GT(lock, 0);
    // Room for the two idle pictures, not for a third.
    c.engine->setIdleTextureBudget(lock + unfreeze);
    auto shown = c.engine->texture(kCollect);
    c.engine->runFrame(false);
    c.engine->texture(kLock);  // let go first
    c.engine->runFrame(false);
    c.engine->texture(kUnfreeze);
    c.engine->runFrame(false);
    EXPECT_EQ(c.engine->textureCacheUse().pictures, 3u);
    EXPECT_EQ(c.engine->textureCacheUse().idleBytes, lock + unfreeze);
    EXPECT_EQ(c.releases, 0);

    // Nothing shows the shown one any more: it is the newest idle picture, and the one let go
    // first makes room for it.
    shown.reset();
    c.engine->runFrame(false);
    EXPECT_EQ(c.engine->textureCacheUse().pictures, 2u);
    EXPECT_EQ(c.releases, 1);
    c.engine->texture(kUnfreeze);
    c.engine->texture(kCollect);
    EXPECT_EQ(c.loads["freeze-effect-end.png"], 1);
    EXPECT_EQ(c.loads["piece-collect-animation.png"], 1);
    // The freed one is read again when it is asked for, whole.
    auto again = c.engine->texture(kLock);
    ASSERT_TRUE(again);
    EXPECT_EQ(int64_t(again->pixelWidth()) * again->pixelHeight() * 4, lock);
    EXPECT_EQ(c.loads["destroy-lock.png"], 2);

    // With no budget at all, a picture in use still stays.
    c.engine->setIdleTextureBudget(0);
    c.engine->runFrame(false);
    EXPECT_EQ(c.engine->textureCacheUse().pictures, 1u);
    EXPECT_EQ(c.engine->texture(kLock), again);
    EXPECT_EQ(c.loads["destroy-lock.png"], 2);
}

TEST(TextureCache, ALargePictureNothingShowsGoesAfterAWhileWhateverTheBudget) {
    Cache c;
    // 576 x 576 at the base set: more than a third of the 720 x 1280 screen's bytes.
    constexpr const char* kDialog = "images/dialog/dialog-assets.png";
    ASSERT_GT(c.bytes(kDialog) * 3, int64_t(720) * 1280 * 4);
    c.engine->setIdleTextureBudget(int64_t(1) << 40);
    auto shown = c.engine->texture(kDialog);
    c.engine->texture(kLock);
    c.engine->advance(1000.0 * Engine::kLargeIdleFrames / 60 + 1000);
    // Shown all along: it stays, as does the small sheet however long it idles.
    EXPECT_EQ(c.engine->textureCacheUse().pictures, 2u);
    shown.reset();
    c.engine->advance(1000.0 * (Engine::kLargeIdleFrames - 2) / 60);
    EXPECT_EQ(c.engine->textureCacheUse().pictures, 2u);
    c.engine->advance(100);
    EXPECT_EQ(c.engine->textureCacheUse().pictures, 1u);
    EXPECT_GE(c.releases, 1);
    // Asked for again, it is read again, whole; the small one never was.
    auto again = c.engine->texture(kDialog);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixelWidth(), 576);
    EXPECT_EQ(c.loads["dialog-assets.png"], 2);
    c.engine->texture(kLock);
    EXPECT_EQ(c.loads["destroy-lock.png"], 1);
}

TEST(TextureCache, AForgottenPictureStaysWithItsHoldersAndLoadsAnewAfterwards) {
    Cache c;
    auto held = c.engine->texture(kLock);
    c.engine->forgetTexture(kLock);
    c.engine->runFrame(false);
    EXPECT_EQ(held->pixelWidth(), 256);
    auto fresh = c.engine->texture(kLock);
    EXPECT_NE(fresh, held);
    EXPECT_EQ(c.loads["destroy-lock.png"], 2);
    // A missing picture is still refused once, with its log line, and asked for no more.
    EXPECT_FALSE(c.engine->texture("images/effects/no-such-picture.png"));
    EXPECT_FALSE(c.engine->texture("images/effects/no-such-picture.png"));
    EXPECT_EQ(c.loads["no-such-picture.png"], 1);
}

TEST(TextureCache, TheSplashPictureGoesWithTheSplash) {
    Cache c;
    testing::TempDir documents;
    GameOptions o;
    o.documentsDir = documents.path;
    auto game = std::make_unique<Game>(*c.engine, o);
    Stage& stage = c.engine->stage();
    stage.registerScene(SplashScene::kName,
                        [&g = *game] { return std::make_unique<SplashScene>(g); });
    stage.gotoScene(SplashScene::kName);
    c.engine->advance(100);
    ASSERT_EQ(c.loads["game-splash.jpg"], 1);
    ASSERT_EQ(c.engine->textureCacheUse().pictures, 1u);
    stage.removeScene(SplashScene::kName);
    c.engine->advance(100);
    EXPECT_EQ(c.engine->textureCacheUse().pictures, 0u);
    game.reset();
}

}  // namespace
}  // namespace grimtrail
