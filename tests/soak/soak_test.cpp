// The bot plays each mode for hours of game time, headless and without drawing, starting every
// round from the menu as a player does and going back to it through the pause dialog, through
// game overs and retries. After every frame the board keeps its rules, the score only grows
// within a game and no counter goes below zero; each return to the menu leaves the engine holding
// exactly what it held before the game; and the heap stays flat from round to round.
//   GRIMTRAIL_SOAK_MINUTES  game minutes per mode (default 120)
//   GRIMTRAIL_SOAK_ROUNDS   menu-to-game-and-back rounds they are split into (default 4)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "demos/game-bot.h"
#include "game/run-report.h"
#include "soak/soak-support.h"

namespace grimtrail::testing {
namespace {

constexpr double kMinuteMs = 60000;
// The heap at the menu may differ by what caches fill over the first games (textures and fonts
// are loaded once); past the first round it must not grow by more than this.
constexpr int64_t kHeapMarginBytes = 2 << 20;
constexpr double kMB = 1024.0 * 1024.0;

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, TheBotPlaysForHoursAndEachReturnToTheMenuLeavesNothingBehind) {
    const int mode = GetParam();
    const double minutes = static_cast<double>(envNumber("GRIMTRAIL_SOAK_MINUTES", 120));
    const int rounds = static_cast<int>(std::max(2LL, envNumber("GRIMTRAIL_SOAK_ROUNDS", 4)));
    const double roundMs = minutes * kMinuteMs / rounds;
    const auto wallStart = std::chrono::steady_clock::now();

    TempDir documents;
    FlowGame g(documents.path, -1, false, {}, false, 40 + static_cast<uint64_t>(mode));
    Game& game = *g.game;
    RunWatch watch(game);
    GameBot bot(game, 1000 + static_cast<uint64_t>(mode));
    ASSERT_TRUE(g.runUntil([&] { return onMenu(g); }, 6000));

    double playedMs = 0;
    int64_t frames = 0;
    int64_t heapAfterWarmUp = 0, heapLast = 0;
    int64_t rssFirst = residentBytes(), rssMax = rssFirst, rssLast = rssFirst;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The menu's ghost and its fades settle within a few seconds.
        g.frames(300);
        const Census before = Census::of(game);
        ASSERT_TRUE(startFromMenu(g, mode, round % 2 == 0)) << "the game scene did not come";

        bot.start();
        const double start = g.now();
        bool wasOver = false;
        int lastScore = game.session->scoreManager.score;
        int brokenScores = 0;
        std::vector<std::string> negatives;
        while (g.now() - start < roundMs) {
            g.frames(1);
            ++frames;
            const bool over = game.session->gameOver;
            if (over || wasOver) {
                // The game has ended; Retry starts a new one from the last save, with its score.
                lastScore = game.session->scoreManager.score;
            }
            wasOver = over;
            if (game.session->scoreManager.score < lastScore && ++brokenScores <= 5) {
                ADD_FAILURE() << "the score went from " << lastScore << " down to "
                              << game.session->scoreManager.score << " at " << g.now() << " ms";
            }
            lastScore = game.session->scoreManager.score;
            if (negatives.empty()) {
                negatives = negativeCounters(game);
                EXPECT_TRUE(negatives.empty())
                    << ::testing::PrintToString(negatives) << " at " << g.now() << " ms";
            }
            if (frames % 3600 == 0) {
                rssLast = residentBytes();
                rssMax = std::max(rssMax, rssLast);
            }
        }
        playedMs += g.now() - start;
        // The bot lets go of the board before the player heads for the menu.
        ASSERT_TRUE(g.runUntil([&] { return !bot.busy(); }, 5000));
        bot.stop();
        ASSERT_TRUE(leaveToMenu(g)) << "scene " << g.engine->stage().currentSceneName();
        g.frames(300);
        g.releaseAnnouncements();
        EXPECT_EQ(Census::of(game), before)
            << "before the game: " << before.str() << "\nafter it: " << Census::of(game).str();

        heapLast = heapBytes();
        if (round == 0) heapAfterWarmUp = heapLast;
        EXPECT_LT(heapLast - heapAfterWarmUp, kHeapMarginBytes)
            << "the heap at the menu grew from " << heapAfterWarmUp / kMB << " MB to "
            << heapLast / kMB << " MB";
    }
    EXPECT_EQ(watch.invariantViolations(), 0);
    EXPECT_LT(bot.longestWaitMs, GameBot::kStuckMs) << "the bot found nothing to do for long";
    EXPECT_GT(bot.pathsTaken, 0);

    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf(
        "soak mode %d: %.2f game hours in %d rounds, %d games (%d game overs), level %d reached, "
        "%d paths taken, %d special pieces, %lld board rule breaks; heap at the menu %.1f -> "
        "%.1f MB, resident %.1f -> %.1f MB (max %.1f); %.1f s wall\n",
        mode, playedMs / 3600000.0, rounds, rounds + bot.retries, bot.gameOvers, bot.levelReached,
        bot.pathsTaken, bot.specials, watch.invariantViolations(), heapAfterWarmUp / kMB,
        heapLast / kMB, rssFirst / kMB, rssLast / kMB, rssMax / kMB, wall);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, Soak, ::testing::Values(0, 1, 2, 3));

}  // namespace
}  // namespace grimtrail::testing
