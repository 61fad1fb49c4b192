// The silent backend's bookkeeping and the length it reads from sound files.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio.h"
#include "support/channel-cases.h"
#include "support/files.h"

namespace grimtrail {
namespace {

namespace fs = std::filesystem;

fs::path asset(const std::string& name) {
    // Both parts are joined to the asset root as path components, so the name is relative to the
    // audio folder and has to carry its extension.
    return fs::path(GRIMTRAIL_TEST_ASSETS) / "audio" / name;
}

// The backend reads time through the lambda, so a test moves playback on by assigning now, with no
// real waiting. The lambda holds this, so a copied or moved Clocked would still read the clock of
// the object it came from.
struct Clocked {
    double now = 0;
    NullAudio audio{[this] { return now; }};
    SoundHandle load(const std::string& name) {
        SoundHandle s = audio.loadSound(asset(name).string());
        // A value-returning function cannot use ASSERT, so a failed load is reported here and the
        // test goes on with the empty handle.
        EXPECT_TRUE(s) << name << ": " << audio.lastError();
        return s;
    }
};

// The lengths read from the headers match what the mixer decodes, for both effect formats.
TEST(SoundDuration, HeadersGiveTheDecodedLength) {
    // The last argument 0 leaves a driver already set in the environment in place; dummy is only
    // the default, so the test runs without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_OGG);
    ASSERT_EQ(Mix_OpenAudio(AUDIO_MIX_RATE, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    for (const std::string name : {"piece-drop", "thunder-strike", "countdown-timer-tick"}) {
        for (const std::string ext : {".wav", ".ogg"}) {
            SCOPED_TRACE(name + ext);
            Mix_Chunk* chunk = Mix_LoadWAV(asset(name + ext).string().c_str());
            ASSERT_TRUE(chunk);
            // Decoded audio is 16-bit stereo, 2 channels of 2 bytes, so one frame takes 4 bytes: a
            // chunk of 4 * AUDIO_MIX_RATE bytes lasts 1000 ms. This holds as long as the device
            // keeps the rate and channels asked for.
            const double decodedMs = 1000.0 * chunk->alen / (4.0 * AUDIO_MIX_RATE);
            Mix_FreeChunk(chunk);
            // Starts at the opposite of the expected result, so the check below passes only if the
            // probe sets it.
            bool ok = false;
            std::string error;
            EXPECT_NEAR(probeSoundDurationMs(asset(name + ext).string(), ok, error), decodedMs,
                        1.0);
            EXPECT_TRUE(ok) << error;
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(SoundDuration, UnreadableFilesAreRefusedWithAReason) {
    // The process id keeps test processes running at the same time out of each other's files.
    const fs::path dir =
        fs::temp_directory_path() / ("grimtrail-probe-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string wav = testing::slurp(asset("piece-drop.wav"));
    std::string compressed = wav;
    // The RIFF header takes 12 bytes and the chunk header 8, so with the format chunk first its
    // tag starts at byte 20, low byte first.
    compressed[20] = 2;  // format tag: ADPCM
    struct Case {
        std::string file;
        std::string bytes;
        std::string error;
    };
    // The extension picks the reader: intact WAV bytes under an .ogg name are refused as Ogg. The
    // 12 bytes of header-only.wav end just before the first chunk.
    const std::vector<Case> table = {
        {"empty.wav", "", "not a WAV file"},
        {"text.wav", "hello, this is not a sound at all", "not a WAV file"},
        {"header-only.wav", wav.substr(0, 12), "WAV file without format or data"},
        {"adpcm.wav", compressed, "WAV file in a compressed format"},
        {"wav-named.ogg", wav, "not an Ogg file"},
        {"junk.ogg", "OggS but nothing that follows makes sense",
         "Ogg file without a Vorbis stream"},
        {"empty.mp3", "", "empty file"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.file);
        testing::writeFile(dir / c.file, c.bytes);
        bool ok = true;
        std::string error;
        probeSoundDurationMs((dir / c.file).string(), ok, error);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.error);
    }
    bool ok = true;
    std::string error;
    probeSoundDurationMs((dir / "absent.wav").string(), ok, error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "cannot open the file");

    // A pipe under a sound's name is refused at once instead of stalling the start on its read.
    ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
    probeSoundDurationMs((dir / "pipe.wav").string(), ok, error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "cannot open the file: not a regular file");

    // A truncated WAV plays what it holds.
    testing::writeFile(dir / "cut.wav", wav.substr(0, wav.size() / 2));
    // Half of the 120 ms sound is 60 ms. The header sits whole in the kept half, so slightly less
    // than half the samples remain, which the tolerance covers. ok is still false from the pipe,
    // so the next check shows that the probe sets it.
    EXPECT_NEAR(probeSoundDurationMs((dir / "cut.wav").string(), ok, error), 60, 1);
    EXPECT_TRUE(ok);
    // MP3 has no length in a header; it loads, with its length unknown.
    EXPECT_LT(probeSoundDurationMs(asset("track1.mp3").string(), ok, error), 0);
    EXPECT_TRUE(ok);
    fs::remove_all(dir);
}

// The game's own files are whole; a cut or overwritten one is named for what is wrong with it.
TEST(SoundDamage, ShippedFilesAreWholeAndDamagedOnesSayWhy) {
    for (const char* name : {"track1.mp3", "track2.mp3", "track3.mp3", "track4.mp3", "menu.mp3",
                             "hit-button.wav", "thunder-strike.wav", "game-over.ogg"})
        EXPECT_EQ(soundDamage(testing::slurp(asset(name)), name), "") << name;
    const std::string mp3 = testing::slurp(asset("track1.mp3"));
    const std::string wav = testing::slurp(asset("game-over.wav"));
    std::string zeroed = mp3;
    // Blanks 4000 bytes inside the file and leaves both ends intact, so the damage can be found
    // only by following the frames through the middle.
    std::fill(zeroed.begin() + 5000, zeroed.begin() + 9000, '\0');
    std::string id3(10, '\0');
    id3.replace(0, 3, "ID3");
    // Byte 9 is the lowest of the four size bytes, which carry 7 bits each; below 128 the value
    // reads as it stands. Followed by 20 filler bytes the tag is complete, while alone it promises
    // bytes that are not there.
    id3[9] = 20;  // a tag of 20 bytes after its header, then the frames
    // An empty damage means the bytes must pass. The same half WAV is reported as a.wav but passes
    // as a.ogg, so the name decides which check runs.
    const struct {
        std::string bytes;
        const char* name;
        std::string damage;
    } cases[] = {
        {mp3.substr(0, mp3.size() - 100), "a.mp3", "cut short in its last frame"},
        {zeroed, "a.mp3", "bytes between its frames are no MP3 data"},
        {"not music at all", "a.mp3", "holds no MP3 frames"},
        {id3 + std::string(20, 'x') + mp3, "a.mp3", ""},
        {id3, "a.mp3", "cut short in its tag"},
        {wav.substr(0, wav.size() / 2), "a.wav", "cut short: holds"},
        {wav.substr(0, wav.size() / 2), "a.ogg", ""},
    };
    for (const auto& c : cases) {
        const std::string got = soundDamage(c.bytes, c.name);
        if (c.damage.empty()) {
            EXPECT_EQ(got, "") << c.name;
        } else {
            // Looks for the expected words anywhere in the message, since an entry such as "cut
            // short: holds" gives only part of it.
            EXPECT_NE(got.find(c.damage), std::string::npos) << c.name << ": " << got;
        }
    }
}

TEST(NullAudio, ChannelsPlayForTheSoundsLengthAndLoopsMultiplyIt) {
    Clocked c;
    SoundHandle drop = c.load("piece-drop.wav");  // 120 ms
    PlayOptions twice;
    // loops counts the repeats after the first pass, so 1 gives two passes: 2 * 120 = 240 ms. A
    // value of -1 repeats until stopped.
    twice.loops = 1;
    EXPECT_EQ(c.audio.play(drop, {}), 1);
    EXPECT_EQ(c.audio.play(drop, twice), 2);
    PlayOptions endless;
    endless.loops = -1;
    EXPECT_EQ(c.audio.play(drop, endless), 3);
    // The end is exclusive: the channel is busy at 119 ms and free at exactly 120.
    c.now = 119;
    EXPECT_TRUE(c.audio.isChannelPlaying(1));
    c.now = 120;
    EXPECT_FALSE(c.audio.isChannelPlaying(1));
    EXPECT_EQ(c.audio.playingOn(1), "");
    EXPECT_TRUE(c.audio.isChannelPlaying(2));
    c.now = 240;
    EXPECT_FALSE(c.audio.isChannelPlaying(2));
    c.now = 1e7;
    EXPECT_TRUE(c.audio.isChannelPlaying(3));
    c.audio.stop(3);
    EXPECT_FALSE(c.audio.isChannelPlaying(3));
}

// The rig for the shared channel table: the silent backend on a clock the case moves.
class NullRig : public testing::ChannelRig {
  public:
    AudioBackend& audio() override { return audio_; }
    void wait(double ms) override { now_ += ms; }

  private:
    // Declared before audio_, whose clock reads it, so that it is initialised first.
    double now_ = 0;
    NullAudio audio_{[this] { return now_; }};
};

TEST(NullAudio, KeepsTheChannelRulesOfTheRealMixer) {
    // The factory builds a new rig at each call, with its clock at 0 and no channel in use.
    testing::runChannelCases([] { return std::make_unique<NullRig>(); });
}

TEST(NullAudio, TheHistoryKeepsTheLatestPlaysAndCountsThemAll) {
    Clocked c;
    SoundHandle drop = c.load("piece-drop.wav");
    // With 500 plays over the limit, plays 0 to 499 drop out and the oldest entry left is play
    // 500, made at 500000 ms.
    const size_t plays = NullAudio::HISTORY_LIMIT + 500;
    for (size_t i = 0; i < plays; ++i) {
        // A step of 1000 ms outlasts the 120 ms sound, so each play has ended before the next
        // begins.
        c.now = static_cast<double>(i) * 1000;
        c.audio.play(drop, {});
    }
    EXPECT_EQ(c.audio.playCount(), plays);
    // Has to stop the test on failure, because front and back below need a history that is not
    // empty.
    ASSERT_EQ(c.audio.history().size(), NullAudio::HISTORY_LIMIT);
    EXPECT_EQ(c.audio.history().front().atMs, 500 * 1000.0);
    EXPECT_EQ(c.audio.history().back().atMs, static_cast<double>(plays - 1) * 1000);
}

TEST(NullAudio, FadesScaleTheChannelAndAFadeOutEndsIt) {
    Clocked c;
    StreamHandle track = c.audio.loadStream(asset("track1.ogg").string());
    ASSERT_TRUE(track);
    EXPECT_GT(track->durationMs(), 45000);
    c.audio.setVolume(1, 0.8);
    // The options are channel, loops and fade-in time. At 250 of 1000 ms the fade stands at a
    // quarter, and 0.25 * 0.8 = 0.2.
    EXPECT_EQ(c.audio.playStream(track, {1, -1, 1000}), 1);
    c.now = 250;
    EXPECT_NEAR(c.audio.audibleVolume(1), 0.2, 1e-9);
    c.now = 2000;
    // The fade-in was over at 1000 ms, so this one falls from the full 0.8: halfway, at 2500, it
    // gives 0.4. At 3000 the channel ends, although the track loops endlessly.
    c.audio.fadeOut(1, 1000);
    c.now = 2500;
    EXPECT_NEAR(c.audio.audibleVolume(1), 0.4, 1e-9);
    c.now = 3000;
    EXPECT_FALSE(c.audio.isChannelPlaying(1));
    EXPECT_EQ(c.audio.getVolume(1), 0.8);  // kept for the next sound

    // One stream at a time: a stream started elsewhere takes over.
    EXPECT_EQ(c.audio.playStream(track, {1, -1, 0}), 1);
    EXPECT_EQ(c.audio.playStream(track, {5, -1, 0}), 5);
    EXPECT_FALSE(c.audio.isChannelPlaying(1));
    // Channel 0 can be asked for by number, and the 0 returned is that channel, not a failure.
    EXPECT_EQ(c.audio.playStream(track, {0, -1, 0}), 0);
}

}  // namespace
}  // namespace grimtrail
