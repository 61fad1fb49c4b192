/*
 * Turns one note request into a new buffer of samples. renderNote picks a voice function, which
 * sizes its buffer for the note and its tail, then fills it in one of two ways: by summing
 * decaying partials with addPartial, or by stepping a phase or noise source sample by sample.
 * Velocity scales the result, and short fades shape the onset and the end. Nothing is kept between
 * calls, and noise comes only from the seed passed in, so equal arguments give equal samples.
 */
#include "audio/voices.h"

#include <algorithm>
#include <cmath>

namespace assetgen::voices {
namespace {

using synth::addPartial;
using synth::kRate;
using synth::Mono;
using synth::Rng;
using synth::samplesFor;

// Damps a ringing note after the key is released, with a raised-cosine release.
void applyRelease(Mono& m, double heldFor, double release) {
    // A note held past the end of its buffer is left unchanged, because the start is capped at the
    // buffer's size.
    const size_t from = std::min(m.size(), samplesFor(heldFor));
    const size_t span = std::max<size_t>(1, samplesFor(release));
    for (size_t i = from; i < m.size(); ++i) {
        const double x = static_cast<double>(i - from) / static_cast<double>(span);
        // The gain falls from 1 through 0.5 halfway to 0, and everything after the span is
        // silenced. A release of 0.2 s spans 8820 samples, so the sample 4410 after the start is
        // halved.
        m[i] *= x >= 1.0 ? 0.0 : 0.5 + 0.5 * std::cos(synth::kPi * x);
    }
}

// A short linear attack keeps every onset free of clicks.
void applyAttack(Mono& m, double attack) {
    // At least one sample, so the division is defined and the first sample becomes 0 even for an
    // attack of 0.
    const size_t n = std::min(m.size(), std::max<size_t>(1, samplesFor(attack)));
    for (size_t i = 0; i < n; ++i) m[i] *= static_cast<double>(i) / static_cast<double>(n);
}

Mono celesta(double f, double dur, double vel) {
    // The ring is capped, so a long note can return less sound than its duration; read the length
    // from the buffer. The extra 0.2 s allocated below is exactly the release.
    const double ring = std::min(dur + 0.35, 2.2);
    Mono m(samplesFor(ring + 0.2), 0.0);
    // Higher bars die away sooner: 600 Hz gives 1.1 s and 1200 Hz gives 0.55 s. The clamp keeps
    // the result between 0.385 and 1.76 s.
    const double decay = 1.1 * std::clamp(600.0 / f, 0.35, 1.6);
    addPartial(m.data(), m.size(), f, 1.0, decay);
    addPartial(m.data(), m.size(), 2.0 * f, 0.28, decay * 0.45, 0.3);
    addPartial(m.data(), m.size(), 3.0 * f, 0.10, decay * 0.25, 0.7);
    addPartial(m.data(), m.size(), 4.16 * f, 0.10, 0.025, 1.1);  // the hammer's strike
    for (double& s : m) s *= vel;
    applyAttack(m, 0.0015);
    applyRelease(m, ring, 0.2);
    return m;
}

Mono musicBox(double f, double dur, double vel) {
    // The length is fixed and dur plays no part: a tine rings on however long the key is held.
    Mono m(samplesFor(1.3), 0.0);
    addPartial(m.data(), m.size(), f, 1.0, 0.55);
    addPartial(m.data(), m.size(), 2.76 * f, 0.22, 0.12, 0.4);
    addPartial(m.data(), m.size(), 5.40 * f, 0.10, 0.04, 0.9);
    for (double& s : m) s *= vel;
    applyAttack(m, 0.001);
    applyRelease(m, 1.1, 0.2);
    return m;
}

Mono organ(double f, double dur, double vel) {
    const double release = 0.09;
    Mono m(samplesFor(dur + release), 0.0);
    static constexpr double kRatios[] = {0.5, 1.0, 2.0, 3.0, 4.0, 6.0};
    static constexpr double kLevels[] = {0.35, 1.0, 0.55, 0.25, 0.18, 0.06};
    // Each partial starts half a radian after the one before, so their crests do not all line up
    // at the onset.
    for (int k = 0; k < 6; ++k)
        addPartial(m.data(), m.size(), kRatios[k] * f, kLevels[k], 0.0, 0.5 * k);
    // Tremolo, like a slow rotating speaker.
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // fastSin takes cycles, so this wavers 5.7 times a second, moving the gain between 0.484
        // and 0.616 at full velocity.
        m[i] *= vel * 0.55 * (1.0 + 0.12 * synth::fastSin(5.7 * t));
    }
    applyAttack(m, 0.012);
    applyRelease(m, dur, release);
    return m;
}

// Additive pluck: higher harmonics die away sooner, as on a real string.
Mono pluck(double f, double dur, double vel, int harmonics, double decay, double brightness,
           double releaseAfter) {
    // After five decay times the fundamental is below 1%, so longer holds add nothing. With a
    // decay of 0.28 the ring stops at 1.4 s.
    const double ring = std::min(dur + releaseAfter, decay * 5.0);
    Mono m(samplesFor(ring + 0.08), 0.0);
    for (int k = 1; k <= harmonics; ++k) {
        // The sine is the spectrum of a string plucked at 27% of its length, which makes the
        // fourth harmonic weak. Brightness sets the roll-off: 1.0 divides by k squared, 2.5 by k
        // to the power 1.4. It must be above 0.
        const double amp = std::sin(synth::kPi * k * 0.27) / std::pow(k, 1.0 + 1.0 / brightness);
        // Stiffness stretches the upper harmonics: the tenth lies 4% above ten times f.
        addPartial(m.data(), m.size(), k * f * (1.0 + 0.0004 * k * k), amp,
                   decay / (1.0 + 0.6 * (k - 1) / brightness), 0.0);
    }
    for (double& s : m) s *= vel;
    applyAttack(m, 0.002);
    applyRelease(m, ring, 0.06);
    return m;
}

Mono pluckBass(double f, double dur, double vel) {
    const double ring = dur + 0.05;
    Mono m(samplesFor(ring + 0.06), 0.0);
    // Pitch bounces down a little into the note.
    double phase = 0.0;
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double bend = 1.0 + 0.06 * std::exp(-t / 0.018);
        // The phase is summed step by step because the pitch changes; multiplying the current
        // frequency by t would give the wrong pitch during the bend.
        phase += f * bend / kRate;
        const double env = std::exp(-t / 0.55);
        const double tone = synth::fastSin(phase) +
                            0.45 * synth::fastSin(2.0 * phase) * std::exp(-t / 0.12) +
                            0.18 * synth::fastSin(3.0 * phase) * std::exp(-t / 0.06);
        m[i] = tone * env * vel;
    }
    applyAttack(m, 0.003);
    applyRelease(m, ring, 0.05);
    return m;
}

Mono tuba(double f, double dur, double vel) {
    const double release = 0.07;
    Mono m(samplesFor(dur + release), 0.0);
    double phase = 0.0;
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += f * (1.0 - 0.01 * std::exp(-t / 0.03)) / kRate;
        // This ramp starts at 0 and does the work of applyAttack, which is why there is no call to
        // it below.
        const double swell = std::min(1.0, t / 0.035);
        const double bright = 0.35 + 0.3 * std::exp(-t / 0.08);
        const double tone = synth::fastSin(phase) + bright * synth::fastSin(2.0 * phase) +
                            bright * 0.5 * synth::fastSin(3.0 * phase) +
                            bright * 0.2 * synth::fastSin(4.0 * phase);
        m[i] = tone * swell * (0.8 + 0.2 * std::exp(-t / 0.2)) * vel * 0.7;
    }
    applyRelease(m, dur, release);
    return m;
}

Mono xylophone(double f, double dur, double vel) {
    Mono m(samplesFor(0.45), 0.0);
    addPartial(m.data(), m.size(), f, 1.0, 0.09);
    addPartial(m.data(), m.size(), 3.93 * f, 0.35, 0.03, 0.5);
    addPartial(m.data(), m.size(), 9.2 * f, 0.12, 0.008, 1.0);
    for (double& s : m) s *= vel;
    applyAttack(m, 0.0008);
    applyRelease(m, 0.35, 0.1);
    return m;
}

Mono theremin(double f, double dur, double vel) {
    const double release = 0.12;
    Mono m(samplesFor(dur + release), 0.0);
    double phase = 0.0;
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Vibrato grows to 1.2% of the pitch over the first 0.35 s, while the slide below starts
        // 5% flat and closes with a 40 ms time constant.
        const double depth = 0.012 * std::min(1.0, t / 0.35);
        const double slide = 1.0 - 0.05 * std::exp(-t / 0.04);
        phase += f * slide * (1.0 + depth * synth::fastSin(5.4 * t)) / kRate;
        m[i] = (synth::fastSin(phase) + 0.12 * synth::fastSin(2.0 * phase)) * vel;
    }
    applyAttack(m, 0.045);
    applyRelease(m, dur, release);
    return m;
}

// Harmonics shaped by the two formants of an "oo" vowel, with a slow swell, a wide wavering
// vibrato and a little breath: a friendly ghost rather than a choir.
Mono ghost(double f, double dur, double vel, uint64_t seed) {
    const double release = 0.35;
    Mono m(samplesFor(dur + release), 0.0);
    auto formant = [](double hz, double centre, double width) {
        const double x = (hz - centre) / width;
        return 1.0 / (1.0 + x * x);
    };
    std::vector<double> levels;
    // Levels depend only on f, so they are worked out once, before the sample loop. At 440 Hz the
    // 3500 Hz limit leaves seven harmonics; from 3500 Hz up there are none and only the breath
    // sounds.
    for (int k = 1; k * f < 3500.0 && k <= 16; ++k) {
        const double hz = k * f;
        levels.push_back((formant(hz, 320.0, 90.0) + 0.35 * formant(hz, 800.0, 140.0)) / k);
    }
    Rng rng(seed);
    synth::Biquad breath = synth::Biquad::bandpass(700.0, 1.5);
    double phase = 0.0;
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += f * (1.0 + 0.009 * synth::fastSin(4.6 * t + 0.2)) / kRate;
        double tone = 0.0;
        for (size_t k = 0; k < levels.size(); ++k)
            tone += levels[k] * synth::fastSin(static_cast<double>(k + 1) * phase);
        const double swell = std::min(1.0, t / 0.3);
        m[i] = (tone + 0.25 * breath.process(rng.bipolar())) * swell * vel;
    }
    applyRelease(m, dur, release);
    return m;
}

Mono kick(double vel) {
    Mono m(samplesFor(0.4), 0.0);
    double phase = 0.0;
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch drops from 158 Hz towards 48 Hz, which gives the thump.
        phase += (48.0 + 110.0 * std::exp(-t / 0.035)) / kRate;
        m[i] = synth::fastSin(phase) * std::exp(-t / 0.16) * vel * 1.1;
    }
    applyAttack(m, 0.001);
    applyRelease(m, 0.3, 0.1);
    return m;
}

// The filter is taken by value, so each hit runs its own copy and its state never leaks into
// another. The length must be at least 0.02 s, or the release would start at a negative time.
Mono noiseHit(double length, double decay, synth::Biquad filter, double level, uint64_t seed) {
    Rng rng(seed);
    Mono m(samplesFor(length), 0.0);
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        m[i] = filter.process(rng.bipolar()) * std::exp(-t / decay) * level;
    }
    applyAttack(m, 0.0008);
    applyRelease(m, length - 0.02, 0.02);
    return m;
}

Mono snare(double vel, uint64_t seed) {
    // The noise is made without velocity, since the loop below scales it together with the two
    // drum tones.
    Mono m = noiseHit(0.3, 0.07, synth::Biquad::bandpass(2400.0, 0.8), 1.4, seed);
    addPartial(m.data(), m.size(), 185.0, 0.45, 0.05);
    addPartial(m.data(), m.size(), 330.0, 0.2, 0.03, 0.4);
    for (double& s : m) s *= vel;
    // The tones were added after the noise had its attack, and the second starts away from zero,
    // so the onset is faded again. They need no release: by 0.3 s the longer one has decayed to
    // about 0.25%.
    applyAttack(m, 0.0008);
    return m;
}

Mono woodBlock(double f, double vel) {
    Mono m(samplesFor(0.15), 0.0);
    // A frequency of 0 or less selects the default pitch, so a drum pattern need not supply one,
    // but a positive value does tune the block.
    const double base = f > 0.0 ? f : 1100.0;
    addPartial(m.data(), m.size(), base, 1.0, 0.028);
    addPartial(m.data(), m.size(), base * 2.57, 0.35, 0.012, 0.6);
    for (double& s : m) s *= vel;
    applyAttack(m, 0.0005);
    applyRelease(m, 0.11, 0.04);
    return m;
}

}  // namespace

Mono renderNote(Voice voice, double freq, double duration, double velocity, uint64_t seed) {
    switch (voice) {
        case Voice::Celesta:
            return celesta(freq, duration, velocity);
        case Voice::MusicBox:
            return musicBox(freq, duration, velocity);
        case Voice::Organ:
            return organ(freq, duration, velocity);
        case Voice::Pizzicato:
            return pluck(freq, duration, velocity, 10, 0.28, 1.0, 0.05);
        case Voice::Harpsichord:
            return pluck(freq, duration, velocity * 0.8, 18, 0.9, 2.5, 0.12);
        case Voice::PluckBass:
            return pluckBass(freq, duration, velocity);
        case Voice::Tuba:
            return tuba(freq, duration, velocity);
        case Voice::Xylophone:
            return xylophone(freq, duration, velocity);
        case Voice::Theremin:
            return theremin(freq, duration, velocity);
        case Voice::Kick:
            return kick(velocity);
        case Voice::Snare:
            return snare(velocity, seed);
        case Voice::HatClosed:
            return noiseHit(0.06, 0.012, synth::Biquad::highpass(7500.0), 0.9 * velocity, seed);
        case Voice::HatOpen:
            return noiseHit(0.3, 0.09, synth::Biquad::highpass(6500.0), 0.7 * velocity, seed);
        case Voice::WoodBlock:
            return woodBlock(freq, velocity);
        case Voice::Ghost:
            return ghost(freq, duration, velocity, seed);
        case Voice::Shaker:
            return noiseHit(0.08, 0.025, synth::Biquad::bandpass(6000.0, 1.2), 1.1 * velocity,
                            seed);
    }
    // Reached only by a value outside the enum, which yields an empty buffer. Leaving out a
    // default case lets compilers warn when a new voice has no case here.
    return {};
}

}  // namespace assetgen::voices
