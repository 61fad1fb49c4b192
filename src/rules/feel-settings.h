// The touches of feel beyond the game's rules, each switchable off under "feel" in the settings
// file. The game's settings hold them; the modules that add those touches read them from here.
#pragma once

namespace grimtrail {

struct FeelSettings {
    // A "+N" rising from a path's last piece when its points are awarded.
    bool pointsPopup = true;
    // The select sound climbs a ladder of pitches as the path grows and steps down as it backs
    // up; off, every piece sounds the one select sound.
    bool risingSelectSound = true;
    // After a while in play without a touch, one path the board holds pulses gently until the
    // next touch.
    bool idleHint = true;

    bool operator==(const FeelSettings&) const = default;
};

}  // namespace grimtrail
