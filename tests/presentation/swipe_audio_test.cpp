// The sound rules on the silent backend: which sound plays on which channel, at which volume, and
// for how long, driven on the virtual clock.
#include <gtest/gtest.h>

#include <unistd.h>
#include "persistence/game-save.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/settings.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "platform/audio.h"
#include "platform/events.h"
#include "platform/later-assets.h"
#include "presentation/swipe-audio.h"
#include "support/tables-json.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

namespace fs = std::filesystem;

// Drops the directories, so expectations name only the file and hold wherever the assets lie.
std::string fileName(const std::string& path) {
    return fs::path(path).filename().string();
}

// A whole game on the silent backend, with shortcuts to its audio device and sound object. Both
// references point into the engine and game that the base owns, so they stay valid as long as the
// fixture does. The cast throws std::bad_cast if the engine was built with some other audio
// device.
struct SoundGame : testing::TestGame {
    NullAudio& audio;
    SwipeAudio& sound;

    explicit SoundGame(nlohmann::json config = {{"music", true}, {"sfx", true}},
                       DeviceConfig device = {})
        : testing::TestGame(1, device),
          audio(dynamic_cast<NullAudio&>(engine->audio())),
          sound(*game->swipeAudio) {
        // The switches are set here but init() is left to each test: init() takes its volumes and
        // its set of sounds from the config and settings it finds, so a test that changes a
        // setting has to do so before calling it.
        game->gameConfig = testing::configOf(config);
    }

    // The file names played so far, in order, from `from` on.
    std::vector<std::string> played(size_t from = 0) const {
        // The history only grows during a test, so passing the size noted before an action as
        // `from` yields just what that action played, and an empty list if it played nothing.
        std::vector<std::string> names;
        for (size_t i = from; i < audio.history().size(); ++i)
            names.push_back(fileName(audio.history()[i].path));
        return names;
    }
    // Needs at least one play in the history; back() on an empty one is undefined.
    const NullAudio::Played& last() const { return audio.history().back(); }
};

// Effects and music have separate formats: Android takes .ogg for both, the other two platforms
// here .wav for effects and .mp3 for music. The count of 17 together with the lookup of each id
// shows that nothing is missing and nothing extra is loaded.
TEST(SwipeAudioInit, ChoosesFormatsByPlatformReservesTwoChannelsAndLoadsEveryEffect) {
    struct Case {
        std::string platform;
        std::string audioFormat;
        std::string musicFormat;
    };
    for (const Case& c : {Case{"Android", ".ogg", ".ogg"}, Case{"Linux", ".wav", ".mp3"},
                          Case{"iPhone OS", ".wav", ".mp3"}}) {
        SCOPED_TRACE(c.platform);
        DeviceConfig device;
        device.platform = c.platform;
        SoundGame t({}, device);
        t.sound.init();
        EXPECT_EQ(t.sound.audioFormat, c.audioFormat);
        EXPECT_EQ(t.sound.musicFormat, c.musicFormat);
        EXPECT_EQ(t.audio.reservedChannels(), 2);
        ASSERT_EQ(t.sound.sfx.size(), 17u);
        for (const char* id : SFX_ALL) {
            ASSERT_TRUE(t.sound.sfx.count(id)) << id;
            EXPECT_EQ(fileName(t.sound.sfx[id]->path()), std::string(id) + c.audioFormat);
            EXPECT_GT(t.sound.sfx[id]->durationMs(), 0) << id;
        }
        // The three values are track, repeats and fade-in in milliseconds; -1 repeats without end.
        t.sound.playMusic({"track1", -1, 3000});
        EXPECT_EQ(
            t.audio.playingOn(MUSIC_CHANNEL),
            (fs::path(GRIMTRAIL_TEST_ASSETS) / "audio" / ("track1" + c.musicFormat)).string());
        // The text after << is evaluated only when the check fails, that is when there is at least
        // one line, so front() is not called on an empty log.
        EXPECT_TRUE(t.log.lines().empty()) << t.log.lines().front();
    }
}

TEST(SwipeAudioEffects, EachOperationPlaysItsSoundOnceOnAFreeUnreservedChannel) {
    using Op = void (SwipeAudio::*)();
    // Seventeen operations share sixteen files, since clearing a level and losing both play
    // game-over. The seventeenth loaded effect, piece-drop, is left out because it has a channel
    // of its own and would break the count of channels below. The Op type also picks the overload
    // of playSelectPieceSound that takes no path length.
    const std::vector<std::pair<Op, std::string>> table = {
        {&SwipeAudio::playButtonSound, "hit-button"},
        {&SwipeAudio::playSelectPieceSound, "select-piece"},
        {&SwipeAudio::playPieceDestroySound, "piece-destroy"},
        {&SwipeAudio::playMatch3BombExplodeSound, "bomb-explode"},
        {&SwipeAudio::playMatch3MultiDestroySound, "multi-destroy"},
        {&SwipeAudio::playMatch3CrossDestroySound, "cross-destroy"},
        {&SwipeAudio::playMatch3FreezingSound, "freeze-timer"},
        {&SwipeAudio::playMatch3FreezingDestroySound, "freezing-destroy"},
        {&SwipeAudio::playIceBrokenSound, "ice-broken"},
        {&SwipeAudio::playPieceUnlockSound, "piece-unlock"},
        {&SwipeAudio::playCollectDoneSound, "collect-done"},
        {&SwipeAudio::playLevelStartSound, "level-start"},
        {&SwipeAudio::playLevelClearSound, "game-over"},
        {&SwipeAudio::playGameOverSound, "game-over"},
        {&SwipeAudio::playCountdownSound, "countdown-timer-tick"},
        {&SwipeAudio::playThunderStrikeSound, "thunder-strike"},
        {&SwipeAudio::playFireBlastSound, "fire-blast"},
    };
    SoundGame t;
    t.sound.init();
    // Channels 1 and 2 are reserved for music and piece drops, so the first free one is 3. The
    // clock is not advanced in the loop, so the 17 plays take channels 3 to 19.
    int expectedChannel = 3;
    for (const auto& [op, name] : table) {
        SCOPED_TRACE(name);
        const size_t before = t.audio.history().size();
        (t.sound.*op)();
        ASSERT_EQ(t.played(before), std::vector<std::string>{name + ".wav"});
        // Everything played so far is still sounding, so each takes the next channel up.
        EXPECT_EQ(t.last().channel, expectedChannel++);
        EXPECT_EQ(t.last().loops, 0);
        EXPECT_EQ(t.last().volume, 1.0);
    }
    const size_t before = t.audio.history().size();
    // Running out of time has an operation but no sound: the call must leave the history as it
    // was.
    t.sound.playTimeUpSound();
    t.sound.playMusic({"no-such-track", -1, 0});  // unrelated failure must not play an effect
    EXPECT_EQ(t.audio.history().size(), before);
}

TEST(SwipeAudioEffects, AFullMixerDropsTheEffectAndNothingPlaysBeforeInit) {
    SoundGame t;
    t.sound.playButtonSound();  // not loaded yet: nothing, no crash
    EXPECT_TRUE(t.audio.history().empty());
    t.sound.init();
    // No time passes between the calls, so the first 30 bombs fill the unreserved channels and the
    // last 10 find none free. Those are dropped; they neither cut off an earlier sound nor spill
    // onto the reserved channels checked below.
    for (int i = 0; i < 40; ++i) t.sound.playMatch3BombExplodeSound();  // 1.7 s each
    EXPECT_EQ(t.audio.history().size(), 30u);                           // channels 3 to 32
    EXPECT_EQ(t.audio.history().back().channel, 32);
    EXPECT_FALSE(t.audio.isChannelPlaying(1));
    EXPECT_FALSE(t.audio.isChannelPlaying(2));
}

// Many pieces land in the same frame, and one sound each would use up the mixer. The drop sound
// therefore has a fixed channel, and a landing is ignored while that channel is busy.
TEST(SwipeAudioPieceDrop, TwentyLandingsAtOnceGiveOneDropSoundOnChannelTwo) {
    SoundGame t;
    t.sound.init();
    for (int i = 0; i < 20; ++i) t.sound.playPieceDropSound();
    ASSERT_EQ(t.played(), std::vector<std::string>{"piece-drop.wav"});
    EXPECT_EQ(t.last().channel, PIECE_DROP_CHANNEL);

    // Landings while it plays stay silent; once it has ended (120 ms) the next one is heard.
    t.advance(100);
    t.sound.playPieceDropSound();
    EXPECT_EQ(t.audio.history().size(), 1u);
    // Now 150 ms after the first drop, past its 120 ms. The second burst of twenty again adds a
    // single play, which makes two in the whole history.
    t.advance(50);
    EXPECT_FALSE(t.audio.isChannelPlaying(PIECE_DROP_CHANNEL));
    for (int i = 0; i < 20; ++i) t.sound.playPieceDropSound();
    EXPECT_EQ(t.played(), (std::vector<std::string>{"piece-drop.wav", "piece-drop.wav"}));

    // Other effects never take channel 2, even while it is idle.
    t.advance(200);
    t.sound.playSelectPieceSound();
    EXPECT_EQ(t.last().channel, 3);
}

// In the browser the game's effects come with the game's files: until then only the menu's are
// loaded (and play), and on their arrival the rest join them, the menu's kept as they were.
TEST(SwipeAudioInit, WhileTheGamesFilesArePendingOnlyTheMenusEffectsLoad) {
    // laterAssets() is shared by the whole process, so a flag left set would leak into later
    // tests. A destructor resets it even when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { laterAssets() = {}; }
    } restore;
    laterAssets().gamePending = true;
    SoundGame t;
    // Switched on before init(), so that the empty ladder below can only be due to the pending
    // files and not to the setting.
    t.game->settings->feel.risingSelectSound = true;
    t.sound.init();
    ASSERT_EQ(t.sound.sfx.size(), std::size(SFX_MENU));
    for (const char* id : SFX_MENU) ASSERT_TRUE(t.sound.sfx.count(id)) << id;
    EXPECT_TRUE(t.sound.selectPieceSteps.empty());
    // Kept to compare identity later: the arrival must add the absent effects without loading this
    // one a second time.
    const auto button = t.sound.sfx[SFX_HIT_BUTTON];
    t.sound.playMatch3BombExplodeSound();
    EXPECT_TRUE(t.audio.history().empty()) << "an effect of the pending files played";

    t.sound.effectsArrived();  // a call before the arrival changes nothing
    EXPECT_EQ(t.sound.sfx.size(), std::size(SFX_MENU));
    laterAssets().gamePending = false;
    t.sound.effectsArrived();
    EXPECT_EQ(t.sound.sfx.size(), std::size(SFX_ALL));
    // Steps 2 to 8; the first step is the plain select sound, which is in sfx.
    EXPECT_EQ(t.sound.selectPieceSteps.size(), 7u);
    EXPECT_EQ(t.sound.sfx[SFX_HIT_BUTTON], button);
    t.sound.playMatch3BombExplodeSound();
    EXPECT_EQ(t.played(), std::vector<std::string>{"bomb-explode.wav"});
    EXPECT_TRUE(t.log.lines().empty()) << t.log.lines().front();
}

// A path's select sound climbs the ladder with its length and holds the top step beyond it;
// with the rising select sound switched off every length sounds the one select sound.
TEST(SwipeAudioSelectLadder, EachPathLengthSoundsItsStepUnlessSwitchedOff) {
    // Length 1 is the plain sound and 2 to 8 have a file each. 9 and 49 are held at step 8, while
    // 0 and -2, which no real path has, fall back to the plain sound instead of indexing outside
    // the ladder.
    const std::vector<std::pair<int, std::string>> table = {
        {1, "select-piece.wav"},    {2, "select-piece-2.wav"}, {3, "select-piece-3.wav"},
        {7, "select-piece-7.wav"},  {8, "select-piece-8.wav"}, {9, "select-piece-8.wav"},
        {49, "select-piece-8.wav"}, {0, "select-piece.wav"},   {-2, "select-piece.wav"},
    };
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        SoundGame t;
        // Must come before init(), which loads the seven extra steps only when the setting is on.
        t.game->settings->feel.risingSelectSound = on;
        t.sound.init();
        EXPECT_EQ(t.sound.selectPieceSteps.size(), on ? 7u : 0u);
        for (const auto& [length, file] : table) {
            SCOPED_TRACE(length);
            const size_t before = t.audio.history().size();
            t.sound.playSelectPieceSound(length);
            ASSERT_EQ(t.played(before), std::vector<std::string>{on ? file : "select-piece.wav"});
            EXPECT_GE(t.last().channel, 3);
            t.advance(200);
        }
        EXPECT_TRUE(t.log.lines().empty()) << t.log.lines().front();
    }
}

// Ticks share the free channels with other effects, so the channel a tick got has to be remembered
// for it to be stopped alone. With the bomb on 3 the tick lands on 4, and stopping it must leave 3
// playing.
TEST(SwipeAudioCountdown, RemembersTheTickChannelAndStopsOnlyThatTick) {
    SoundGame t;
    t.sound.init();
    t.sound.playMatch3BombExplodeSound();  // takes channel 3
    t.sound.playCountdownSound();
    EXPECT_EQ(t.sound.countDownChannel, 4);
    EXPECT_TRUE(t.audio.isChannelPlaying(4));
    t.sound.stopCountdownSound();
    EXPECT_FALSE(t.audio.isChannelPlaying(4));
    EXPECT_TRUE(t.audio.isChannelPlaying(3));  // the bomb plays on
    t.sound.stopCountdownSound();              // twice: harmless

    // Every tick is remembered anew.
    t.sound.playCountdownSound();
    // The first of these two ticks reuses channel 4, freed by the stop, and the second gets 5.
    // Only the latest is remembered, so the stop ends 5 and the earlier tick on 4 plays out.
    t.sound.playCountdownSound();
    EXPECT_EQ(t.sound.countDownChannel, 5);
    t.sound.stopCountdownSound();
    EXPECT_FALSE(t.audio.isChannelPlaying(5));
    EXPECT_TRUE(t.audio.isChannelPlaying(4));
}

// The level manager plays the freeze sound and then stops the countdown. Once the last tick has
// ended, the freeze sound gets the tick's channel, and it must not be cut off.
TEST(SwipeAudioCountdown, StoppingAfterTheTickEndedSparesTheSoundNowOnItsChannel) {
    SoundGame t;
    t.sound.init();
    t.sound.playCountdownSound();
    const int tickChannel = t.sound.countDownChannel;
    t.advance(500);  // the 120 ms tick is over
    t.sound.playMatch3FreezingSound();
    // The case depends on the freeze sound really getting the old tick's channel. If it went
    // elsewhere, the check below would pass without proving anything, hence the ASSERT.
    ASSERT_EQ(t.last().channel, tickChannel);
    // The remembered number alone is not enough here: the stop has to notice that the channel now
    // carries a different sound.
    t.sound.stopCountdownSound();
    EXPECT_EQ(fileName(t.audio.playingOn(tickChannel)), "freeze-timer.wav");
}

TEST(SwipeAudioMusic, PlaysTheStreamOnChannelOneWithTheGivenRepeatsAndFade) {
    SoundGame t;
    t.sound.init();
    t.sound.playMusic({"menu", -1, 3000});
    ASSERT_TRUE(t.sound.currentMusic);
    EXPECT_EQ(t.last().channel, MUSIC_CHANNEL);
    EXPECT_EQ(fileName(t.last().path), "menu.mp3");
    EXPECT_EQ(t.last().loops, -1);
    EXPECT_EQ(t.last().fadeInMs, 3000);
    // Half of the 3000 ms fade-in, so the volume is about 0.5; the tolerance leaves room for the
    // steps in which the clock moves.
    t.advance(1500);
    EXPECT_NEAR(t.audio.audibleVolume(MUSIC_CHANNEL), 0.5, 0.02);
    t.advance(100000);
    EXPECT_TRUE(t.audio.isChannelPlaying(MUSIC_CHANNEL));  // endless
    EXPECT_EQ(t.audio.audibleVolume(MUSIC_CHANNEL), 1.0);
}

TEST(SwipeAudioMusic, StopFadesOutAndReleasesAfterTwoSecondsOfGameTime) {
    SoundGame t;
    t.sound.init();
    t.sound.playMusic({"track2", -1, 3000});
    // Lets the fade-in finish first, so the fade-out starts from full volume and its halfway
    // point, 1000 of 2000 ms, is 0.5.
    t.advance(5000);
    t.sound.stopMusic();
    t.advance(1000);
    EXPECT_NEAR(t.audio.audibleVolume(MUSIC_CHANNEL), 0.5, 0.02);
    // The track is held through the fade-out; letting go of it at the stop would cut the sound
    // short.
    EXPECT_TRUE(t.sound.currentMusic);

    // The release is a kivtimer call: a paused game holds it.
    t.game->kivtimer->pauseAll();
    t.advance(3000);
    EXPECT_TRUE(t.sound.currentMusic);
    t.game->kivtimer->resumeAll();
    // 1000 ms of the release were still to run when the timers were paused; the extra 20 ms are a
    // margin for the frame in which the call comes due.
    t.advance(1020);
    EXPECT_FALSE(t.sound.currentMusic);
    EXPECT_FALSE(t.audio.isChannelPlaying(MUSIC_CHANNEL));
}

TEST(SwipeAudioMusic, StoppingTwiceOrWithoutMusicDoesNoHarm) {
    SoundGame t;
    t.sound.init();
    t.sound.stopMusic();  // nothing started
    // With no music there is nothing to release, so no timer may be registered.
    EXPECT_EQ(t.game->kivtimer->registrySize(), 0);

    t.sound.playMusic({"track3", -1, 3000});
    t.sound.stopMusic();
    t.advance(500);
    t.sound.stopMusic();
    // Still one entry: the second stop neither adds a release nor restarts the first. The next
    // advance shows the latter, as 500 + 1520 = 2020 ms would be too early for a release counted
    // from the second stop.
    EXPECT_EQ(t.game->kivtimer->registrySize(), 1);
    t.advance(1520);  // the release comes 2000 ms after the first stop
    EXPECT_FALSE(t.sound.currentMusic);
    t.sound.stopMusic();
    t.advance(3000);
    EXPECT_EQ(t.game->kivtimer->registrySize(), 0);

    // The next track starts normally, at full volume.
    t.sound.playMusic({"track4", -1, 0});
    EXPECT_TRUE(t.audio.isChannelPlaying(MUSIC_CHANNEL));
    EXPECT_EQ(t.audio.audibleVolume(MUSIC_CHANNEL), 1.0);
}

// The first stop sets a release at 2000 ms, and track2 starts at 1000 ms. Were that release to act
// on whatever is current when it fires, it would silence track2 one second in. After another 5000
// ms both that moment and the 3000 ms fade-in are past.
TEST(SwipeAudioMusic, ATrackStartedDuringTheFadeOutOutlivesTheOldRelease) {
    SoundGame t;
    t.sound.init();
    t.sound.playMusic({"track1", -1, 3000});
    t.sound.stopMusic();
    t.advance(1000);
    t.sound.playMusic({"track2", -1, 3000});
    t.advance(5000);
    ASSERT_TRUE(t.sound.currentMusic);
    EXPECT_EQ(fileName(t.sound.currentMusic->path()), "track2.mp3");
    EXPECT_EQ(fileName(t.audio.playingOn(MUSIC_CHANNEL)), "track2.mp3");
    EXPECT_EQ(t.audio.audibleVolume(MUSIC_CHANNEL), 1.0);
}

// cancelAll() drops the release without running it, so the track stays held. If the stop still
// counted as under way after that, the later stopMusic() would do nothing and the track would
// never be let go.
TEST(SwipeAudioMusic, ACancelledReleaseDoesNotBlockTheNextStop) {
    SoundGame t;
    t.sound.init();
    t.sound.playMusic({"track1", -1, 0});
    t.sound.stopMusic();
    t.game->kivtimer->cancelAll();  // leaving a game cancels every pending step
    t.advance(3000);
    t.sound.stopMusic();
    t.advance(2020);
    EXPECT_FALSE(t.sound.currentMusic);
}

TEST(SwipeAudioSwitches, EffectsOffAtLaunchAreSilentUntilSwitchedOnWithoutRestart) {
    SoundGame t({{"music", true}, {"sfx", false}});
    t.sound.init();
    // The switch acts through channel volumes: effects off sets 2 to 32 to zero and leaves the
    // music's channel 1 alone.
    for (int ch = 2; ch <= 32; ++ch) EXPECT_EQ(t.audio.getVolume(ch), 0.0) << ch;
    EXPECT_EQ(t.audio.getVolume(1), 1.0);
    t.sound.playMatch3BombExplodeSound();
    t.sound.playPieceDropSound();
    // Effects that are switched off are still started, only at volume 0. That is what lets the
    // bomb be heard midway once the switch is turned on.
    EXPECT_EQ(t.audio.history()[0].volume, 0.0);
    EXPECT_EQ(t.audio.history()[1].volume, 0.0);
    EXPECT_EQ(t.audio.audibleVolume(3), 0.0);

    t.game->gameConfig.sfx = true;
    // The config is changed first; this call then applies it to the channels and saves it.
    t.sound.onSoundOptionChanged();
    const auto saved = t.game->GameData->loadConfig();  // saved to "config-data"
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, t.game->gameConfig);
    EXPECT_EQ(t.audio.audibleVolume(3), 1.0);  // the bomb already playing is heard at once
    t.sound.playSelectPieceSound();
    EXPECT_EQ(t.last().volume, 1.0);
}

TEST(SwipeAudioSwitches, MusicSwitchMutesChannelOneAtOnceAndKeepsTheTrackRunning) {
    SoundGame t({{"music", false}, {"sfx", true}});
    t.sound.init();
    t.sound.playMusic({"track1", -1, 0});
    EXPECT_TRUE(t.audio.isChannelPlaying(MUSIC_CHANNEL));
    // Music that is switched off still starts its stream, silently, so switching it on later needs
    // no restart.
    EXPECT_EQ(t.audio.audibleVolume(MUSIC_CHANNEL), 0.0);
    EXPECT_EQ(t.audio.getVolume(2), 1.0);

    t.game->gameConfig.music = true;
    t.sound.onSoundOptionChanged();  // no save hook set: nothing saved, nothing breaks
    EXPECT_EQ(t.audio.audibleVolume(MUSIC_CHANNEL), 1.0);
    t.game->gameConfig.music = false;
    t.game->gameConfig.sfx = false;
    t.sound.playMatch3BombExplodeSound();
    t.sound.onSoundOptionChanged();
    EXPECT_EQ(t.audio.audibleVolume(MUSIC_CHANNEL), 0.0);
    EXPECT_EQ(t.audio.audibleVolume(3), 0.0);
    // Muting changed no stream: the same play still runs on channel 1.
    EXPECT_EQ(t.audio.history().front().channel, MUSIC_CHANNEL);
    EXPECT_EQ(std::count_if(t.audio.history().begin(), t.audio.history().end(),
                            [](const auto& p) { return p.channel == MUSIC_CHANNEL; }),
              1);
    EXPECT_TRUE(t.audio.isChannelPlaying(MUSIC_CHANNEL));

    // A fade-out leaves channel 1 quiet: a new track with music on starts audible.
    t.game->gameConfig.music = true;
    t.sound.onSoundOptionChanged();
    // Puts the channel in the state a finished fade-out leaves, without waiting for one.
    // playMusic() has to set the volume again itself.
    t.audio.setVolume(MUSIC_CHANNEL, 0);
    t.sound.playMusic({"track2", -1, 0});
    EXPECT_EQ(t.audio.audibleVolume(MUSIC_CHANNEL), 1.0);
}

// An empty config has neither key, and both music and effects must then be at full volume.
TEST(SwipeAudioSwitches, AbsentSwitchesCountAsOn) {
    SoundGame t(nlohmann::json::object());
    t.sound.init();
    t.sound.playMusic({"menu", -1, 0});
    t.sound.playButtonSound();
    EXPECT_EQ(t.audio.audibleVolume(MUSIC_CHANNEL), 1.0);
    EXPECT_EQ(t.last().volume, 1.0);
}

TEST(SwipeAudioFiles, AMissingOrBrokenFileIsLoggedAndOnlyThatSoundIsSilent) {
    const fs::path root =
        fs::temp_directory_path() / ("grimtrail-sound-" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left, since the removal at the
    // end is skipped when an ASSERT fails.
    fs::remove_all(root);
    fs::create_directories(root / "audio");
    std::vector<std::string> names(std::begin(SFX_ALL), std::end(SFX_ALL));
    for (int step = 2; step <= SELECT_PIECE_STEPS; ++step)
        names.push_back(selectPieceStepSound(step));
    for (const std::string& name : names)
        fs::copy_file(fs::path(GRIMTRAIL_TEST_ASSETS) / "audio" / (name + ".wav"),
                      root / "audio" / (name + ".wav"));
    fs::remove(root / "audio" / "piece-drop.wav");
    fs::remove(root / "audio" / "select-piece-5.wav");
    // Opening for writing empties the copied file, and the temporary stream closes at the end of
    // the statement, so the new content is on disk before the engine loads it.
    std::ofstream(root / "audio" / "hit-button.wav") << "not a sound";

    Log log(false);
    EngineConfig cfg;
    cfg.assetRoot = root.string();
    // Built by hand instead of through SoundGame, because the assets must come from the damaged
    // copy.
    Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(), cfg, log);
    Game game(engine, GameOptions{});
    auto& audio = dynamic_cast<NullAudio&>(engine.audio());
    game.swipeAudio->init();
    EXPECT_TRUE(log.contains("ERROR: cannot load sound audio/piece-drop.wav"));
    EXPECT_TRUE(log.contains("ERROR: cannot load sound audio/hit-button.wav (not a WAV file)"));
    // 17 effects less the missing piece-drop and the unreadable hit-button. The ladder's steps are
    // kept apart from sfx, so the lost step 5 does not lower this number.
    EXPECT_EQ(game.swipeAudio->sfx.size(), 15u);
    // A missing step of the select ladder sounds the plain select sound; the others climb on.
    EXPECT_TRUE(log.contains("ERROR: cannot load sound audio/select-piece-5.wav"));
    game.swipeAudio->playSelectPieceSound(5);
    game.swipeAudio->playSelectPieceSound(6);
    ASSERT_EQ(audio.history().size(), 2u);
    EXPECT_EQ(fileName(audio.history()[0].path), "select-piece.wav");
    EXPECT_EQ(fileName(audio.history()[1].path), "select-piece-6.wav");
    engine.advance(200);
    const size_t earlier = audio.history().size();
    // Neither of the two lost effects nor the track, which was not copied, may add to the history.
    // The stop that follows must cope with music that failed to start, and an intact effect must
    // still play after all of it.
    game.swipeAudio->playPieceDropSound();
    game.swipeAudio->playButtonSound();
    game.swipeAudio->playMusic({"track1", -1, 0});
    EXPECT_TRUE(log.contains("ERROR: cannot load music audio/track1.mp3"));
    EXPECT_EQ(audio.history().size(), earlier);
    game.swipeAudio->stopMusic();
    game.swipeAudio->playIceBrokenSound();
    ASSERT_EQ(audio.history().size(), earlier + 1);
    EXPECT_EQ(fileName(audio.history().back().path), "ice-broken.wav");
    fs::remove_all(root);
}

// The wrapper adds the sound around the handler: the handler runs once and its result is passed
// back to the caller.
TEST(SwipeAudioButtons, EveryButtonReleasePlaysTheButtonSound) {
    SoundGame t;
    t.sound.init();
    int handled = 0;
    auto button = t.game->kiv->newButtonCallback([&](const TouchEvent&) { return ++handled > 0; });
    EXPECT_TRUE(button(TouchEvent{}));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(t.played(), std::vector<std::string>{"hit-button.wav"});
}

}  // namespace
}  // namespace grimtrail
