// Steering the seeded generator: a seed whose next draw over [lo, hi] is the wanted value, so a
// test can put a percentage draw on either side of a threshold without a seam in the game.
#pragma once
#include <cstdint>
#include <stdexcept>

#include "game/game.h"
#include "platform/random.h"

namespace grimtrail::testing {

// The first seed for which `draws(generator)` is true.
template <class Draws>
uint64_t seedWhere(Draws draws) {
    for (uint64_t seed = 1; seed < 10'000'000; ++seed) {
        Random r(seed);
        if (draws(r)) return seed;
    }
    throw std::runtime_error("no seed gives those draws");
}

inline uint64_t seedForDraw(int64_t lo, int64_t hi, int64_t value) {
    return seedWhere([&](Random& r) { return r.uniform(lo, hi) == value; });
}

// The game's next draw over [lo, hi] will be `value`.
inline void nextDrawIs(Game& game, int64_t lo, int64_t hi, int64_t value) {
    game.random.reseed(seedForDraw(lo, hi, value));
}

}  // namespace grimtrail::testing
