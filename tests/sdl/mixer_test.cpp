// The sound rules on the real mixer. SDL's disk audio driver writes what SDL_mixer mixed to a
// file as it plays, in real time, so these tests read back what a player would have heard.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "kiv/timer.h"
#include "platform/engine.h"
#include "presentation/swipe-audio.h"
#include "sdl/sdl-audio.h"
#include "support/channel-cases.h"
#include "support/files.h"
#include "support/tables-json.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr size_t kBytesPerFrame = 4;  // 16-bit stereo
// Output mixed before an action may still reach the file after it: the mixer's chunk in
// flight and the file's write buffer. Reads that must reflect an action skip this much.
constexpr size_t kSlackBytes = 8 * AUDIO_MIX_CHUNK_FRAMES * kBytesPerFrame;

size_t bytesFor(double ms) {
    return static_cast<size_t>(ms * AUDIO_MIX_RATE / 1000.0) * kBytesPerFrame;
}

// Points SDL's disk driver at a fresh file of raw output, removed when done.
class DiskOutput {
  public:
    DiskOutput() {
        static int serial = 0;
        path_ = fs::temp_directory_path() / ("grimtrail-mix-" + std::to_string(getpid()) + "-" +
                                             std::to_string(++serial) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    }
    ~DiskOutput() { fs::remove(path_); }
    DiskOutput(const DiskOutput&) = delete;
    DiskOutput& operator=(const DiskOutput&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A game whose audio is the window build's SDL_mixer backend on the disk driver.
class MixedGame {
  public:
    struct Assets {
        std::string root;
    };
    explicit MixedGame(nlohmann::json config)
        : MixedGame(std::move(config), Assets{GRIMTRAIL_TEST_ASSETS}) {}
    MixedGame(nlohmann::json config, Assets assets) {
        EngineConfig cfg;
        cfg.assetRoot = std::move(assets.root);
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(),
                                          std::make_unique<NullBackend>(), cfg, log);
        auto opened = SdlAudio::open(log);
        audio = opened.get();
        if (opened) engine->setAudio(std::move(opened));
        game = std::make_unique<Game>(*engine, GameOptions{});
        game->gameConfig = testing::configOf(config);
        game->swipeAudio->init();
    }
    ~MixedGame() {
        game.reset();
        engine.reset();
        SDL_Quit();
    }

    // Bytes of output so far.
    size_t written() const {
        std::error_code ec;
        const auto size = fs::file_size(out_.path(), ec);
        return ec ? 0 : static_cast<size_t>(size);
    }

    // Waits until `ms` of output past `from` bytes have been mixed, and returns those samples.
    std::vector<int16_t> record(size_t from, double ms) const {
        const size_t want = from + bytesFor(ms);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (written() < want && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        std::ifstream in(out_.path(), std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from));
        std::vector<int16_t> samples((want - from) / 2);
        in.read(reinterpret_cast<char*>(samples.data()),
                static_cast<std::streamsize>(samples.size() * 2));
        samples.resize(static_cast<size_t>(in.gcount()) / 2);
        EXPECT_EQ(samples.size(), (want - from) / 2) << "the mixer fell behind";
        return samples;
    }
    // `ms` of output that begins after everything mixed before now.
    std::vector<int16_t> recordFromNow(double ms) const {
        return record(written() + kSlackBytes, ms);
    }

  private:
    DiskOutput out_;  // first: the driver reads it when the audio opens

  public:
    Log log{false};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Game> game;
    SdlAudio* audio = nullptr;
};

int peak(const std::vector<int16_t>& samples) {
    int p = 0;
    for (int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

constexpr int kAudible = 1000;  // about -30 dB of full scale

const nlohmann::json kAllOn = {{"music", true}, {"sfx", true}};

// The shared channel table on the real mixer, on SDL's disk driver and in real time.
class MixerRig : public testing::ChannelRig {
  public:
    MixerRig() : audio_(SdlAudio::open(log_)) {}
    ~MixerRig() override {
        audio_.reset();
        SDL_Quit();
    }
    bool opened() const { return audio_ != nullptr; }
    AudioBackend& audio() override { return *audio_; }
    void wait(double ms) override {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
    }

  private:
    DiskOutput out_;
    Log log_{false};
    std::unique_ptr<SdlAudio> audio_;
};

TEST(Mixer, KeepsTheSameChannelRulesAsTheSilentBackend) {
    testing::runChannelCases([]() -> std::unique_ptr<testing::ChannelRig> {
        auto rig = std::make_unique<MixerRig>();
        if (!rig->opened()) return nullptr;
        return rig;
    });
}

TEST(Mixer, TheWindowBackendOpensForQuickTapsAndEffectsAreHeard) {
    MixedGame t(kAllOn);
    ASSERT_TRUE(t.audio) << t.log.lines().back();
    EXPECT_EQ(t.audio->name(), "sdl_mixer (disk)");
    EXPECT_EQ(t.audio->frequency(), 44100);
    EXPECT_LE(t.audio->chunkFrames(), 1024);
    EXPECT_EQ(t.game->swipeAudio->sfx.size(), 17u);
    EXPECT_EQ(t.audio->reservedChannels(), 2);

    const size_t mark = t.written();
    t.game->swipeAudio->playButtonSound();
    EXPECT_GT(peak(t.record(mark, 300)), kAudible);
}

TEST(Mixer, EffectsOffAtLaunchAreSilentInTheMixUntilSwitchedOn) {
    MixedGame t({{"music", true}, {"sfx", false}});
    ASSERT_TRUE(t.audio);
    SwipeAudio& sound = *t.game->swipeAudio;
    const size_t mark = t.written();
    sound.playButtonSound();
    sound.playPieceDropSound();
    sound.playMatch3BombExplodeSound();
    sound.playThunderStrikeSound();
    sound.playGameOverSound();
    sound.playCountdownSound();
    EXPECT_TRUE(t.audio->isChannelPlaying(PIECE_DROP_CHANNEL));
    EXPECT_EQ(peak(t.record(mark, 500)), 0);

    t.game->gameConfig.sfx = true;
    sound.onSoundOptionChanged();
    sound.playSelectPieceSound();
    EXPECT_GT(peak(t.recordFromNow(300)), kAudible);
}

TEST(Mixer, SwitchingEffectsOffSilencesAPlayingEffectAtOnce) {
    MixedGame t(kAllOn);
    ASSERT_TRUE(t.audio);
    SwipeAudio& sound = *t.game->swipeAudio;
    const size_t mark = t.written();
    sound.playThunderStrikeSound();  // 3.3 s
    ASSERT_GT(peak(t.record(mark, 300)), kAudible);

    t.game->gameConfig.sfx = false;
    sound.onSoundOptionChanged();
    EXPECT_EQ(peak(t.recordFromNow(500)), 0);
    EXPECT_TRUE(t.audio->isChannelPlaying(3));  // it runs on, unheard
}

TEST(Mixer, TheMusicSwitchMutesAndRestoresTheRunningTrack) {
    MixedGame t({{"music", false}, {"sfx", true}});
    ASSERT_TRUE(t.audio);
    SwipeAudio& sound = *t.game->swipeAudio;
    const size_t mark = t.written();
    sound.playMusic({"track1", -1, 0});
    ASSERT_TRUE(t.audio->isChannelPlaying(MUSIC_CHANNEL));
    EXPECT_EQ(peak(t.record(mark, 400)), 0);
    const double position = t.audio->streamPositionMs();
    EXPECT_GT(position, 200);

    t.game->gameConfig.music = true;
    sound.onSoundOptionChanged();
    EXPECT_GT(peak(t.recordFromNow(300)), kAudible);
    EXPECT_GT(t.audio->streamPositionMs(), position);  // the same play, not a restart

    t.game->gameConfig.music = false;
    sound.onSoundOptionChanged();
    EXPECT_EQ(peak(t.recordFromNow(300)), 0);
    EXPECT_TRUE(t.audio->isChannelPlaying(MUSIC_CHANNEL));
}

std::atomic<int> finishedOnDropChannel{0};

TEST(Mixer, TwentyLandingsPlayOneDropSound) {
    MixedGame t(kAllOn);
    ASSERT_TRUE(t.audio);
    SwipeAudio& sound = *t.game->swipeAudio;
    // The mixer reports every play that ends, also one cut short by a replacement.
    finishedOnDropChannel = 0;
    Mix_ChannelFinished([](int channel) {
        if (channel == PIECE_DROP_CHANNEL - 1) ++finishedOnDropChannel;
    });
    const size_t mark = t.written();
    for (int i = 0; i < 20; ++i) sound.playPieceDropSound();
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(fs::path(t.audio->playingOn(PIECE_DROP_CHANNEL)).filename(), "piece-drop.wav");
    EXPECT_GT(peak(t.record(mark, 400)), kAudible);
    EXPECT_FALSE(t.audio->isChannelPlaying(PIECE_DROP_CHANNEL));
    EXPECT_EQ(finishedOnDropChannel, 1);
    Mix_ChannelFinished(nullptr);
}

TEST(Mixer, StoppingMusicTwiceDoesNoHarmAndANewTrackSurvivesTheOldRelease) {
    MixedGame t(kAllOn);
    ASSERT_TRUE(t.audio);
    SwipeAudio& sound = *t.game->swipeAudio;
    sound.stopMusic();
    sound.playMusic({"track1", -1, 3000});
    sound.stopMusic();
    sound.stopMusic();
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
    t.engine->advance(2100);
    EXPECT_FALSE(sound.currentMusic);
    EXPECT_FALSE(t.audio->isChannelPlaying(MUSIC_CHANNEL));
    sound.stopMusic();

    sound.playMusic({"track2", -1, 0});
    sound.stopMusic();
    sound.playMusic({"track3", -1, 0});  // during the real fade-out of track 2
    t.engine->advance(2100);
    EXPECT_EQ(Mix_FadingMusic(), MIX_NO_FADING);
    EXPECT_EQ(fs::path(t.audio->playingOn(MUSIC_CHANNEL)).filename(), "track3.mp3");
    EXPECT_GT(peak(t.recordFromNow(300)), kAudible);
}

TEST(Mixer, TheCountdownTickIsStoppedOnItsRememberedChannel) {
    MixedGame t(kAllOn);
    ASSERT_TRUE(t.audio);
    SwipeAudio& sound = *t.game->swipeAudio;
    sound.playMatch3BombExplodeSound();
    sound.playCountdownSound();
    ASSERT_EQ(sound.countDownChannel, 4);
    EXPECT_EQ(Mix_Playing(3), 1);
    sound.stopCountdownSound();
    EXPECT_EQ(Mix_Playing(3), 0);
    EXPECT_EQ(Mix_Playing(2), 1);  // the bomb on channel 3
}

// Files of the window's sounds replaced by what must never be opened as one (or a header no
// sound of the game could have): each is refused
// before the mixer opens it (a pipe would hang the start in open(), a device would be read
// without end), with one line, and the game goes on with its other sounds.
TEST(Mixer, SoundsThatAreNoRegularFilesAreRefusedWithOneLine) {
    struct Case {
        const char* name;
        const char* file;  // under audio/
        std::function<void(const std::string& path)> make;
        const char* line;
    };
    const auto fifo = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
    const auto zeros = [](const std::string& path) { fs::create_symlink("/dev/zero", path); };
    const auto huge = [](const std::string& path) {
        std::ofstream(path, std::ios::binary).put('R');
        fs::resize_file(path, kMaxSoundFileBytes + 1);
    };
    // A WAV whose "fmt " chunk claims 67 MHz: SDL's reader would ask calloc for an overflowing
    // size. The shipped effect with its rate (bytes 24-27 of its header) rewritten.
    const auto wildRate = [](const std::string& path) {
        const std::string shipped = fs::path(GRIMTRAIL_TEST_ASSETS) / "audio" / "hit-button.wav";
        std::string bytes = testing::slurp(shipped);
        ASSERT_EQ(bytes.compare(12, 4, "fmt "), 0);
        const char rate[4] = {'\x44', '\xac', '\xff', '\x03'};  // 67,087,428 Hz
        bytes.replace(24, 4, rate, 4);
        testing::writeFile(path, bytes);
    };
    const Case cases[] = {
        {"an effect whose header claims 67 MHz", "hit-button.wav", wildRate,
         "ERROR: cannot load sound audio/hit-button.wav (its format is out of range: 67087428 "
         "Hz, 1 channel(s)); it will not be heard"},
        {"pipe as an effect", "hit-button.wav", fifo,
         "ERROR: cannot load sound audio/hit-button.wav (cannot open the file: not a regular "
         "file); it will not be heard"},
        {"device as an effect", "hit-button.wav", zeros,
         "ERROR: cannot load sound audio/hit-button.wav (cannot open the file: not a regular "
         "file); it will not be heard"},
        {"effect over the size cap", "hit-button.wav", huge,
         "ERROR: cannot load sound audio/hit-button.wav (cannot open the file: larger than "
         "67108864 bytes); it will not be heard"},
        {"pipe as a game track", "track3.mp3", fifo,
         "ERROR: cannot load music audio/track3.mp3 (cannot open the file: not a regular file); "
         "it will not be heard"},
        {"pipe as the menu music", "menu.mp3", fifo,
         "ERROR: cannot load music audio/menu.mp3 (cannot open the file: not a regular file); it "
         "will not be heard"},
        {"device as a track", "track3.mp3", zeros,
         "ERROR: cannot load music audio/track3.mp3 (cannot open the file: not a regular file); "
         "it will not be heard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const std::string assets = testing::linkedAssets(dir.path);
        const std::string path = assets + "/audio/" + c.file;
        fs::remove(path);
        c.make(path);

        MixedGame t(kAllOn, MixedGame::Assets{assets});
        ASSERT_TRUE(t.audio);
        SwipeAudio& sound = *t.game->swipeAudio;
        const bool effect = fs::path(c.file).extension() == ".wav";
        sound.playMusic({effect ? "track1" : fs::path(c.file).stem().string(), -1, 0});
        size_t lines = 0;
        for (const auto& line : t.log.lines()) lines += line == c.line;
        EXPECT_EQ(lines, 1u);
        // Everything else loaded and plays.
        EXPECT_EQ(sound.sfx.size(), effect ? 16u : 17u);
        EXPECT_EQ(t.audio->isChannelPlaying(MUSIC_CHANNEL), effect);
        const size_t mark = t.written();
        sound.playSelectPieceSound();
        EXPECT_GT(peak(t.record(mark, 300)), kAudible);
    }
}

// Tracks that are damaged but still hold music: one line naming what is wrong, and what the file
// holds is played.
TEST(Mixer, DamagedTracksAreNamedOnceAndPlayWhatTheyHold) {
    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
        const char* line;
    };
    const Case cases[] = {
        {"cut in half", [](std::string b) { return b.substr(0, b.size() / 2 + 7); },
         "WARNING: music audio/track3.mp3 is damaged (cut short in its last frame); it plays "
         "what it holds"},
        {"zeros in the middle",
         [](std::string b) {
             // replace() rather than a fill over iterators, which GCC 12 at -O3 takes for a
             // write past a short string.
             return b.replace(b.size() / 3, 4000, 4000, '\0');
         },
         "bytes between its frames are no MP3 data); it plays what it holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const std::string assets = testing::linkedAssets(dir.path);
        const std::string path = assets + "/audio/track3.mp3";
        const std::string whole = testing::slurp(path);
        ASSERT_GT(whole.size(), 100000u);
        fs::remove(path);
        testing::writeFile(path, c.damage(whole));

        MixedGame t(kAllOn, MixedGame::Assets{assets});
        ASSERT_TRUE(t.audio);
        SwipeAudio& sound = *t.game->swipeAudio;
        sound.playMusic({"track3", -1, 0});
        sound.stopMusic();
        t.engine->advance(2100);
        sound.playMusic({"track3", -1, 0});  // comes round again: not named again
        size_t lines = 0;
        for (const auto& line : t.log.lines()) lines += line.find(c.line) != std::string::npos;
        EXPECT_EQ(lines, 1u);
        EXPECT_TRUE(t.audio->isChannelPlaying(MUSIC_CHANNEL));
        EXPECT_GT(peak(t.recordFromNow(300)), kAudible);
    }
}

}  // namespace
}  // namespace grimtrail
