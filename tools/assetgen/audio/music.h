// The music: a small composer that writes each track from a style and a seed, and a renderer
// that plays it as a seamless loop (every tail, echo and reverb wraps round into the start).
#pragma once
#include <string>
#include <vector>

#include "audio/synth.h"
#include "audio/voices.h"

namespace assetgen::music {

enum class BassStyle { Bouncy, OomPah, Walking, Waltz, Bones };

struct Style {
    std::string name;  // the file's base name
    double bpm;        // 2646000 / bpm must be whole, so a bar is a whole number of samples
    int beatsPerBar;   // 3 or 4
    int rootMidi;      // tonic of the minor key, in the octave of the tune
    double swing;      // where the off-beat eighth falls within the beat: 0.5 straight
    int density;       // 0 long notes, 1 medium, 2 busy tune
    voices::Voice lead;
    voices::Voice counter;
    voices::Voice chords;
    bool chordsOffBeat;  // short off-beat stabs instead of held chords
    voices::Voice bass;
    BassStyle bassStyle;
    // Per instrument, a step pattern per bar (4 steps a beat): 'x' hit, 'o' soft, '.' rest.
    std::string kick, snare, hat, extra;
    voices::Voice extraVoice;
    // Sections of eight bars, which set the loop's length: 'A' and 'B' are tunes, a '+' after
    // a letter adds the counter-line.
    std::string form;
    // A ghostly voice holds long notes through the 'B' sections.
    bool ghost = false;
};

const std::vector<Style>& allTracks();

// Samples in one loop of the track.
size_t loopLength(const Style& style);

// Composes and renders one loop, levelled, with the ends meeting without a step.
// Returns interleaved stereo samples.
std::vector<double> renderTrack(const Style& style);

}  // namespace assetgen::music
