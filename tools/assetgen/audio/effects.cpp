#include "audio/effects.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "audio/voices.h"

namespace assetgen::effects {
namespace {

using synth::addPartial;
using synth::Biquad;
using synth::kRate;
using synth::midiToHz;
using synth::Mono;
using synth::Rng;
using synth::samplesFor;
using voices::renderNote;
using voices::Voice;

double timeOf(size_t i) {
    return static_cast<double>(i) / kRate;
}

void mixAt(Mono& dst, const Mono& src, double at, double gain = 1.0) {
    const size_t offset = samplesFor(at);
    for (size_t i = 0; i < src.size() && offset + i < dst.size(); ++i)
        dst[offset + i] += src[i] * gain;
}

void note(Mono& dst, Voice v, double midi, double at, double dur, double vel, Rng& rng) {
    mixAt(dst, renderNote(v, midiToHz(midi), dur, vel, rng.next()), at);
}

// Decaying sine partial starting at `at` seconds, struck with a very short attack so that
// the onset is a tap rather than a broadband click.
void ring(Mono& dst, double at, double freq, double amp, double decay) {
    const size_t offset = std::min(dst.size(), samplesFor(at));
    Mono partial(dst.size() - offset, 0.0);
    addPartial(partial.data(), partial.size(), freq, amp, decay);
    const size_t attack = std::min(partial.size(), samplesFor(0.0004));
    for (size_t i = 0; i < attack; ++i)
        partial[i] *= static_cast<double>(i) / static_cast<double>(attack);
    for (size_t i = 0; i < partial.size(); ++i) dst[offset + i] += partial[i];
}

// Noise through a band-pass or low-pass whose centre follows `cutoff(t)`, shaped by `env(t)`.
void noiseSweep(Mono& dst, Rng& rng, double at, double length, bool lowpass, double q,
                const std::function<double(double)>& cutoff,
                const std::function<double(double)>& env) {
    Biquad filter;
    const size_t offset = samplesFor(at);
    const size_t n = samplesFor(length);
    for (size_t i = 0; i < n && offset + i < dst.size(); ++i) {
        const double t = timeOf(i);
        if ((i & 15) == 0) {
            if (lowpass)
                filter.setLowpass(cutoff(t), q);
            else
                filter.setBandpass(cutoff(t), q);
        }
        const double tail = std::min(1.0, (length - t) / 0.01);
        dst[offset + i] += filter.process(rng.bipolar()) * env(t) * tail;
    }
}

// Sine glide from f0 to f1 (exponentially) with an envelope.
void glide(Mono& dst, double at, double length, double f0, double f1, double amp,
           const std::function<double(double)>& env, double second = 0.0) {
    const size_t offset = samplesFor(at);
    const size_t n = samplesFor(length);
    double phase = 0.0;
    for (size_t i = 0; i < n && offset + i < dst.size(); ++i) {
        const double x = timeOf(i) / length;
        const double f = f0 * std::pow(f1 / f0, x);
        phase += f / kRate;
        const double tone = synth::fastSin(phase) + second * synth::fastSin(2.0 * phase);
        // The last few milliseconds fade out, so that a glide never stops on a step.
        const double tail = std::min(1.0, (length - timeOf(i)) / 0.01);
        dst[offset + i] += tone * amp * env(timeOf(i)) * tail;
    }
}

double expDecay(double t, double attack, double decay) {
    return std::min(1.0, t / attack) * std::exp(-t / decay);
}

// Gentle fades at both ends so that no effect starts or stops on a step.
void finish(Mono& m) {
    const size_t in = std::min(m.size(), samplesFor(0.0006));
    for (size_t i = 0; i < in; ++i) m[i] *= static_cast<double>(i) / static_cast<double>(in);
    const size_t out = std::min(m.size(), samplesFor(0.015));
    for (size_t i = 0; i < out; ++i)
        m[m.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
}

// --- the effects -----------------------------------------------------------------------

// A deep thump that drops in pitch, a burst of blast and a long low rumble.
Mono bombExplode(Rng& rng) {
    Mono m(samplesFor(1.7), 0.0);
    glide(m, 0.0, 0.9, 130.0, 38.0, 1.0, [](double t) { return expDecay(t, 0.002, 0.22); });
    noiseSweep(
        m, rng, 0.0, 0.7, true, 0.8, [](double t) { return 200.0 + 3500.0 * std::exp(-t / 0.08); },
        [](double t) { return 0.9 * expDecay(t, 0.001, 0.12); });
    Rng lfo(rng.next());
    const double p1 = lfo.uniform(), p2 = lfo.uniform();
    noiseSweep(
        m, rng, 0.02, 1.65, true, 0.9, [](double) { return 110.0; },
        [p1, p2](double t) {
            const double wobble =
                1.0 + 0.35 * synth::fastSin(3.1 * t + p1) + 0.25 * synth::fastSin(7.3 * t + p2);
            return 6.0 * wobble * expDecay(t, 0.06, 0.5);
        });
    for (double& s : m) s = std::tanh(1.6 * s) / 1.6;
    return m;
}

// A cheerful climbing chime, rounded off with a sparkle.
Mono collectDone(Rng& rng) {
    Mono m(samplesFor(1.3), 0.0);
    const double notes[] = {69, 72, 76, 81, 84};
    for (int i = 0; i < 5; ++i)
        note(m, Voice::Celesta, notes[i], 0.07 * i, i == 4 ? 0.6 : 0.15, i == 4 ? 0.9 : 0.7, rng);
    note(m, Voice::MusicBox, 93, 0.33, 0.3, 0.35, rng);
    for (int i = 0; i < 6; ++i)
        ring(m, 0.3 + 0.06 * i + 0.02 * rng.uniform(), 3000.0 + 3000.0 * rng.uniform(), 0.08, 0.04);
    return m;
}

// A clock's tick: a short woody click with a bright edge.
Mono countdownTick(Rng& rng) {
    Mono m(samplesFor(0.12), 0.0);
    noiseSweep(
        m, rng, 0.0, 0.01, false, 3.0, [](double) { return 3600.0; },
        [](double t) { return 1.6 * std::exp(-t / 0.0015); });
    ring(m, 0.0, 2150.0, 0.55, 0.012);
    ring(m, 0.0, 4700.0, 0.25, 0.005);
    ring(m, 0.0, 950.0, 0.4, 0.02);
    return m;
}

// Two beams sweeping across each other, then a zap.
Mono crossDestroy(Rng& rng) {
    Mono m(samplesFor(0.95), 0.0);
    auto env = [](double t) { return std::min(1.0, t / 0.02) * std::exp(-t / 0.25); };
    glide(m, 0.0, 0.55, 260.0, 1900.0, 0.45, env, 0.3);
    glide(m, 0.0, 0.55, 1900.0, 260.0, 0.45, env, 0.3);
    noiseSweep(
        m, rng, 0.0, 0.6, false, 1.5, [](double t) { return 500.0 + 5000.0 * t; },
        [](double t) { return 1.1 * std::min(1.0, t / 0.05) * std::exp(-t / 0.2); });
    // The zap: a quick falling buzz with a crackle of noise.
    glide(
        m, 0.3, 0.5, 1500.0, 120.0, 0.5, [](double t) { return expDecay(t, 0.002, 0.12); }, 0.6);
    noiseSweep(
        m, rng, 0.3, 0.4, false, 0.9, [](double) { return 2500.0; },
        [](double t) { return 0.8 * expDecay(t, 0.001, 0.06); });
    return m;
}

// Frost spreading: a glassy cluster that shivers in, over a cold hiss sliding down.
Mono freezeTimer(Rng& rng) {
    Mono m(samplesFor(1.4), 0.0);
    const double cluster[] = {88, 91, 95, 98, 100, 103};
    for (int i = 0; i < 6; ++i) note(m, Voice::MusicBox, cluster[i], 0.05 * i, 0.5, 0.45, rng);
    note(m, Voice::Celesta, 76, 0.0, 0.8, 0.6, rng);
    note(m, Voice::Celesta, 83, 0.02, 0.8, 0.45, rng);
    noiseSweep(
        m, rng, 0.0, 1.2, false, 4.0, [](double t) { return 9000.0 - 5000.0 * t; },
        [](double t) { return 1.2 * std::min(1.0, t / 0.15) * std::exp(-t / 0.45); });
    return m;
}

// The ice lets go: a falling glassy run and a soft shatter.
Mono freezingDestroy(Rng& rng) {
    Mono m(samplesFor(1.1), 0.0);
    const double run[] = {100, 95, 91, 88, 83, 79};
    for (int i = 0; i < 6; ++i) note(m, Voice::MusicBox, run[i], 0.055 * i, 0.4, 0.5, rng);
    noiseSweep(
        m, rng, 0.0, 0.6, false, 1.2, [](double) { return 5500.0; },
        [](double t) { return 0.9 * expDecay(t, 0.002, 0.09); });
    for (int i = 0; i < 10; ++i)
        ring(m, 0.01 + 0.2 * rng.uniform(), 2500.0 + 6000.0 * rng.uniform(),
             0.06 + 0.06 * rng.uniform(), 0.02 + 0.05 * rng.uniform());
    glide(m, 0.0, 0.9, 600.0, 300.0, 0.12, [](double t) { return expDecay(t, 0.05, 0.3); });
    return m;
}

// A playful minor flourish that lands on a bright major chord.
Mono gameOver(Rng& rng) {
    Mono m(samplesFor(2.3), 0.0);
    const double run[] = {62, 65, 69, 74};
    for (int i = 0; i < 4; ++i) {
        note(m, Voice::Pizzicato, run[i], 0.13 * i, 0.12, 0.8, rng);
        note(m, Voice::Celesta, run[i] + 12, 0.13 * i, 0.12, 0.45, rng);
    }
    const double chord[] = {50, 62, 66, 69, 74};
    for (double n : chord) note(m, Voice::Organ, n, 0.52, 1.2, 0.28, rng);
    note(m, Voice::Celesta, 78, 0.52, 1.0, 0.6, rng);
    note(m, Voice::Celesta, 81, 0.64, 1.0, 0.5, rng);
    note(m, Voice::MusicBox, 86, 0.76, 0.8, 0.35, rng);
    return m;
}

// A soft, low click.
Mono hitButton(Rng& rng) {
    Mono m(samplesFor(0.08), 0.0);
    noiseSweep(
        m, rng, 0.0, 0.01, true, 0.7, [](double) { return 2500.0; },
        [](double t) { return 1.5 * std::exp(-t / 0.0012); });
    ring(m, 0.0, 720.0, 0.7, 0.009);
    ring(m, 0.0, 1450.0, 0.25, 0.005);
    return m;
}

// A sharp crack, then glassy splinters tinkling away.
Mono iceBroken(Rng& rng) {
    Mono m(samplesFor(0.75), 0.0);
    Biquad hp = Biquad::highpass(1800.0);
    Rng crackNoise(rng.next());
    for (size_t i = 0; i < samplesFor(0.03); ++i)
        m[i] += hp.process(crackNoise.bipolar()) * 1.4 * std::exp(-timeOf(i) / 0.005);
    for (int i = 0; i < 9; ++i)
        ring(m, 0.003 * i, 2500.0 + 6500.0 * rng.uniform(), 0.18, 0.02 + 0.08 * rng.uniform());
    for (int i = 0; i < 8; ++i) {
        const double at = 0.08 + 0.4 * rng.uniform();
        const double f = 3000.0 + 5000.0 * rng.uniform();
        ring(m, at, f, 0.12, 0.03);
        ring(m, at, f * 1.53, 0.06, 0.015);
    }
    return m;
}

// Three steps up and a bright landing: off we go.
Mono levelStart(Rng& rng) {
    Mono m(samplesFor(1.3), 0.0);
    const double steps[] = {64, 67, 71, 76};
    for (int i = 0; i < 4; ++i) {
        note(m, Voice::Pizzicato, steps[i], 0.12 * i, 0.1, 0.7, rng);
        note(m, Voice::Celesta, steps[i] + 12, 0.12 * i, i == 3 ? 0.6 : 0.1, 0.55, rng);
    }
    for (double n : {52.0, 64.0, 67.0, 71.0}) note(m, Voice::Organ, n, 0.36, 0.5, 0.2, rng);
    note(m, Voice::MusicBox, 95, 0.42, 0.4, 0.3, rng);
    return m;
}

// A magic spell: a fast glittering run over a rising whoosh.
Mono multiDestroy(Rng& rng) {
    Mono m(samplesFor(1.0), 0.0);
    const int scale[] = {0, 3, 5, 7, 10};
    for (int i = 0; i < 14; ++i) {
        const double midi = 69 + 12 * (i / 5) + scale[i % 5];
        ring(m, 0.035 * i, midiToHz(midi), 0.25, 0.07);
        ring(m, 0.035 * i, 2.0 * midiToHz(midi), 0.08, 0.03);
    }
    noiseSweep(
        m, rng, 0.0, 0.8, false, 2.0, [](double t) { return 800.0 + 7000.0 * t; },
        [](double t) { return 0.9 * std::min(1.0, t / 0.3) * std::exp(-t / 0.3); });
    glide(m, 0.45, 0.5, 2200.0, 3300.0, 0.12, [](double t) { return expDecay(t, 0.01, 0.12); });
    return m;
}

// A bubbly pop with a puff of air.
Mono pieceDestroy(Rng& rng) {
    Mono m(samplesFor(0.3), 0.0);
    glide(
        m, 0.0, 0.25, 950.0, 240.0, 0.8, [](double t) { return expDecay(t, 0.002, 0.05); }, 0.15);
    noiseSweep(
        m, rng, 0.0, 0.2, false, 1.0, [](double t) { return 1800.0 - 3000.0 * t; },
        [](double t) { return 0.9 * expDecay(t, 0.002, 0.035); });
    return m;
}

// A light wooden tock.
Mono pieceDrop(Rng& rng) {
    Mono m(samplesFor(0.12), 0.0);
    ring(m, 0.0, 860.0, 0.8, 0.022);
    ring(m, 0.0, 2280.0, 0.3, 0.009);
    ring(m, 0.0, 3950.0, 0.12, 0.004);
    noiseSweep(
        m, rng, 0.0, 0.006, false, 1.5, [](double) { return 1500.0; },
        [](double t) { return 0.8 * std::exp(-t / 0.001); });
    return m;
}

// A short bright blip that lifts a little in pitch, `semitones` above the plain select sound.
Mono selectBlip(double semitones) {
    const double ratio = std::pow(2.0, semitones / 12.0);
    Mono m(samplesFor(0.1), 0.0);
    glide(
        m, 0.0, 0.095, 1320.0 * ratio, 1560.0 * ratio, 0.8,
        [](double t) { return expDecay(t, 0.002, 0.028); }, 0.3);
    return m;
}

Mono selectPiece(Rng&) {
    return selectBlip(0);
}

// The ladder a growing path climbs: the steps above the plain select sound, up a major scale to
// its octave, so that a long path sounds like a tune rising rather than a siren.
template <int Semitones>
Mono selectPieceStep(Rng&) {
    return selectBlip(Semitones);
}

// A crack of lightning and a long rolling rumble.
Mono thunderStrike(Rng& rng) {
    Mono m(samplesFor(3.3), 0.0);
    Rng crack(rng.next());
    // The crack: a few bursts of noise, kept below the harshest highs so that it stays a
    // crack after lossy encoding rather than a spray of overshooting peaks.
    Biquad hp = Biquad::highpass(500.0);
    Biquad lp = Biquad::lowpass(5000.0);
    for (int burst = 0; burst < 4; ++burst) {
        const double at = burst == 0 ? 0.0 : 0.02 + 0.12 * crack.uniform();
        const size_t from = samplesFor(at);
        for (size_t i = 0; i < samplesFor(0.06); ++i)
            m[from + i] += lp.process(hp.process(crack.bipolar())) * (burst == 0 ? 1.2 : 0.6) *
                           std::exp(-timeOf(i) / 0.012);
    }
    Rng lfo(rng.next());
    double phases[4];
    for (double& p : phases) p = lfo.uniform();
    noiseSweep(
        m, rng, 0.01, 3.28, true, 0.8, [](double t) { return 320.0 - 70.0 * t; },
        [phases](double t) {
            const double roll = 1.0 + 0.5 * synth::fastSin(1.3 * t + phases[0]) +
                                0.35 * synth::fastSin(2.9 * t + phases[1]) +
                                0.25 * synth::fastSin(6.1 * t + phases[2]);
            return 2.4 * std::max(0.1, roll) * std::min(1.0, t / 0.12) * std::exp(-t / 0.9);
        });
    return m;
}

// A roaring whoosh of flame with crackles.
Mono fireBlast(Rng& rng) {
    Mono m(samplesFor(1.15), 0.0);
    noiseSweep(
        m, rng, 0.0, 1.1, false, 1.1,
        [](double t) {
            return t < 0.2 ? 400.0 + 10000.0 * t : 2400.0 * std::exp(-(t - 0.2) / 0.6);
        },
        [](double t) { return 1.6 * std::min(1.0, t / 0.12) * std::exp(-t / 0.35); });
    glide(m, 0.0, 0.9, 90.0, 55.0, 0.35, [](double t) { return expDecay(t, 0.08, 0.3); });
    Rng sparks(rng.next());
    for (int i = 0; i < 22; ++i) {
        const double at = 0.05 + 0.8 * sparks.uniform();
        ring(m, at, 1500.0 + 4000.0 * sparks.uniform(), 0.15 * sparks.uniform(), 0.003);
    }
    return m;
}

// A key turning: two metal clicks and a small chime as the lock falls open.
Mono pieceUnlock(Rng& rng) {
    Mono m(samplesFor(0.5), 0.0);
    for (double f : {3100.0, 4700.0, 6200.0}) ring(m, 0.0, f, 0.25, 0.008);
    for (double f : {2300.0, 3500.0, 5100.0}) ring(m, 0.085, f, 0.25, 0.01);
    noiseSweep(
        m, rng, 0.0, 0.01, false, 2.0, [](double) { return 4000.0; },
        [](double t) { return 1.0 * std::exp(-t / 0.0015); });
    note(m, Voice::Celesta, 88, 0.14, 0.2, 0.55, rng);
    note(m, Voice::Celesta, 95, 0.2, 0.2, 0.4, rng);
    return m;
}

}  // namespace

const std::vector<Effect>& allEffects() {
    static const std::vector<Effect> effects = {
        {"bomb-explode", bombExplode},
        {"collect-done", collectDone},
        {"countdown-timer-tick", countdownTick},
        {"cross-destroy", crossDestroy},
        {"freeze-timer", freezeTimer},
        {"freezing-destroy", freezingDestroy},
        {"game-over", gameOver},
        {"hit-button", hitButton},
        {"ice-broken", iceBroken},
        {"level-start", levelStart},
        {"multi-destroy", multiDestroy},
        {"piece-destroy", pieceDestroy},
        {"piece-drop", pieceDrop},
        {"select-piece", selectPiece},
        {"select-piece-2", selectPieceStep<2>},
        {"select-piece-3", selectPieceStep<4>},
        {"select-piece-4", selectPieceStep<5>},
        {"select-piece-5", selectPieceStep<7>},
        {"select-piece-6", selectPieceStep<9>},
        {"select-piece-7", selectPieceStep<11>},
        {"select-piece-8", selectPieceStep<12>},
        {"thunder-strike", thunderStrike},
        {"fire-blast", fireBlast},
        {"piece-unlock", pieceUnlock},
    };
    return effects;
}

Mono renderEffect(const Effect& effect) {
    Rng rng(synth::seedFromName(effect.name));
    Mono m = effect.make(rng);
    finish(m);
    return m;
}

}  // namespace assetgen::effects
