// The idle hint in a launched game played through touches: after ten seconds in play without a
// touch one real path pulses, again every few seconds, and goes with the next touch; never in the
// tutorial or under the pause dialog; and switched off, nothing of it exists, while a seeded
// game plays the same either way.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/settings.h"
#include "platform/display.h"
#include "presentation/idle-hint.h"
#include "rules/feel-settings.h"
#include "rules/score-manager.h"
#include "screens/tutorial.h"
#include "support/files.h"
#include "support/flow-game.h"

namespace grimtrail::testing {
namespace {

void seasoned(Game& game) {
    game.state.isShowGameplayTut = false;
    game.state.showedTutorial = true;
    for (const char* mode : {"0", "1", "2", "3"}) game.state.helpShownByMode()[mode] = true;
}

std::vector<const CircleObject*> glows(FlowGame& g) {
    std::vector<const CircleObject*> out;
    for (const auto& child : g.scene()->effectsGroup->children())
        if (child->name == IdleHint::GLOW_NAME)
            out.push_back(dynamic_cast<const CircleObject*>(child.get()));
    return out;
}

bool pulsing(FlowGame& g) {
    return g.scene()->idleHint() && g.scene()->idleHint()->isShowing();
}

Cell cellOf(const MoveCell& c) {
    return {c.row, c.col};
}

TEST(IdleHint, AfterTenSecondsUntouchedOneRealPathPulsesUntilTheNextTouch) {
    TempDir documents;
    FlowGame g(documents.path, LevelManager::GAME_MODE_ARCADE, false, seasoned);
    ASSERT_TRUE(g.runUntil([&] { return g.playing(); }, 10000));
    EXPECT_FALSE(g.runUntil([&] { return !glows(g).empty(); }, IdleHint::IDLE_HINT_AFTER_MS - 100));
    ASSERT_TRUE(g.runUntil([&] { return pulsing(g); }, 500));

    // The glows lie on the path the move test finds, in the order a finger draws it.
    const std::vector<MoveCell> move = g.board().findAvailableMove();
    ASSERT_EQ(move.size(), 3u);
    const auto shown = glows(g);
    ASSERT_EQ(shown.size(), move.size());
    for (size_t i = 0; i < move.size(); ++i) {
        const Point* at = g.game->swipeUtils->getPiecePos(move[i].row, move[i].col);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(shown[i]->x, at->x);
        EXPECT_EQ(shown[i]->y, at->y);
    }
    // It fades out and comes back within a repeat.
    ASSERT_TRUE(g.runUntil([&] { return !pulsing(g); }, IdleHint::IDLE_HINT_REPEAT_MS));
    ASSERT_TRUE(g.runUntil([&] { return pulsing(g); }, IdleHint::IDLE_HINT_REPEAT_MS));

    // The first touch takes it away, and the hinted path is one: swiped, it pays its pieces.
    const int score = g.game->session->scoreManager.getScore();
    g.touch(TouchPhase::began, g.cellPoint(cellOf(move[0])));
    g.frames(1);
    EXPECT_TRUE(glows(g).empty());
    for (size_t i = 1; i < move.size(); ++i) {
        g.frames(1);
        g.touch(TouchPhase::moved, g.cellPoint(cellOf(move[i])));
    }
    g.frames(2);
    g.releaseAt(cellOf(move.back()));
    EXPECT_EQ(g.game->session->scoreManager.getScore(), score + 30);

    // Under the pause dialog it never shows; once play goes on, it waits its ten seconds again.
    ASSERT_TRUE(g.runUntil([&] { return g.playing(); }, 5000));
    ASSERT_TRUE(g.press("pause-button"));
    EXPECT_FALSE(g.runUntil([&] { return !glows(g).empty(); }, 15000));
    ASSERT_TRUE(g.press("close-button"));
    ASSERT_TRUE(g.runUntil([&] { return g.playing(); }, 2000));
    const double resumed = g.now();
    ASSERT_TRUE(g.runUntil([&] { return pulsing(g); }, IdleHint::IDLE_HINT_AFTER_MS + 1000));
    EXPECT_GE(g.now() - resumed, IdleHint::IDLE_HINT_AFTER_MS - 100);
}

TEST(IdleHint, NeverShowsDuringTheTutorial) {
    TempDir documents;
    FlowGame g(documents.path, LevelManager::GAME_MODE_TIME_ATTACK, false);
    const Tutorial& tutorial = *g.game->tutorial;
    ASSERT_TRUE(
        g.runUntil([&] { return tutorial.step == 1 && g.board().isBoardReady(true); }, 8000));
    ASSERT_NE(g.scene()->idleHint(), nullptr);
    EXPECT_FALSE(g.runUntil([&] { return !glows(g).empty(); }, 20000));
}

// Switched off the hint does not exist; on or off, an untouched seeded game goes the same way
// and leaves the game's random generator where it was.
TEST(IdleHint, SwitchedOffNothingOfItExistsAndEitherWayTheGameIsTheSame) {
    struct Outcome {
        int64_t frames;
        int remaining;
        std::array<int64_t, 4> nextDraws;
    };
    std::vector<Outcome> outcomes;
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        TempDir documents;
        FlowGame g(documents.path, LevelManager::GAME_MODE_SCORE_PANIC, false, [&](Game& game) {
            seasoned(game);
            game.settings->feel.idleHint = on;
        });
        ASSERT_TRUE(g.runUntil([&] { return g.playing(); }, 10000));
        EXPECT_EQ(g.scene()->idleHint() != nullptr, on);
        bool shown = false;
        for (int frame = 0; frame < 1500; ++frame) {
            g.frames(1);
            shown = shown || !glows(g).empty();
        }
        EXPECT_EQ(shown, on);
        Outcome o{g.engine->frameCount(), g.timer().getRemainingTime(), {}};
        for (auto& d : o.nextDraws) d = g.game->random.uniform(1, 1000000000);
        outcomes.push_back(o);
    }
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].frames, outcomes[1].frames);
    EXPECT_EQ(outcomes[0].remaining, outcomes[1].remaining);
    EXPECT_EQ(outcomes[0].nextDraws, outcomes[1].nextDraws);
}

}  // namespace
}  // namespace grimtrail::testing
