/*
 * Checks the choice of music against the recorded audio calls. A forced draw fixes where the
 * rotation begins, start moves the track number on and plays, and the calls kept by swipeAudio
 * show what was asked for. Each test builds its own TestGame, so no track number carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draws.h"
#include "presentation/backgrounds.h"
#include "presentation/swipe-audio.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

TEST(MusicManager, RotatesFromTheDrawnTrackAndWraps) {
    testing::TestGame t;
    Game& game = *t.game;
    // The draw over 0 to 3 is fixed at 3. start steps before it plays, so the first game track is
    // 4 and the next step wraps to 1.
    testing::nextDrawIs(game, 0, 3, 3);
    game.musicManager->init();
    EXPECT_EQ(game.musicManager->trackNumber, 3);

    game.swipeAudio->clearCalls();
    game.musicManager->start("game");
    EXPECT_EQ(game.musicManager->trackNumber, 4);
    game.musicManager->start("game");
    EXPECT_EQ(game.musicManager->trackNumber, 1);
    // Menu music leaves the rotation where it was, so the next game scene goes from 1 to 2.
    game.musicManager->start("menu");
    EXPECT_EQ(game.musicManager->trackNumber, 1);
    game.musicManager->start("game");
    EXPECT_EQ(game.musicManager->trackNumber, 2);
    game.musicManager->stop();

    // Every track loops endlessly and fades in over 3 s.
    EXPECT_EQ(game.swipeAudio->calls(),
              (std::vector<std::string>{
                  R"(playMusic({soundFile: "track4", loop: -1, fadeIn: 3000}))",
                  R"(playMusic({soundFile: "track1", loop: -1, fadeIn: 3000}))",
                  R"(playMusic({soundFile: "menu", loop: -1, fadeIn: 3000}))",
                  R"(playMusic({soundFile: "track2", loop: -1, fadeIn: 3000}))",
                  "stopMusic()",
              }));
}

TEST(MusicManager, InitDrawsTheTrackBeforeTheFirstAgainForEveryGameScene) {
    testing::TestGame t;
    Game& game = *t.game;
    testing::nextDrawIs(game, 0, 3, 0);
    game.musicManager->init();
    game.musicManager->start("game");
    EXPECT_EQ(game.musicManager->trackNumber, 1);
    // A second init replaces the running number 1 with 2, so track 3 follows instead of 2.
    testing::nextDrawIs(game, 0, 3, 2);
    game.musicManager->init();
    game.musicManager->start("game");
    EXPECT_EQ(game.musicManager->trackNumber, 3);
}

TEST(MusicManager, AnUnknownKindPlaysNothingAndSaysSo) {
    testing::TestGame t;
    Game& game = *t.game;
    game.swipeAudio->clearCalls();
    game.musicManager->start("credits");
    EXPECT_TRUE(game.swipeAudio->calls().empty());
    EXPECT_EQ(t.log.lines().back(), "ERROR: no music of the kind credits");
}

}  // namespace
}  // namespace grimtrail
