// The game's sound effects, each synthesised from its own seed.
#pragma once
#include <string>
#include <vector>

#include "audio/synth.h"

namespace assetgen::effects {

struct Effect {
    std::string name;  // the file's base name, as the game asks for it
    synth::Mono (*make)(synth::Rng& rng);
};

const std::vector<Effect>& allEffects();

// Renders one effect from its own seed, with soft edges, before levelling.
synth::Mono renderEffect(const Effect& effect);

}  // namespace assetgen::effects
