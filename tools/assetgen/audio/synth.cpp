/*
 * Builds the sound toolkit from small parts: seeded random numbers, pitch and level conversions,
 * sine partials, filters, a reverb, loudness measurement and final levelling. The random
 * generator, filters and reverb carry state from call to call, so samples must go through them one
 * at a time and in order; the free functions keep nothing between calls. Levelling measures only
 * the sounding part of a buffer, then applies gain and a soft limiter, and conversion to 16-bit is
 * the natural last step after it.
 */
#include "audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen::synth {

uint64_t Rng::next() {
    // The step is odd and the addition wraps, so the state visits all 2^64 values before
    // repeating, and a zero seed works as well as any other.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53, so the result
    // can be 0 but never 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::bipolar() {
    return 2.0 * uniform() - 1.0;
}

// Both ends are included: range(1, 6) has span 6, and a remainder of 0 to 5 gives 1 to 6. hi must
// not be below lo, since hi = lo - 1 would divide by zero.
int Rng::range(int lo, int hi) {
    const auto span = static_cast<uint64_t>(hi - lo + 1);
    return lo + static_cast<int>(next() % span);
}

bool Rng::chance(double probability) {
    // Uses one draw whatever the outcome, so the numbers that follow don't shift with the
    // probability. 0 never succeeds and 1 always does.
    return uniform() < probability;
}

uint64_t seedFromName(std::string_view name, uint64_t salt) {
    uint64_t h = 1469598103934665603ULL ^ salt;  // FNV-1a
    for (char c : name) {
        // Plain char may be signed; without the cast, bytes above 127 would sign-extend and the
        // seed would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

double gainToDb(double gain) {
    // The floor turns silence into -240 dB instead of minus infinity.
    return 20.0 * std::log10(std::max(gain, 1e-12));
}

namespace {

constexpr int kSineSize = 4096;

// Built on first use. The extra last entry repeats the start of the cycle, so interpolation can
// read i + 1 without wrapping.
const std::array<double, kSineSize + 1>& sineTable() {
    static const std::array<double, kSineSize + 1> table = [] {
        std::array<double, kSineSize + 1> t{};
        for (int i = 0; i <= kSineSize; ++i) t[i] = std::sin(kTwoPi * i / kSineSize);
        return t;
    }();
    return table;
}

}  // namespace

double fastSin(double cycles) {
    const auto& table = sineTable();
    // Subtracting the floor also wraps negative phases: -0.25 becomes 0.75, table position 3072.
    double x = (cycles - std::floor(cycles)) * kSineSize;
    // A tiny negative phase can round up to a full cycle, making x 4096; the cap keeps i + 1
    // inside the table, and frac then becomes 1.
    const int i = std::min(static_cast<int>(x), kSineSize - 1);
    const double frac = x - i;
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// Adds a decaying sine to what is already in out, by rotating a complex number a fixed angle per
// sample instead of calling sin each time. Decay is the time in seconds to fall to 1/e, about 37%;
// zero or less means no decay. Frequencies at or above half the sample rate are skipped, as they
// would alias.
void addPartial(double* out, size_t length, double freq, double amp, double decay, double phase) {
    if (freq <= 0.0 || freq >= kRate * 0.5) return;
    const double w = kTwoPi * freq / kRate;
    const double cw = std::cos(w);
    const double sw = std::sin(w);
    const double k = decay > 0.0 ? std::exp(-1.0 / (decay * kRate)) : 1.0;
    double re = std::cos(phase) * amp;
    double im = std::sin(phase) * amp;
    for (size_t i = 0; i < length; ++i) {
        out[i] += im;
        // Both new parts need the old re and im, so neither may be overwritten until both are
        // computed.
        const double nre = (re * cw - im * sw) * k;
        const double nim = (re * sw + im * cw) * k;
        re = nre;
        im = nim;
        // Stop once the partial is far below hearing; also keeps the loop cheap.
        if ((i & 255) == 0 && std::abs(re) + std::abs(im) < 1e-6) break;
    }
}

Biquad Biquad::lowpass(double freq, double q) {
    Biquad b;
    b.setLowpass(freq, q);
    return b;
}

Biquad Biquad::highpass(double freq, double q) {
    Biquad b;
    const double w = kTwoPi * std::min(freq, kRate * 0.45) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double cw = std::cos(w);
    const double a0 = 1.0 + alpha;
    b.b0_ = (1.0 + cw) / 2.0 / a0;
    b.b1_ = -(1.0 + cw) / a0;
    b.b2_ = (1.0 + cw) / 2.0 / a0;
    b.a1_ = -2.0 * cw / a0;
    b.a2_ = (1.0 - alpha) / a0;
    return b;
}

Biquad Biquad::bandpass(double freq, double q) {
    Biquad b;
    b.setBandpass(freq, q);
    return b;
}

// Leaves lows alone and moves highs by gainDb. Unlike the other filters it doesn't limit freq, so
// the caller must keep it below half the sample rate.
Biquad Biquad::highShelf(double freq, double gainDb) {
    Biquad b;
    // Divides by 40, not 20, because the formulas apply a twice: 4 dB gives a = 1.259, and its
    // square, 1.585, is 4 dB.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = kTwoPi * freq / kRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0);  // shelf slope 1
    const double sa = 2.0 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * cw + sa;
    b.b0_ = a * ((a + 1) + (a - 1) * cw + sa) / a0;
    b.b1_ = -2 * a * ((a - 1) + (a + 1) * cw) / a0;
    b.b2_ = a * ((a + 1) + (a - 1) * cw - sa) / a0;
    b.a1_ = 2 * ((a - 1) - (a + 1) * cw) / a0;
    b.a2_ = ((a + 1) - (a - 1) * cw - sa) / a0;
    return b;
}

// Replaces only the coefficients and keeps the sample history, so the cutoff can be swept
// mid-sound without restarting the filter.
void Biquad::setLowpass(double freq, double q) {
    const double w = kTwoPi * std::clamp(freq, 10.0, kRate * 0.45) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double cw = std::cos(w);
    const double a0 = 1.0 + alpha;
    b0_ = (1.0 - cw) / 2.0 / a0;
    b1_ = (1.0 - cw) / a0;
    b2_ = (1.0 - cw) / 2.0 / a0;
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
}

void Biquad::setBandpass(double freq, double q) {
    // Constant 0 dB peak gain.
    const double w = kTwoPi * std::clamp(freq, 10.0, kRate * 0.45) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double cw = std::cos(w);
    const double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    b1_ = 0.0;
    b2_ = -alpha / a0;
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Biquad::process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value must move first, or both history slots would hold the same sample.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

// For a positive freq, a_ lies between 0 and 1, so each step covers part of the distance to the
// input and never overshoots.
OnePole::OnePole(double freq) : a_(1.0 - std::exp(-kTwoPi * freq / kRate)) {}

double OnePole::process(double x) {
    y_ += a_ * (x - y_);
    return y_;
}

// A roomSize of 0 to 1 gives feedback of 0.7 to 0.98. It must stay below 1, or the combs would
// never die away.
Reverb::Reverb(double roomSize, double damping)
    : feedback_(0.7 + 0.28 * roomSize), damping_(damping) {
    static constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, 4> kAllpasses = {556, 441, 341, 225};
    for (int ch = 0; ch < 2; ++ch) {
        const int spread = ch * 23;  // a slightly different room for each ear
        for (int len : kCombs) combs_[ch].push_back({std::vector<double>(len + spread, 0.0)});
        for (int len : kAllpasses)
            allpasses_[ch].push_back({std::vector<double>(len + spread, 0.0)});
    }
}

// Eight combs in parallel make the decaying echoes, then four allpasses in series blur them. The
// output holds no direct sound, so the caller mixes that in; feeding zeros afterwards plays out
// the tail.
void Reverb::process(double in, double& outLeft, double& outRight) {
    double out[2] = {0.0, 0.0};
    for (int ch = 0; ch < 2; ++ch) {
        double acc = 0.0;
        for (Comb& c : combs_[ch]) {
            const double y = c.buffer[c.pos];
            // Smooths the signal inside the feedback loop, so highs fade faster than lows on every
            // pass.
            c.store = y * (1.0 - damping_) + c.store * damping_;
            c.buffer[c.pos] = in + c.store * feedback_;
            if (++c.pos == c.buffer.size()) c.pos = 0;
            acc += y;
        }
        for (Allpass& a : allpasses_[ch]) {
            const double b = a.buffer[a.pos];
            // Stores the incoming acc before the next line replaces it.
            a.buffer[a.pos] = acc + b * 0.5;
            acc = b - acc;
            if (++a.pos == a.buffer.size()) a.pos = 0;
        }
        out[ch] = acc;
    }
    outLeft = out[0] * 0.125;
    outRight = out[1] * 0.125;
}

// The release starts at length and runs past it, so the sound lasts length + release. With attack
// 0.01, length 0.2 and release 0.1, the value is 0.5 at 0.005, 1 at 0.1, 0.5 again at 0.25 and 0
// from 0.3. A zero attack or release skips its division.
double arEnvelope(double t, double attack, double length, double release) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    if (t < length) return 1.0;
    if (t < length + release) return 0.5 + 0.5 * std::cos(kPi * (t - length) / release);
    return 0.0;
}

namespace {

// Sounding RMS of `count` interleaved values produced one by one by `sample(i)`.
template <typename Sample>
double soundingRmsOf(size_t count, int channels, Sample&& sample) {
    // Ten milliseconds of whole frames, so each block covers all channels equally.
    const size_t block = samplesFor(0.010) * static_cast<size_t>(channels);
    std::vector<double> energies;
    for (size_t start = 0; start < count; start += block) {
        const size_t end = std::min(count, start + block);
        double sum = 0.0;
        for (size_t i = start; i < end; ++i) {
            const double v = sample(i);
            sum += v * v;
        }
        energies.push_back(sum / static_cast<double>(end - start));
    }
    if (energies.empty()) return 0.0;
    const double loudest = *std::max_element(energies.begin(), energies.end());
    // Blocks quieter than this are left out, so a second of tone followed by a second of silence
    // measures the same as the tone alone.
    const double threshold = loudest * 1e-4;  // 40 dB below, in energy
    double sum = 0.0;
    size_t counted = 0;
    for (double e : energies) {
        // In a silent buffer the threshold is 0 too; the second test keeps those blocks out and
        // the result becomes 0.
        if (e >= threshold && e > 0.0) {
            sum += e;
            ++counted;
        }
    }
    return counted ? std::sqrt(sum / static_cast<double>(counted)) : 0.0;
}

double softLimit(double x, double knee, double ceiling) {
    const double a = std::abs(x);
    if (a <= knee) return x;
    const double room = ceiling - knee;
    // The curve leaves the knee with slope 1, so there is no kink, and it flattens towards the
    // ceiling. With knee 0.63 and ceiling 1, an input of 1 comes out near 0.91.
    const double y = knee + room * std::tanh((a - knee) / room);
    return x < 0 ? -y : y;
}

}  // namespace

double soundingRms(const std::vector<double>& interleaved, int channels) {
    return soundingRmsOf(interleaved.size(), channels, [&](size_t i) { return interleaved[i]; });
}

// Raises the highs and trims the deep lows before measuring, closer to how loud the ear finds a
// sound. Works on a copy with fresh filters, so earlier calls have no influence.
double weightedSoundingRms(const Mono& mono) {
    Biquad shelf = Biquad::highShelf(1500.0, 4.0);
    Biquad lowCut = Biquad::highpass(60.0, 0.5);
    Mono weighted(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) weighted[i] = lowCut.process(shelf.process(mono[i]));
    return soundingRms(weighted, 1);
}

void levelTo(std::vector<double>& interleaved, int channels, double targetRmsDb, double ceilingDb) {
    const double target = dbToGain(targetRmsDb);
    const double ceiling = dbToGain(ceilingDb);
    const double knee = ceiling * dbToGain(-4.0);
    const double raw = soundingRms(interleaved, channels);
    // Silence has no level to scale from and is left untouched.
    if (raw <= 0.0) return;
    double gain = target / raw;
    // The limiter takes a little level off the peaks, so correct the gain a few times.
    for (int round = 0; round < 4; ++round) {
        // Measures the limited result without writing it, so the limiter touches the real samples
        // just once, at the end. If the target is too near the ceiling to reach, the rounds simply
        // run out.
        const double now = soundingRmsOf(interleaved.size(), channels, [&](size_t i) {
            return softLimit(interleaved[i] * gain, knee, ceiling);
        });
        if (now <= 0.0 || std::abs(gainToDb(now / target)) < 0.05) break;
        gain *= target / now;
    }
    for (double& v : interleaved) v = softLimit(v * gain, knee, ceiling);
}

std::vector<double> interleave(const Stereo& s) {
    std::vector<double> out(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        out[2 * i] = s.left[i];
        out[2 * i + 1] = s.right[i];
    }
    return out;
}

std::vector<int16_t> toPcm16(const std::vector<double>& interleaved) {
    std::vector<int16_t> out(interleaved.size());
    for (size_t i = 0; i < interleaved.size(); ++i) {
        // Clamping comes before the cast because converting an out-of-range double is undefined.
        // The scale is symmetric, so -32768 never appears; 0.5 becomes 16384.
        const double v = std::clamp(std::round(interleaved[i] * 32767.0), -32767.0, 32767.0);
        out[i] = static_cast<int16_t>(v);
    }
    return out;
}

}  // namespace assetgen::synth
