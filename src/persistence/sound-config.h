// `gameConfig`: the sound settings, saved to "config-data" when a sound option changes. A loaded
// file keeps what it lacks absent, except the two volumes, which start-up fills in.
#pragma once
#include <optional>

#include "persistence/extra-fields.h"

namespace grimtrail {

struct SoundConfig {
    std::optional<bool> music;
    std::optional<bool> sfx;
    // Stored, never read: music and effects play at full volume or not at all.
    std::optional<double> musicVolume;
    std::optional<double> sfxVolume;
    ExtraFields extra;

    static constexpr double DEFAULT_VOLUME = 0.8;
    // Absent switches count as on.
    bool isMusicOn() const { return music.value_or(true); }
    bool isSfxOn() const { return sfx.value_or(true); }

    static SoundConfig defaults() {
        SoundConfig c;
        c.music = true;
        c.sfx = true;
        c.musicVolume = DEFAULT_VOLUME;
        c.sfxVolume = DEFAULT_VOLUME;
        return c;
    }
    bool operator==(const SoundConfig&) const = default;

    // The fields as the file names them, walked by the codec both ways.
    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v("music", self.music);
        v("sfx", self.sfx);
        v("musicVolume", self.musicVolume);
        v("sfxVolume", self.sfxVolume);
    }
};

}  // namespace grimtrail
