#include <gtest/gtest.h>

#include "demos/effects-demo.h"
#include "platform/particles.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

int emitterCount(const GroupObject& g, int* particles = nullptr) {
    int n = 0;
    for (const auto& c : g.children()) {
        if (auto e = std::dynamic_pointer_cast<ParticleEmitter>(c)) {
            ++n;
            if (particles) *particles += e->particleCount();
        }
    }
    return n;
}

TEST(EffectsDemo, RunsEveryEffectInTurnAndAgainInTheNextPass) {
    testing::TestGame t;
    auto& stage = t.engine->stage();
    EffectsDemoScene* scene = nullptr;
    stage.registerScene(EffectsDemoScene::kName, [&] {
        auto s = std::make_unique<EffectsDemoScene>(*t.game);
        scene = s.get();
        return s;
    });
    ASSERT_TRUE(stage.gotoScene(EffectsDemoScene::kName));
    ASSERT_NE(scene, nullptr);

    t.advance(1500);
    int rainDrops = 0, fire = 0, burst = 0;
    EXPECT_EQ(emitterCount(*scene->backgroundGroup, &rainDrops), 2);  // rain and ghosts
    EXPECT_EQ(emitterCount(*scene->boardGroup, &fire), 2);            // the pumpkin fires
    EXPECT_EQ(emitterCount(*scene->effectsGroup, &burst), 6);         // five pieces, a bomb
    EXPECT_GT(rainDrops, 100);
    EXPECT_GT(fire, 40);
    EXPECT_GT(burst, 30);

    // The timeline goes round: the second pass blows up its pieces again.
    t.advance(EffectsDemoScene::kPassMs);
    EXPECT_EQ(emitterCount(*scene->effectsGroup), 6);
    EXPECT_EQ(emitterCount(*scene->backgroundGroup), 2);  // the running ones are made once
    EXPECT_FALSE(t.log.contains("ERROR"));
}

}  // namespace
}  // namespace grimtrail
