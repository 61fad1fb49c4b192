// The generated sounds, as the game will hear them: every file is decoded through SDL_mixer
// and its samples are checked for length, headroom, loudness and, for music, a seamless loop.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using grimtrail::testing::slurp;

// Decodes the generated sounds through SDL_mixer and measures their samples: length, peak,
// loudness of the sounding part and rate of zero crossings. The fixture opens the audio device
// once before anything is loaded, because the mixer converts each file to the device's format and
// all the arithmetic assumes stereo 16-bit samples at this rate. load keeps every decoded file, so
// the tests share samples they must not change. Two tests also run the generator into temporary
// folders, one for the web quality and one to compare bytes with the existing assets.
constexpr int kRate = 44100;

const std::vector<std::string> kEffects = {
    "bomb-explode",   "collect-done",   "countdown-timer-tick",
    "cross-destroy",  "freeze-timer",   "freezing-destroy",
    "game-over",      "hit-button",     "ice-broken",
    "level-start",    "multi-destroy",  "piece-destroy",
    "piece-drop",     "select-piece",   "thunder-strike",
    "fire-blast",     "piece-unlock",   "select-piece-2",
    "select-piece-3", "select-piece-4", "select-piece-5",
    "select-piece-6", "select-piece-7", "select-piece-8"};
const std::vector<std::string> kTracks = {"menu", "track1", "track2", "track3", "track4"};

std::vector<std::string> effectFiles() {
    std::vector<std::string> files;
    for (const auto& name : kEffects) {
        files.push_back(name + ".wav");
        files.push_back(name + ".ogg");
    }
    return files;
}

std::vector<std::string> trackFiles() {
    std::vector<std::string> files;
    for (const auto& name : kTracks) {
        files.push_back(name + ".mp3");
        files.push_back(name + ".ogg");
    }
    return files;
}

fs::path audioDir() {
    return fs::path(GRIMTRAIL_TEST_ASSETS) / "audio";
}

// Decoded stereo 16-bit samples at 44.1 kHz, interleaved.
struct Decoded {
    std::vector<int16_t> samples;
    // A frame is one left and right pair: 88200 samples are 44100 frames, or one second.
    size_t frames() const { return samples.size() / 2; }
    double seconds() const { return static_cast<double>(frames()) / kRate; }
};

// The floor of 1e-9 turns silence into -180 dB instead of minus infinity.
double toDb(double linear) {
    return 20.0 * std::log10(std::max(linear, 1e-9));
}

double peakDb(const Decoded& d) {
    int peak = 0;
    // As an int, -32768 has the absolute value 32768, which divides to exactly 1.0, or 0 dB.
    for (int16_t s : d.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return toDb(peak / 32768.0);
}

// RMS over the sounding part: 10 ms blocks within 40 dB of the loudest block.
double soundingRmsDb(const Decoded& d) {
    // 441 frames are 10 ms at 44.1 kHz, and two channels make 882 samples.
    const size_t block = 441 * 2;
    std::vector<double> energy;
    for (size_t start = 0; start < d.samples.size(); start += block) {
        const size_t end = std::min(d.samples.size(), start + block);
        double sum = 0.0;
        for (size_t i = start; i < end; ++i) sum += std::pow(d.samples[i] / 32768.0, 2);
        // Divided by the real length, because the last block may be shorter than the rest.
        energy.push_back(sum / static_cast<double>(end - start));
    }
    // Lower than the -180 dB toDb can give, so no samples at all ranks below any measured level.
    if (energy.empty()) return -200.0;
    const double loudest = *std::max_element(energy.begin(), energy.end());
    double sum = 0.0;
    int count = 0;
    for (double e : energy) {
        // Energy is amplitude squared, so a factor of 1e-4 is 40 dB. Leaving out quiet tails keeps
        // a sound with a long fade comparable to a short one. The test for e > 0 matters when
        // everything is silent and the threshold is 0 as well.
        if (e > 0.0 && e >= loudest * 1e-4) {
            sum += e;
            ++count;
        }
    }
    return count ? toDb(std::sqrt(sum / count)) : -200.0;
}

// Rate at which the waveform crosses zero, as a rough measure of how bright a sound is (Hz).
double crossingRate(const Decoded& d) {
    if (d.frames() == 0) return 0.0;
    size_t crossings = 0;
    // Steps by two to follow the left channel alone; comparing neighbouring samples would mix the
    // channels.
    for (size_t i = 2; i < d.samples.size(); i += 2)
        if ((d.samples[i - 2] < 0) != (d.samples[i] < 0)) ++crossings;
    // A wave crosses zero twice per cycle, hence the half: 880 crossings in one second are 440 Hz.
    return 0.5 * static_cast<double>(crossings) / d.seconds();
}

// Opening the device is suite-wide because load's cache outlives a single test and its samples
// depend on the format opened here.
class AudioFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The last argument, 0, keeps a driver that is already set. It has to come before
        // SDL_Init, which chooses the driver.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // CTest sets it; a direct run needs no card
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        // Asks for the format really in use, since a different rate or channel count would make
        // every length and level wrong.
        Mix_QuerySpec(&rate, &format, &channels);
        ASSERT_EQ(rate, kRate);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 2);
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    // Decodes each file once for the whole suite.
    static const Decoded& load(const std::string& file, const fs::path& dir = audioDir()) {
        // Keyed by full path, so the desktop and web versions of one name stay apart. Map entries
        // do not move when others are added, so a test can hold two returned references at once.
        static std::map<fs::path, Decoded> cache;
        const fs::path path = dir / file;
        auto it = cache.find(path);
        if (it != cache.end()) return it->second;
        Decoded d;
        Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
        // A file that cannot be decoded fails here and is cached as empty; later tests then see
        // zero frames.
        EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
        if (chunk) {
            const auto* data = reinterpret_cast<const int16_t*>(chunk->abuf);
            // alen counts bytes, two per sample. The samples are copied because freeing the chunk
            // releases its buffer.
            d.samples.assign(data, data + chunk->alen / 2);
            Mix_FreeChunk(chunk);
        }
        return cache.emplace(path, std::move(d)).first->second;
    }
};

TEST_F(AudioFiles, EffectsAreShortAndLeaveHeadroom) {
    for (const auto& file : effectFiles()) {
        SCOPED_TRACE(file);
        const Decoded& d = load(file);
        ASSERT_GT(d.frames(), 0u);
        EXPECT_GE(d.seconds(), 0.05);
        EXPECT_LE(d.seconds(), 3.5);
        // -1 dB is about 0.891 of full scale, so no sample may exceed 29204 in size.
        EXPECT_LE(peakDb(d), -1.0);
    }
}

TEST_F(AudioFiles, TracksAreLoopsOfAComfortableLengthWithHeadroom) {
    for (const auto& file : trackFiles()) {
        SCOPED_TRACE(file);
        const Decoded& d = load(file);
        ASSERT_GT(d.frames(), 0u);
        EXPECT_GE(d.seconds(), 45.0);
        EXPECT_LE(d.seconds(), 90.0);
        EXPECT_LE(peakDb(d), -1.0);
    }
}

// The decoder must hand back exactly the loop: MP3's encoder delay and padding are dropped, so
// both formats of a track decode to the same whole number of bars.
TEST_F(AudioFiles, BothFormatsOfATrackDecodeToTheSameLength) {
    for (const auto& name : kTracks) {
        SCOPED_TRACE(name);
        EXPECT_EQ(load(name + ".mp3").frames(), load(name + ".ogg").frames());
    }
}

TEST_F(AudioFiles, MusicLoopsJoinWithoutAJump) {
    for (const auto& file : trackFiles()) {
        SCOPED_TRACE(file);
        const Decoded& d = load(file);
        ASSERT_GE(d.frames(), 2u);
        for (size_t c = 0; c < 2; ++c) {
            const int first = d.samples[c];
            // Size minus 2 is the left sample of the last frame, and adding c selects the channel,
            // matching samples[c] at the start.
            const int last = d.samples[d.samples.size() - 2 + c];
            // One percent of full scale: the step from the last frame to the first may be at most
            // 327.
            EXPECT_LT(std::abs(last - first), 0.01 * 32768) << "channel " << c;
        }
        // The join must not be a stretch of silence either: the music plays on across it.
        const size_t window = kRate / 10;
        double edge = 0.0;
        // Covers 100 ms, 4410 frames, at each end of the left channel, the end being read
        // backwards. Both sums go into one mean, hence the divisor of twice the window.
        for (size_t i = 0; i < window; ++i)
            edge += std::pow(d.samples[2 * i] / 32768.0, 2) +
                    std::pow(d.samples[d.samples.size() - 2 - 2 * i] / 32768.0, 2);
        EXPECT_GT(toDb(std::sqrt(edge / (2.0 * window))), -50.0);
    }
}

TEST_F(AudioFiles, EffectsShareOneLoudnessAndSoDoTracks) {
    for (const std::string ext : {".wav", ".ogg"}) {
        std::vector<double> levels;
        for (const auto& name : kEffects) levels.push_back(soundingRmsDb(load(name + ext)));
        const auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
        // 6 dB is about a factor of two in amplitude; the tracks below are held to 3 dB, about
        // 1.4.
        EXPECT_LE(*hi - *lo, 6.0) << "effects " << ext << ": quietest "
                                  << kEffects[static_cast<size_t>(lo - levels.begin())] << " "
                                  << *lo << " dB, loudest "
                                  << kEffects[static_cast<size_t>(hi - levels.begin())] << " "
                                  << *hi;
    }
    std::vector<double> effectLevels, trackLevels;
    for (const auto& name : kEffects) effectLevels.push_back(soundingRmsDb(load(name + ".wav")));
    for (const std::string ext : {".mp3", ".ogg"}) {
        std::vector<double> levels;
        for (const auto& name : kTracks) levels.push_back(soundingRmsDb(load(name + ext)));
        const auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
        EXPECT_LE(*hi - *lo, 3.0) << "tracks " << ext;
        trackLevels.insert(trackLevels.end(), levels.begin(), levels.end());
    }
    // Effects and music sit in the same range, so neither drowns the other.
    auto mean = [](const std::vector<double>& v) {
        // Averages decibel values, not energies, so one loud sound does not dominate the mean.
        double s = 0.0;
        for (double x : v) s += x;
        return s / static_cast<double>(v.size());
    };
    EXPECT_LE(std::abs(mean(effectLevels) - mean(trackLevels)), 6.0);
}

// Rough character of each effect: how long it lasts and whether its weight is low or bright.
TEST_F(AudioFiles, EffectsHaveTheCharacterOfTheirNames) {
    struct Expectation {
        std::string name;
        double maxSeconds;
        double minCrossing;  // Hz
        double maxCrossing;  // Hz
    };
    const std::vector<Expectation> table = {
        {"bomb-explode", 2.5, 0, 500},      {"thunder-strike", 4.0, 0, 600},
        {"select-piece", 0.15, 1000, 4000}, {"countdown-timer-tick", 0.2, 700, 6000},
        {"hit-button", 0.15, 400, 4000},    {"piece-drop", 0.2, 500, 3000},
        {"ice-broken", 1.0, 2000, 20000},   {"freeze-timer", 2.0, 1000, 20000},
        {"piece-destroy", 0.5, 150, 3000},  {"piece-unlock", 0.8, 1000, 20000},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.name);
        const Decoded& d = load(e.name + ".wav");
        EXPECT_LE(d.seconds(), e.maxSeconds);
        // The crossing rate stands for brightness: bomb-explode must stay below 500 Hz, while
        // ice-broken has to reach 2000 Hz.
        const double rate = crossingRate(d);
        EXPECT_GE(rate, e.minCrossing);
        EXPECT_LE(rate, e.maxCrossing);
    }
}

// The select sound's ladder: the same blip, each step higher than the one below, the top an
// octave over the plain select sound.
TEST_F(AudioFiles, TheSelectLadderClimbsAnOctaveInEightSteps) {
    const Decoded& base = load("select-piece.wav");
    double below = crossingRate(base);
    for (int step = 2; step <= 8; ++step) {
        const std::string name = "select-piece-" + std::to_string(step);
        SCOPED_TRACE(name);
        const Decoded& d = load(name + ".wav");
        EXPECT_EQ(d.frames(), base.frames());
        const double rate = crossingRate(d);
        EXPECT_GT(rate, below * 1.03);
        below = rate;
    }
    const double octave = below / crossingRate(base);
    EXPECT_GT(octave, 1.85);
    EXPECT_LT(octave, 2.15);
}

// The browser's download: `--quality web` writes the Ogg files alone, the music at about half the
// desktop's size, each sound as long and as loud as the desktop's.
TEST_F(AudioFiles, TheWebQualityIsOggAloneSmallerAndTheSameSounds) {
    const fs::path out =
        fs::temp_directory_path() / ("grimtrail-web-audio-" + std::to_string(::getpid()));
    // Files left from an earlier run with the same process id would be counted below.
    fs::remove_all(out);
    const std::string command =
        std::string(GRIMTRAIL_ASSETGEN) + " --quality web --out " + out.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const fs::path web = out / "audio";
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(web)) {
        ++files;
        EXPECT_EQ(entry.path().extension(), ".ogg") << entry.path();
    }
    // 17 effects and 5 tracks, one file each, make 22.
    EXPECT_EQ(files, kEffects.size() + kTracks.size());
    std::vector<std::string> all = kEffects;
    all.insert(all.end(), kTracks.begin(), kTracks.end());
    for (const auto& name : all) {
        SCOPED_TRACE(name);
        const std::string file = name + ".ogg";
        // The references point into load's cache, so the samples remain after the folder is
        // removed.
        const Decoded& small = load(file, web);
        const Decoded& full = load(file);
        EXPECT_EQ(small.frames(), full.frames());
        EXPECT_NEAR(soundingRmsDb(small), soundingRmsDb(full), 1.0);
        // Half a decibel looser than the limit of -1 dB for the desktop files.
        EXPECT_LE(peakDb(small), -0.5);
    }
    for (const auto& name : kTracks) {
        SCOPED_TRACE(name);
        // A desktop track of 1,000,000 bytes allows fewer than 600,000 here. Only the music is
        // held to this.
        EXPECT_LT(fs::file_size(web / (name + ".ogg")),
                  0.6 * static_cast<double>(fs::file_size(audioDir() / (name + ".ogg"))));
    }
    fs::remove_all(out);
}

// The generator is deterministic: a second run writes the very same bytes.
TEST(AudioGeneration, IsByteIdenticalFromRunToRun) {
    const fs::path generator = GRIMTRAIL_ASSETGEN;
    const fs::path out =
        fs::temp_directory_path() / ("grimtrail-audio-" + std::to_string(::getpid()));
    // The folder name differs from the web test's, so the two cannot disturb each other within one
    // process.
    fs::remove_all(out);
    std::ostringstream command;
    // Streaming a path writes it in quotes, so a folder name with blanks reaches the shell as one
    // argument.
    command << generator << " --out " << out << " > /dev/null";
    ASSERT_EQ(std::system(command.str().c_str()), 0);
    std::vector<std::string> files = effectFiles();
    for (const auto& f : trackFiles()) files.push_back(f);
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        const std::string fresh = slurp(out / "audio" / file);
        // Two empty results would compare equal, so the fresh file must have content before the
        // comparison means anything.
        EXPECT_FALSE(fresh.empty());
        // A plain == keeps a mismatch from printing both binary files in the report.
        EXPECT_TRUE(fresh == slurp(audioDir() / file));
    }
    fs::remove_all(out);
}

}  // namespace
