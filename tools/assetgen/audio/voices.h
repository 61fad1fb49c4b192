// The instruments: each renders one note, tail included, into a fresh mono buffer.
// Both the music and the sound effects play them.
#pragma once
#include "audio/synth.h"

namespace assetgen::voices {

enum class Voice {
    Celesta,      // struck steel bars: soft bell with a quick bright strike
    MusicBox,     // tiny tuned tines, inharmonic and glassy
    Organ,        // drawbar organ with a gentle tremolo
    Pizzicato,    // plucked string
    Harpsichord,  // bright pluck with many harmonics
    PluckBass,    // round plucked bass with a small bounce in pitch
    Tuba,         // soft brassy bass
    Xylophone,    // dry wooden bars, a little like rattling bones
    Theremin,     // sine with a slow vibrato that grows, sliding in from below
    Kick,
    Snare,
    HatClosed,
    HatOpen,
    WoodBlock,
    Shaker,
    Ghost,  // a wordless "oooh": a breathy, wavering vowel for long held notes
};

// freq in Hz (ignored by the drums), duration in seconds (how long the key is held),
// velocity 0..1. The seed drives any noise the voice uses.
synth::Mono renderNote(Voice voice, double freq, double duration, double velocity, uint64_t seed);

}  // namespace assetgen::voices
