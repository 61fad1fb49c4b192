// Small building blocks for synthesising sound: a seeded generator, oscillators, filters,
// a reverb and the loudness tools that keep every sound at the same level.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace assetgen::synth {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

using Mono = std::vector<double>;

// Left and right channels of equal length.
struct Stereo {
    Mono left;
    Mono right;
    explicit Stereo(size_t n = 0) : left(n, 0.0), right(n, 0.0) {}
    size_t size() const { return left.size(); }
};

// splitmix64: small, fast and the same on every platform.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double uniform();                 // [0, 1)
    double bipolar();                 // [-1, 1)
    int range(int lo, int hi);        // whole number in [lo, hi]
    bool chance(double probability);  // true with the given probability

  private:
    uint64_t state_;
};

// A seed made from a name, so that each sound draws its own numbers whatever the order.
uint64_t seedFromName(std::string_view name, uint64_t salt = 0);

inline size_t samplesFor(double seconds) {
    return static_cast<size_t>(seconds * kRate + 0.5);
}
double midiToHz(double midi);
double dbToGain(double db);
double gainToDb(double gain);

// Table sine with linear interpolation; phase in cycles (any real value).
double fastSin(double cycles);

// A decaying sinusoid computed by rotation, far cheaper than calling sin per sample.
// Adds amp * exp(-t / decay) * sin(2 pi f t + phase) into out[0 .. length).
void addPartial(double* out, size_t length, double freq, double amp, double decay,
                double phase = 0.0);

// Biquad filter (RBJ cookbook); state lives in the object.
class Biquad {
  public:
    static Biquad lowpass(double freq, double q = 0.7071);
    static Biquad highpass(double freq, double q = 0.7071);
    static Biquad bandpass(double freq, double q);
    static Biquad highShelf(double freq, double gainDb);
    double process(double x);
    void setLowpass(double freq, double q = 0.7071);
    void setBandpass(double freq, double q);

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole low-pass smoother.
class OnePole {
  public:
    explicit OnePole(double freq);
    double process(double x);

  private:
    double a_;
    double y_ = 0;
};

// Stereo room reverb (parallel combs into series all-passes) fed from a mono send.
class Reverb {
  public:
    Reverb(double roomSize, double damping);
    void process(double in, double& outLeft, double& outRight);

  private:
    struct Comb {
        std::vector<double> buffer;
        size_t pos = 0;
        double store = 0;
    };
    struct Allpass {
        std::vector<double> buffer;
        size_t pos = 0;
    };
    std::vector<Comb> combs_[2];
    std::vector<Allpass> allpasses_[2];
    double feedback_;
    double damping_;
};

// Attack-decay-release helper: linear attack, hold at 1, release as a raised cosine.
double arEnvelope(double t, double attack, double length, double release);

// RMS over the part of a sound that is sounding: 10 ms blocks whose RMS lies within 40 dB of
// the loudest block. Channels are interleaved.
double soundingRms(const std::vector<double>& interleaved, int channels);

// Sounding RMS as the ear weighs it: the lowest lows count less and the presence range from
// about 2 kHz up counts more (a shelf and a high-pass, after the broadcast loudness curve).
double weightedSoundingRms(const Mono& mono);

// Scales to the target sounding RMS, then rounds off peaks above the ceiling with a soft knee
// so that the level holds without clipping. Works on interleaved samples in place.
void levelTo(std::vector<double>& interleaved, int channels, double targetRmsDb, double ceilingDb);

// Interleaves a stereo buffer.
std::vector<double> interleave(const Stereo& s);

// Converts to 16-bit with rounding and a hard guard against overflow.
std::vector<int16_t> toPcm16(const std::vector<double>& interleaved);

}  // namespace assetgen::synth
