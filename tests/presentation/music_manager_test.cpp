/*
 * Drives the music manager of a test game on the silent audio backend and compares its track
 * number with what was really played. The tests force the random draw made by init(), then call
 * start() as scenes would. A "game" start moves the number on by one, wrapping from 4 to 1, and
 * plays that track, while a "menu" start leaves the number alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "presentation/backgrounds.h"
#include "presentation/swipe-audio.h"
#include "support/draws.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

TEST(MusicManager, RotatesFromTheDrawnTrackAndWraps) {
    testing::TestGame t;
    Game& game = *t.game;
    // The draw runs from 0 to 3. Forcing 3 makes the first game scene play track 4 and the second
    // wrap to track 1.
    testing::nextDrawIs(game, 0, 3, 3);
    game.musicManager->init();
    EXPECT_EQ(game.musicManager->trackNumber, 3);

    game.swipeAudio->init();
    auto& audio = dynamic_cast<NullAudio&>(game.engine.audio());
    game.musicManager->start("game");
    EXPECT_EQ(game.musicManager->trackNumber, 4);
    game.musicManager->start("game");
    EXPECT_EQ(game.musicManager->trackNumber, 1);
    // The menu lies outside the rotation: the number stays 1, so the next game scene goes on with
    // track 2.
    game.musicManager->start("menu");
    EXPECT_EQ(game.musicManager->trackNumber, 1);
    game.musicManager->start("game");
    EXPECT_EQ(game.musicManager->trackNumber, 2);
    game.musicManager->stop();

    // Every track loops endlessly and fades in over 3 s, on the music channel.
    std::vector<std::string> played;
    for (const auto& p : audio.history()) {
        EXPECT_EQ(p.channel, MUSIC_CHANNEL);
        EXPECT_EQ(p.loops, -1);
        EXPECT_EQ(p.fadeInMs, 3000);
        played.push_back(std::filesystem::path(p.path).filename().string());
    }
    EXPECT_EQ(played,
              (std::vector<std::string>{"track4.mp3", "track1.mp3", "menu.mp3", "track2.mp3"}));
    t.advance(2100);  // the stop's release
    EXPECT_FALSE(audio.isChannelPlaying(MUSIC_CHANNEL));
}

TEST(MusicManager, InitDrawsTheTrackBeforeTheFirstAgainForEveryGameScene) {
    testing::TestGame t;
    Game& game = *t.game;
    testing::nextDrawIs(game, 0, 3, 0);
    game.musicManager->init();
    game.musicManager->start("game");
    EXPECT_EQ(game.musicManager->trackNumber, 1);
    // A second init() replaces the running number: 1 becomes 2, and the next start plays 3.
    testing::nextDrawIs(game, 0, 3, 2);
    game.musicManager->init();
    game.musicManager->start("game");
    EXPECT_EQ(game.musicManager->trackNumber, 3);
}

TEST(MusicManager, AnUnknownKindPlaysNothingAndSaysSo) {
    testing::TestGame t;
    Game& game = *t.game;
    game.swipeAudio->init();
    game.musicManager->start("credits");
    EXPECT_TRUE(dynamic_cast<NullAudio&>(game.engine.audio()).history().empty());
    EXPECT_EQ(t.log.lines().back(), "ERROR: no music of the kind credits");
}

}  // namespace
}  // namespace grimtrail
