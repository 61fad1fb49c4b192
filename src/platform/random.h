// The one seedable random generator. Our own algorithm (xoshiro256**, seeded through
// splitmix64) and our own range reduction, so a seed gives the same game on every machine
// and with every standard library.
#pragma once
#include <cstdint>

namespace grimtrail {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }

    void reseed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    uint64_t next();
    // Uniform whole number in [lo, hi], both included; lo when hi < lo.
    int64_t uniform(int64_t lo, int64_t hi);
    // Uniform real number in [0, 1).
    double unit();
    // Uniform real number in [-1, 1), for variances.
    double signedUnit() { return unit() * 2.0 - 1.0; }

  private:
    uint64_t seed_ = 1;
    uint64_t s_[4] = {};
};

}  // namespace grimtrail
