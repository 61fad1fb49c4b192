#include "audio/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace assetgen::music {
namespace {

using synth::kRate;
using synth::Mono;
using synth::Rng;
using synth::Stereo;
using voices::Voice;

constexpr double kTargetRmsDb = -20.0;
constexpr double kCeilingDb = -3.0;
// Everything is played this late, so the first downbeat is not lost in the fade at the join.
constexpr double kLeadIn = 0.015;
// Length of the raised-cosine dip on each side of the join.
constexpr double kJoinFade = 0.008;

std::vector<std::string> sectionsOf(const Style& style) {
    std::vector<std::string> sections;
    std::istringstream in(style.form);
    for (std::string token; in >> token;) sections.push_back(token);
    return sections;
}

struct Event {
    Voice voice;
    double beat;    // onset, straight time
    double length;  // in beats
    double midi;
    double velocity;
    double pan;   // -1 left .. 1 right
    double send;  // reverb send
};

// Natural minor; the seventh is raised over the dominant chord.
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

double degreeToMidi(int root, int degree, bool raiseSeventh) {
    const int octave = floorDiv(degree, 7);
    const int idx = degree - 7 * octave;
    int semis = kMinor[static_cast<size_t>(idx)] + 12 * octave;
    if (raiseSeventh && idx == 6) semis += 1;
    return root + semis;
}

// Chord progressions of eight bars, as scale degrees of the chord roots (0 = i).
constexpr std::array<std::array<int, 8>, 4> kProgressions = {{
    {0, 5, 2, 6, 0, 3, 4, 0},  // i VI III VII i iv V i
    {0, 3, 6, 2, 5, 1, 4, 4},  // i iv VII III VI ii V V
    {0, 0, 3, 3, 5, 4, 0, 4},  // i i iv iv VI V i V
    {5, 6, 0, 0, 3, 4, 0, 0},  // VI VII i i iv V i i
}};

bool isChordTone(int degree, int chordRoot) {
    const int rel = ((degree - chordRoot) % 7 + 7) % 7;
    return rel == 0 || rel == 2 || rel == 4;
}

int nearestChordTone(int degree, int chordRoot, Rng& rng) {
    if (isChordTone(degree, chordRoot)) return degree;
    const bool upFirst = rng.chance(0.5);
    for (int d = 1; d < 4; ++d) {
        const int a = upFirst ? degree + d : degree - d;
        const int b = upFirst ? degree - d : degree + d;
        if (isChordTone(a, chordRoot)) return a;
        if (isChordTone(b, chordRoot)) return b;
    }
    return degree;
}

struct Slot {
    int start;   // in eighths
    int length;  // in eighths
};
using Rhythm = std::vector<Slot>;

const std::vector<Rhythm>& rhythms(int beatsPerBar, int density) {
    static const std::vector<Rhythm> kSlow4 = {
        {{0, 4}, {4, 4}}, {{0, 3}, {3, 1}, {4, 4}}, {{0, 6}, {6, 2}}, {{0, 2}, {2, 2}, {4, 4}}};
    static const std::vector<Rhythm> kMedium4 = {{{0, 2}, {2, 1}, {3, 1}, {4, 3}, {7, 1}},
                                                 {{0, 3}, {3, 1}, {4, 2}, {6, 2}},
                                                 {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}},
                                                 {{0, 2}, {2, 2}, {4, 1}, {5, 1}, {6, 2}}};
    static const std::vector<Rhythm> kBusy4 = {
        {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 1}, {7, 1}},
        {{0, 1}, {1, 1}, {2, 2}, {4, 1}, {5, 1}, {6, 1}, {7, 1}},
        {{0, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}},
        {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 3}, {7, 1}}};
    static const std::vector<Rhythm> kMedium3 = {{{0, 4}, {4, 2}},
                                                 {{0, 2}, {2, 2}, {4, 2}},
                                                 {{0, 3}, {3, 1}, {4, 2}},
                                                 {{0, 2}, {2, 1}, {3, 1}, {4, 2}}};
    static const std::vector<Rhythm> kBusy3 = {{{0, 1}, {1, 1}, {2, 2}, {4, 2}},
                                               {{0, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}};
    if (beatsPerBar == 3) return density >= 2 ? kBusy3 : kMedium3;
    if (density <= 0) return kSlow4;
    return density == 1 ? kMedium4 : kBusy4;
}

// A two-bar idea: a rhythm per bar and a melodic step for every note.
struct Motif {
    std::array<Rhythm, 2> bars;
    std::array<std::vector<int>, 2> steps;
};

Motif makeMotif(const Style& style, Rng& rng) {
    Motif m;
    const auto& library = rhythms(style.beatsPerBar, style.density);
    for (int b = 0; b < 2; ++b) {
        m.bars[b] =
            library[static_cast<size_t>(rng.range(0, static_cast<int>(library.size()) - 1))];
        for (size_t i = 0; i < m.bars[b].size(); ++i) {
            // Mostly steps, now and then a leap: a singable line.
            const int r = rng.range(0, 9);
            int step = r < 3 ? 1 : r < 6 ? -1 : r < 8 ? 2 : r < 9 ? -2 : 3;
            if (i == 0 && b == 0) step = 0;
            m.steps[b].push_back(step);
        }
    }
    return m;
}

struct Composer {
    const Style& style;
    Rng rng;
    std::vector<Event> events;
    int melody = 2;  // current tune degree, relative to the root in the tune's octave

    Composer(const Style& s, Rng r) : style(s), rng(r) {}

    double barBeat(int bar) const { return static_cast<double>(bar * style.beatsPerBar); }

    void add(Voice v, double beat, double length, double midi, double vel, double pan,
             double send) {
        events.push_back({v, beat, length, midi, vel, pan, send});
    }

    // Plays one bar of a motif over the bar's chord.
    void playMotifBar(const Motif& m, int which, int bar, int chord) {
        const Rhythm& rhythm = m.bars[which];
        const double noteScale = style.lead == Voice::Theremin ? 1.0 : 0.92;
        for (size_t i = 0; i < rhythm.size(); ++i) {
            int next = melody + m.steps[which][i];
            if (next > 9 || next < -2) next = melody - m.steps[which][i];
            const bool strong =
                rhythm[i].start == 0 || (style.beatsPerBar == 4 && rhythm[i].start == 4);
            if (strong || i == 0) next = nearestChordTone(next, chord, rng);
            melody = std::clamp(next, -3, 10);
            const double midi = degreeToMidi(style.rootMidi, melody, chord == 4);
            const double accent = strong ? 1.0 : 0.82;
            add(style.lead, barBeat(bar) + 0.5 * rhythm[i].start,
                0.5 * rhythm[i].length * noteScale, midi, 0.9 * accent, 0.08, 0.32);
        }
    }

    // The end of a phrase: a long chord tone, then a breath.
    void playCadence(int bar, int chord, bool lastOfLoop) {
        melody = nearestChordTone(chord == 0 ? (melody > 4 ? 7 : 0) : melody, chord, rng);
        const double beats = style.beatsPerBar - (lastOfLoop ? 1.5 : 1.0);
        add(style.lead, barBeat(bar), beats, degreeToMidi(style.rootMidi, melody, chord == 4), 0.9,
            0.08, 0.32);
        if (!lastOfLoop && style.beatsPerBar == 4) {
            // A pick-up note leads into the next phrase.
            add(style.lead, barBeat(bar) + 3.5, 0.45,
                degreeToMidi(style.rootMidi, melody + (rng.chance(0.5) ? 1 : -1), false), 0.7, 0.08,
                0.32);
        }
    }

    std::array<double, 3> chordMidi(int chord, int octaveShift) const {
        std::array<double, 3> notes{};
        for (int k = 0; k < 3; ++k)
            notes[static_cast<size_t>(k)] =
                degreeToMidi(style.rootMidi - 12 + 12 * octaveShift, chord + 2 * k, chord == 4);
        return notes;
    }

    void playCounter(int bar, int chord, bool lastOfLoop) {
        // Broken chord in eighths, up and back down, with a soft echo a dotted eighth later.
        const int steps = style.beatsPerBar * 2 - (lastOfLoop ? 3 : 0);
        static constexpr std::array<int, 8> kShape = {0, 1, 2, 3, 2, 1, 2, 3};
        // Bells and xylophone sparkle an octave above the tune; the harpsichord and other
        // plucked voices keep to the octave below it, out of the tune's way.
        const bool high = style.counter == Voice::Celesta || style.counter == Voice::MusicBox ||
                          style.counter == Voice::Xylophone;
        const int lift = high ? 7 : -7;
        for (int i = 0; i < steps; ++i) {
            const int degree = chord + 2 * kShape[static_cast<size_t>(i % 8)] + lift;
            const double midi = degreeToMidi(style.rootMidi, degree, chord == 4);
            const double beat = barBeat(bar) + 0.5 * i;
            const double vel = (i % 2 == 0 ? 0.4 : 0.3);
            add(style.counter, beat, 0.45, midi, vel, -0.4, 0.4);
            add(style.counter, beat + 0.75, 0.45, midi, vel * 0.3, 0.45, 0.5);
        }
    }

    void playChords(int bar, int chord, bool lastOfLoop) {
        const auto notes = chordMidi(chord, 0);
        if (style.chordsOffBeat) {
            // The "pah" after each "oom".
            for (int beat = 0; beat < style.beatsPerBar; ++beat) {
                if (lastOfLoop && beat == style.beatsPerBar - 1) break;
                const double at = style.beatsPerBar == 3 ? beat : beat + 0.5;
                if (style.beatsPerBar == 3 && beat == 0) continue;
                for (size_t k = 0; k < 3; ++k)
                    add(style.chords, barBeat(bar) + at, 0.3, notes[k], 0.3, -0.3 + 0.3 * k, 0.25);
            }
        } else {
            const double length = style.beatsPerBar - (lastOfLoop ? 1.25 : 0.1);
            for (size_t k = 0; k < 3; ++k)
                add(style.chords, barBeat(bar), length, notes[k], 0.38, -0.35 + 0.35 * k, 0.35);
        }
    }

    void playBass(int bar, int chord, int nextChord, bool lastOfLoop) {
        const double rootMidi = degreeToMidi(style.rootMidi - 24, chord, false);
        const double third = degreeToMidi(style.rootMidi - 24, chord + 2, chord == 4);
        const double fifth = degreeToMidi(style.rootMidi - 24, chord + 4, false);
        const double octave = rootMidi + 12;
        const double nextRoot = degreeToMidi(style.rootMidi - 24, nextChord, false);
        const double approach =
            degreeToMidi(style.rootMidi - 24, nextChord + (nextRoot > rootMidi ? -1 : 1), false);
        struct Hit {
            double beat, length, midi, vel;
        };
        std::vector<Hit> hits;
        switch (style.bassStyle) {
            case BassStyle::Bouncy:
                hits = {{0, 0.45, rootMidi, 1.0},  {0.5, 0.4, octave, 0.7},
                        {1, 0.45, fifth, 0.85},    {1.5, 0.4, octave, 0.65},
                        {2, 0.45, rootMidi, 0.95}, {2.5, 0.4, octave, 0.7},
                        {3, 0.45, fifth, 0.85},    {3.5, 0.4, approach, 0.7}};
                break;
            case BassStyle::OomPah:
                hits = {{0, 0.8, rootMidi, 1.0}, {2, 0.8, fifth, 0.9}, {3.5, 0.4, approach, 0.6}};
                break;
            case BassStyle::Walking:
                hits = {{0, 0.85, rootMidi, 1.0},
                        {1, 0.85, third, 0.8},
                        {2, 0.85, fifth, 0.9},
                        {3, 0.85, approach, 0.8}};
                break;
            case BassStyle::Waltz:
                hits = {{0, 1.6, bar % 2 == 0 ? rootMidi : fifth, 1.0}};
                break;
            case BassStyle::Bones:
                hits = {{0, 0.3, rootMidi, 1.0},  {0.75, 0.25, rootMidi, 0.6},
                        {1.5, 0.4, fifth, 0.8},   {2, 0.3, octave, 0.85},
                        {2.75, 0.25, fifth, 0.6}, {3.5, 0.4, approach, 0.7}};
                break;
        }
        for (const Hit& h : hits) {
            if (lastOfLoop && h.beat + h.length > style.beatsPerBar - 1.0) continue;
            add(style.bass, barBeat(bar) + h.beat, h.length, h.midi, h.vel, 0.0, 0.06);
        }
    }

    // Two bars long, on the chord's third or fifth, low under the tune.
    void playGhost(int bar, int chord, bool phraseEnd) {
        const int degree = chord + (rng.chance(0.5) ? 2 : 4);
        const double beats = 2.0 * style.beatsPerBar - (phraseEnd ? 1.0 : 0.25);
        add(Voice::Ghost, barBeat(bar), beats,
            degreeToMidi(style.rootMidi - 12, degree, chord == 4), 0.7, 0.25, 0.5);
    }

    void playDrums(int bar, bool fill, bool lastOfLoop) {
        const int steps = style.beatsPerBar * 4;
        auto lane = [&](const std::string& pattern, Voice v, double level, double pan, double send,
                        double freq) {
            if (pattern.empty()) return;
            for (int s = 0; s < steps; ++s) {
                const char c = pattern[static_cast<size_t>(s) % pattern.size()];
                if (c == '.') continue;
                if (lastOfLoop && s >= steps - 4) continue;
                add(v, barBeat(bar) + 0.25 * s, 0.2, freq, level * (c == 'x' ? 1.0 : 0.5), pan,
                    send);
            }
        };
        lane(style.kick, Voice::Kick, 0.9, 0.0, 0.05, 0.0);
        lane(style.hat, Voice::HatClosed, 0.45, 0.3, 0.1, 0.0);
        lane(style.extra, style.extraVoice, 0.5, -0.35, 0.2, 0.0);
        if (fill && !style.snare.empty()) {
            std::string filled = style.snare;
            filled.resize(static_cast<size_t>(steps), '.');
            for (int s = steps - 4; s < steps; ++s)
                filled[static_cast<size_t>(s)] = s % 2 ? 'o' : 'x';
            lane(filled, Voice::Snare, 0.6, -0.1, 0.18, 0.0);
        } else {
            lane(style.snare, Voice::Snare, 0.6, -0.1, 0.18, 0.0);
        }
    }

    void compose() {
        const std::vector<std::string> sections = sectionsOf(style);
        const Motif a1 = makeMotif(style, rng), a2 = makeMotif(style, rng);
        const Motif b1 = makeMotif(style, rng), b2 = makeMotif(style, rng);
        const int progA = rng.range(0, 1) * 2;  // 0 or 2
        const int progB = progA == 0 ? rng.range(0, 1) * 2 + 1 : 3 - 2 * rng.range(0, 1);
        const int totalBars = static_cast<int>(sections.size()) * 8;
        for (size_t s = 0; s < sections.size(); ++s) {
            const bool isB = sections[s][0] == 'B';
            const bool counter = sections[s].find('+') != std::string::npos;
            const auto& prog = kProgressions[static_cast<size_t>(isB ? progB : progA)];
            const Motif& m1 = isB ? b1 : a1;
            const Motif& m2 = isB ? b2 : a2;
            for (int i = 0; i < 8; ++i) {
                const int bar = static_cast<int>(s) * 8 + i;
                const bool last = bar == totalBars - 1;
                const int chord = prog[static_cast<size_t>(i)];
                int nextChord = i < 7 ? prog[static_cast<size_t>(i + 1)] : 0;
                if (i == 7 && s + 1 < sections.size())
                    nextChord = kProgressions[static_cast<size_t>(
                        sections[s + 1][0] == 'B' ? progB : progA)][0];
                if (i < 4)
                    playMotifBar(m1, i % 2, bar, chord);
                else if (i < 7)
                    playMotifBar(m2, (i - 4) % 2, bar, chord);
                else
                    playCadence(bar, chord, last);
                if (counter) playCounter(bar, chord, last);
                if (counter || isB || style.chordsOffBeat) playChords(bar, chord, last);
                playBass(bar, chord, nextChord, last);
                playDrums(bar, i == 7 && !last, last);
                if (isB && style.ghost && i % 2 == 0) playGhost(bar, chord, i == 6);
            }
        }
    }
};

double swingBeat(double beat, double swing) {
    const double whole = std::floor(beat);
    const double frac = beat - whole;
    const double moved =
        frac < 0.5 ? frac * (swing / 0.5) : swing + (frac - 0.5) * ((1.0 - swing) / 0.5);
    return whole + moved;
}

// Adds a note into the loop, wrapping whatever runs past the end round to the start.
void place(Stereo& mix, Mono& send, size_t start, const Mono& note, double pan, double sendLevel,
           double gain) {
    const size_t length = mix.size();
    const double angle = (pan + 1.0) * 0.25 * synth::kPi;
    const double gl = std::cos(angle) * gain * std::sqrt(2.0);
    const double gr = std::sin(angle) * gain * std::sqrt(2.0);
    size_t idx = start % length;
    for (double s : note) {
        mix.left[idx] += s * gl;
        mix.right[idx] += s * gr;
        send[idx] += s * sendLevel * gain;
        if (++idx == length) idx = 0;
    }
}

// Mix levels: the tune on top, the bass and kick under it, the noisy percussion (whose
// filtered noise has little energy per hit) lifted to sit just behind.
double voiceGain(Voice v) {
    switch (v) {
        case Voice::Kick:
            return 0.4;
        case Voice::Snare:
            return 1.0;
        case Voice::HatClosed:
        case Voice::HatOpen:
            return 1.4;
        case Voice::Shaker:
            return 1.0;
        case Voice::WoodBlock:
            return 0.5;
        case Voice::Organ:
            return 0.22;
        case Voice::Tuba:
            return 0.35;
        case Voice::PluckBass:
            return 0.3;
        case Voice::Theremin:
            return 0.28;
        case Voice::Xylophone:
            return 0.6;
        case Voice::MusicBox:
            return 0.28;
        case Voice::Ghost:
            return 0.3;
        default:
            return 0.4;
    }
}

// Runs a stateful process over the loop as if it had been playing forever: a lead-in from
// the end of the loop fills the delay lines before the real pass.
template <typename Process>
void circularly(size_t length, double leadInSeconds, Process&& process) {
    const size_t leadIn = std::min(length, synth::samplesFor(leadInSeconds));
    for (size_t i = length - leadIn; i < length; ++i) process(i, false);
    for (size_t i = 0; i < length; ++i) process(i, true);
}

}  // namespace

const std::vector<Style>& allTracks() {
    using V = Voice;
    using B = BassStyle;
    static const std::vector<Style> tracks = {
        // A waltz for the menu: celesta tune, plucked bass, organ "pah-pah", a ghost in the middle.
        {.name = "menu",
         .bpm = 126,
         .beatsPerBar = 3,
         .rootMidi = 74,
         .swing = 0.5,
         .density = 1,
         .lead = V::Celesta,
         .counter = V::MusicBox,
         .chords = V::Organ,
         .chordsOffBeat = true,
         .bass = V::PluckBass,
         .bassStyle = B::Waltz,
         .kick = "o...........",
         .snare = "",
         .hat = "....o...o...",
         .extra = "",
         .extraVoice = V::Shaker,
         .form = "A A+ B B+ A+",
         .ghost = true},
        // Bouncing and swung: pizzicato tune over an octave-jumping bass.
        {.name = "track1",
         .bpm = 120,
         .beatsPerBar = 4,
         .rootMidi = 76,
         .swing = 0.62,
         .density = 2,
         .lead = V::Pizzicato,
         .counter = V::Celesta,
         .chords = V::Organ,
         .chordsOffBeat = false,
         .bass = V::PluckBass,
         .bassStyle = B::Bouncy,
         .kick = "x.......x.x.....",
         .snare = "....x.......x...",
         .hat = "x.o.x.o.x.o.x.o.",
         .extra = ".......x.....x..",
         .extraVoice = V::WoodBlock,
         .form = "A A+ B A+"},
        // A haunted fairground: organ tune, tuba oom-pah, xylophone runs.
        {.name = "track2",
         .bpm = 140,
         .beatsPerBar = 4,
         .rootMidi = 67,
         .swing = 0.58,
         .density = 1,
         .lead = V::Organ,
         .counter = V::Xylophone,
         .chords = V::Pizzicato,
         .chordsOffBeat = true,
         .bass = V::Tuba,
         .bassStyle = B::OomPah,
         .kick = "x.......x.......",
         .snare = "....o.......o...",
         .hat = "..x...x...x...x.",
         .extra = "",
         .extraVoice = V::Shaker,
         .form = "A A+ B B+ A+"},
        // A slow shuffle: theremin over harpsichord and a walking bass.
        {.name = "track3",
         .bpm = 105,
         .beatsPerBar = 4,
         .rootMidi = 72,
         .swing = 0.66,
         .density = 0,
         .lead = V::Theremin,
         .counter = V::Harpsichord,
         .chords = V::Organ,
         .chordsOffBeat = false,
         .bass = V::PluckBass,
         .bassStyle = B::Walking,
         .kick = "x.......x.......",
         .snare = "....o.......o...",
         .hat = "",
         .extra = "x.o.x.o.x.o.x.o.",
         .extraVoice = V::Shaker,
         .form = "A+ B A+"},
        // Dancing bones: xylophone tune, music box, a syncopated tuba, a march beat and a ghost.
        {.name = "track4",
         .bpm = 135,
         .beatsPerBar = 4,
         .rootMidi = 69,
         .swing = 0.55,
         .density = 2,
         .lead = V::Xylophone,
         .counter = V::MusicBox,
         .chords = V::Pizzicato,
         .chordsOffBeat = true,
         .bass = V::Tuba,
         .bassStyle = B::Bones,
         .kick = "x.......x.......",
         .snare = "....x..o....x.oo",
         .hat = "",
         .extra = "x...x...x...x.x.",
         .extraVoice = V::WoodBlock,
         .form = "A A+ B A+",
         .ghost = true},
    };
    return tracks;
}

size_t loopLength(const Style& style) {
    const size_t perBeat = static_cast<size_t>(std::lround(60.0 * kRate / style.bpm));
    const size_t bars = 8 * sectionsOf(style).size();
    return perBeat * static_cast<size_t>(style.beatsPerBar) * bars;
}

std::vector<double> renderTrack(const Style& style) {
    Composer composer(style, Rng(synth::seedFromName(style.name, 0x6d75736963ULL)));
    composer.compose();

    const size_t length = loopLength(style);
    const double secondsPerBeat = 60.0 / style.bpm;
    Stereo mix(length);
    Mono send(length, 0.0);
    Rng noteSeeds(synth::seedFromName(style.name, 0x6e6f746573ULL));
    for (const Event& e : composer.events) {
        const double onset = swingBeat(e.beat, style.swing) * secondsPerBeat + kLeadIn;
        const double freq = synth::midiToHz(e.midi);
        const Mono note = voices::renderNote(e.voice, freq, e.length * secondsPerBeat, e.velocity,
                                             noteSeeds.next());
        place(mix, send, synth::samplesFor(onset), note, e.pan, e.send, voiceGain(e.voice));
    }

    // Reverb, run round the loop so that the tail of the end rings on into the start.
    {
        synth::Reverb reverb(0.72, 0.4);
        circularly(length, 6.0, [&](size_t i, bool keep) {
            double l = 0.0, r = 0.0;
            reverb.process(send[i], l, r);
            if (keep) {
                mix.left[i] += 0.9 * l;
                mix.right[i] += 0.9 * r;
            }
        });
        Mono().swap(send);
    }

    // Take out rumble below the bass, again as a loop.
    synth::Biquad hpLeft = synth::Biquad::highpass(32.0), hpRight = synth::Biquad::highpass(32.0);
    circularly(length, 2.0, [&](size_t i, bool keep) {
        const double l = hpLeft.process(mix.left[i]);
        const double r = hpRight.process(mix.right[i]);
        if (keep) {
            mix.left[i] = l;
            mix.right[i] = r;
        }
    });

    std::vector<double> flat = synth::interleave(mix);
    mix = Stereo();
    synth::levelTo(flat, 2, kTargetRmsDb, kCeilingDb);

    // A brief dip to silence at the join, which falls in the breath before the first bar:
    // whatever a decoder adds or drops at the file's edges, the ends meet at rest.
    const size_t fade = synth::samplesFor(kJoinFade);
    for (size_t i = 0; i < fade; ++i) {
        const double g =
            0.5 - 0.5 * std::cos(synth::kPi * static_cast<double>(i) / static_cast<double>(fade));
        for (size_t c = 0; c < 2; ++c) {
            flat[2 * i + c] *= g;
            flat[2 * (length - 1 - i) + c] *= g;
        }
    }
    return flat;
}

}  // namespace assetgen::music
