#include "audio/audio.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/effects.h"
#include "audio/encode.h"
#include "audio/music.h"
#include "audio/synth.h"

namespace assetgen {
namespace {

// Effects sit at the same sounding level as the music.
constexpr double kEffectRmsDb = -20.0;
// The weighting's own gain around 1 kHz, and how far it may move an effect's level.
constexpr double kWeightingCentre = 1.0;
constexpr double kMaxTrimDb = 2.0;
// Peaks stay this far below full scale before encoding, leaving room for the codecs' overshoot.
constexpr double kEffectCeilingDb = -3.0;

// The Ogg serial numbers only need to be fixed; one per file keeps them distinct too.
int serialFor(const std::string& name) {
    return static_cast<int>(synth::seedFromName(name, 0x4f676753ULL) & 0x7fffffff);
}

// Vorbis qualities (mono effects, stereo music). The music is most of a web page's download:
// at 0.0 a track is near 64 kbit/s, half the desktop's, and the synthesised tones stay clean.
struct OggQualities {
    float effects, music;
};
OggQualities oggQualities(AudioQuality q) {
    return q == AudioQuality::web ? OggQualities{0.3f, 0.0f} : OggQualities{0.5f, 0.4f};
}

void makeEffect(const effects::Effect& effect, const std::filesystem::path& dir,
                AudioQuality quality) {
    std::vector<double> samples = effects::renderEffect(effect);
    // Bright sounds seem louder than dull ones at the same RMS; lean the level towards what
    // the ear hears, but only so far that every effect stays close to the others in RMS.
    const double weighing = synth::gainToDb(synth::soundingRms(samples, 1)) -
                            synth::gainToDb(synth::weightedSoundingRms(samples));
    const double trim = std::clamp(weighing + kWeightingCentre, -kMaxTrimDb, kMaxTrimDb);
    synth::levelTo(samples, 1, kEffectRmsDb + trim, kEffectCeilingDb);
    const std::vector<int16_t> pcm = synth::toPcm16(samples);
    if (quality == AudioQuality::desktop) audio::writeWav(dir / (effect.name + ".wav"), pcm, 1);
    audio::writeOgg(dir / (effect.name + ".ogg"), pcm, 1, serialFor(effect.name),
                    oggQualities(quality).effects);
}

void makeTrack(const music::Style& style, const std::filesystem::path& dir, AudioQuality quality) {
    const std::vector<int16_t> pcm = synth::toPcm16(music::renderTrack(style));
    if (quality == AudioQuality::desktop) audio::writeMp3(dir / (style.name + ".mp3"), pcm, 2);
    audio::writeOgg(dir / (style.name + ".ogg"), pcm, 2, serialFor(style.name),
                    oggQualities(quality).music);
}

}  // namespace

void generateAudio(const std::filesystem::path& outDir, AudioQuality quality) {
    const std::filesystem::path dir = outDir / "audio";
    std::filesystem::create_directories(dir);

    // Every job writes its own files and depends on nothing but its own seed, so the order
    // in which the threads take them changes nothing in the output. The tracks are the
    // longest jobs and go first.
    std::vector<std::function<void()>> jobs;
    for (const music::Style& style : music::allTracks())
        jobs.push_back([&style, dir, quality] { makeTrack(style, dir, quality); });
    for (const effects::Effect& effect : effects::allEffects())
        jobs.push_back([&effect, dir, quality] { makeEffect(effect, dir, quality); });

    std::atomic<size_t> nextJob{0};
    std::mutex failureLock;
    std::vector<std::string> failures;
    auto worker = [&] {
        for (size_t j = nextJob++; j < jobs.size(); j = nextJob++) {
            try {
                jobs[j]();
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(failureLock);
                failures.push_back(e.what());
            }
        }
    };
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1,
                                              std::min<size_t>(jobs.size(), 8));
    std::vector<std::thread> pool;
    for (size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();

    if (!failures.empty()) {
        for (const std::string& f : failures)
            std::fprintf(stderr, "assetgen: audio: %s\n", f.c_str());
        std::exit(1);
    }
}

}  // namespace assetgen
