// The touches of feel beyond the game's rules, each switchable off under "feel" in the settings
// file. The game's settings hold them; the modules that add those touches read them from here.
#pragma once

namespace grimtrail {

struct FeelSettings {
    // A "+N" rising from a path's last piece when its points are awarded.
    bool pointsPopup = true;

    bool operator==(const FeelSettings&) const = default;
};

}  // namespace grimtrail
