// Rain and thunder: the percentage draws at their thresholds and the lightning band's timing on
// the virtual clock.
#include <gtest/gtest.h>

#include "kiv/timer.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "presentation/backgrounds.h"
#include "presentation/swipe-audio.h"
#include "support/draws.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

// Rain is tested as a one-way change: a low draw can turn it on, but no row expects a draw to turn
// it off.
struct RainCase {
    bool rainingBefore;
    int draw;
    bool rainingAfter;
};

// A draw of 60 or less starts rain on a dry layer, so 1 and 60 do and 61 does not. When it is
// raining already, even 61 and 100 leave it on.
TEST(Rain, LevelStartDrawTurnsRainOnAtSixtyAndOtherwiseLeavesIt) {
    const RainCase cases[] = {
        {false, 60, true}, {false, 61, false}, {false, 1, true},
        {true, 61, true},  {true, 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.draw) + (c.rainingBefore ? " raining" : " dry"));
        // Each row gets its own game, so neither the rain nor the emitter of an earlier row can
        // carry over.
        testing::TestGame t;
        Game& game = *t.game;
        auto& bm = *game.backgroundManager;
        bm.init();
        if (c.rainingBefore) bm.enableRain(true);
        // The draw must be fixed before the check, which takes it from the range 1 to 100.
        testing::nextDrawIs(game, 1, 100, c.draw);
        bm.checkEnableRain();
        EXPECT_EQ(bm.isRaining, c.rainingAfter);
        // The emitter is made on first use: a layer that stays dry still holds null here.
        EXPECT_EQ(bm.rainEmitter != nullptr, c.rainingAfter);
    }
}

TEST(Rain, EmitterSitsAtTheTopEdgeOfTheLayerAndStopsAndStartsInPlace) {
    testing::TestGame t;
    Game& game = *t.game;
    auto& bm = *game.backgroundManager;
    bm.init();
    bm.enableRain(false);  // nothing to stop yet
    EXPECT_EQ(bm.rainEmitter, nullptr);
    EXPECT_FALSE(bm.isRaining);

    bm.enableRain(true);
    ASSERT_NE(bm.rainEmitter, nullptr);
    EXPECT_EQ(bm.rainEmitter->parent(), bm.group.get());
    EXPECT_EQ(bm.rainEmitter->x, 0);
    // With the layer's origin in the middle and y running down, minus half the viewable height is
    // the top edge.
    EXPECT_EQ(bm.rainEmitter->y, -t.engine->content().viewableContentHeight() / 2);
    EXPECT_TRUE(bm.rainEmitter->isEmitting());

    // The pointer is kept across the stop, to compare it with the manager's own after the restart.
    const auto emitter = bm.rainEmitter;
    bm.enableRain(false);
    EXPECT_FALSE(bm.isRaining);
    EXPECT_FALSE(emitter->isEmitting());
    bm.enableRain(true);
    EXPECT_EQ(bm.rainEmitter, emitter);  // the same emitter again, not a second one
    EXPECT_TRUE(bm.isRaining);
    EXPECT_TRUE(emitter->isEmitting());
}

struct ThunderCase {
    bool raining;
    int draw;
    bool thunder;
};

// High draws win here, the reverse of the rain draw: a draw of 1 in the rain gives no thunder.
// Rain lowers the threshold from 90 to 60, so the rows test 59 against 60 and 89 against 90.
TEST(Thunder, DrawStrikesAtSixtyInTheRainAndAtNinetyInTheDry) {
    const ThunderCase cases[] = {
        {false, 89, false}, {false, 90, true}, {false, 100, true},
        {true, 59, false},  {true, 60, true},  {true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.draw) + (c.raining ? " raining" : " dry"));
        testing::TestGame t;
        Game& game = *t.game;
        auto& bm = *game.backgroundManager;
        bm.init();
        if (c.raining) bm.enableRain(true);
        game.swipeAudio->init();
        auto& audio = dynamic_cast<NullAudio&>(game.engine.audio());
        // Sounds are counted from this point, so anything played during the setup is left out.
        const size_t before = audio.history().size();
        testing::nextDrawIs(game, 1, 100, c.draw);
        bm.flashBackground();
        EXPECT_EQ(bm.flashColor->isVisible, c.thunder);
        int strikes = 0;
        for (size_t i = before; i < audio.history().size(); ++i)
            strikes += audio.history()[i].path.find("thunder-strike") != std::string::npos;
        EXPECT_EQ(strikes, c.thunder ? 1 : 0);
    }
}

// Whether the band is lit at each of these times after a strike (ms), from `sinceStrike` (the
// time the strike is ago now) on; the steps fall on whole frames, so the samples sit between.
void expectFlashPattern(testing::TestGame& t, double sinceStrike) {
    auto& band = *t.game->backgroundManager->flashColor;
    // The band is lit from 0 to 100, 200 to 300 and 400 to 500 ms. The first six samples fall in
    // the middle of each step, and the last two show that it stays dark afterwards.
    const struct {
        double at;
        bool lit;
    } samples[] = {{50, true},  {150, false}, {250, true},   {350, false},
                   {450, true}, {550, false}, {1500, false}, {6000, false}};
    for (const auto& s : samples) {
        // Samples already in the past are skipped, as the clock only runs forward. Started at 150,
        // the first one tested is 250, reached by advancing 100.
        if (s.at <= sinceStrike) continue;
        SCOPED_TRACE(s.at);
        t.advance(s.at - sinceStrike);
        sinceStrike = s.at;
        EXPECT_EQ(band.isVisible, s.lit);
    }
}

TEST(Thunder, BandIsLitAtOnceThenOffOnOffOnOffAtHundredMsSteps) {
    testing::TestGame t;
    auto& bm = *t.game->backgroundManager;
    bm.init();
    // Striking a second into the clock shows that the pattern is timed from the strike and not
    // from time zero.
    t.advance(1000);
    bm.thunderStrike();
    EXPECT_TRUE(bm.flashColor->isVisible);
    expectFlashPattern(t, 0);
}

TEST(Thunder, PatternPausesWithTheGame) {
    testing::TestGame t;
    auto& bm = *t.game->backgroundManager;
    bm.init();
    bm.thunderStrike();
    // 150 ms falls in the first dark gap, with two more flashes still to come.
    t.advance(150);
    EXPECT_FALSE(bm.flashColor->isVisible);
    t.game->kivtimer->pauseAll();
    // This is far longer than the whole pattern. If the pause did not hold the steps, the flashes
    // due at 250 and 450 would be over before the resume.
    t.advance(5000);
    EXPECT_FALSE(bm.flashColor->isVisible);
    t.game->kivtimer->resumeAll();
    expectFlashPattern(t, 150);
}

TEST(Thunder, CheckRepeatsAtTheDrawnPeriodUntilStopped) {
    // Two periods show that the interval follows the draw. Both must exceed 6150 ms, or the
    // advance before the second check would be negative.
    for (const int period : {7000, 10000}) {
        SCOPED_TRACE(period);
        testing::TestGame t;
        Game& game = *t.game;
        auto& bm = *game.backgroundManager;
        bm.init();
        // The period is drawn inside startFlashBackground, so it has to be fixed first.
        testing::nextDrawIs(game, FLASH_PERIOD_MIN_MS, FLASH_PERIOD_MAX_MS, period);
        bm.startFlashBackground();
        EXPECT_TRUE(bm.isFlashRunning());
        EXPECT_TRUE(game.kivtimer->isRegistered(bm.flashTimer));

        testing::nextDrawIs(game, 1, 100, 100);  // the first check thunders
        // Stopping 50 ms short and then advancing 100 straddles the check and ends 50 ms after the
        // strike, which is the offset handed to expectFlashPattern.
        t.advance(period - 50);
        EXPECT_FALSE(bm.flashColor->isVisible);
        t.advance(100);
        EXPECT_TRUE(bm.flashColor->isVisible);
        expectFlashPattern(t, 50);  // ends 6000 ms after the strike

        // The check runs again one period after the first; the second draw also thunders.
        testing::nextDrawIs(game, 1, 100, 90);
        // The clock stands at period + 6000, and this takes it to 150 ms before the second check.
        // For 7000 that is 850 ms, from 13000 to 13850; the next 200 pass the check at 14000.
        t.advance(period - 6000 - 50 - 100);
        EXPECT_FALSE(bm.flashColor->isVisible);
        t.advance(200);
        EXPECT_TRUE(bm.flashColor->isVisible);

        // Stopped in the middle of a flash: the band goes out and no check follows.
        bm.stopFlashBackground();
        EXPECT_FALSE(bm.isFlashRunning());
        EXPECT_FALSE(bm.flashColor->isVisible);
        // A draw that would thunder is left waiting, with no check to take it.
        testing::nextDrawIs(game, 1, 100, 100);
        t.advance(3 * period);
        EXPECT_FALSE(bm.flashColor->isVisible);
    }
}

TEST(Thunder, StartingTwiceKeepsOneCheck) {
    testing::TestGame t;
    Game& game = *t.game;
    auto& bm = *game.backgroundManager;
    bm.init();
    // The size is taken after init, so timers registered by then do not matter. A second start
    // that registered again would give before + 2, and the single stop would leave one behind.
    const int before = game.kivtimer->registrySize();
    bm.startFlashBackground();
    bm.startFlashBackground();
    EXPECT_EQ(game.kivtimer->registrySize(), before + 1);
    bm.stopFlashBackground();
    EXPECT_EQ(game.kivtimer->registrySize(), before);
}

}  // namespace
}  // namespace grimtrail
