/*
 * Expands one seed into four state words and steps them once per draw. Ranged integers and reals
 * both derive from those raw draws, so the order of calls decides every result.
 */
#include "platform/random.h"

namespace grimtrail {

namespace {
uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::reseed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    for (auto& s : s_) s = splitmix64(x);
}

uint64_t Random::next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int64_t Random::uniform(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    const uint64_t range = static_cast<uint64_t>(hi - lo) + 1;  // 0 means the full 2^64 range
    if (range == 0) return static_cast<int64_t>(next());
    // Rejection sampling: draws below `limit` map evenly onto the range.
    const uint64_t limit = (0 - range) % range;  // 2^64 mod range
    uint64_t r;
    // For a range of 10 the limit is 6, as 2^64 ends in 6: draws 0 to 5 are refused.
    do {
        r = next();
    } while (r < limit);
    return lo + static_cast<int64_t>(r % range);
}

double Random::unit() {
    // A double holds 53 bits exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

}  // namespace grimtrail
