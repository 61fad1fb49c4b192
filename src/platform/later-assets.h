// The browser version downloads its assets in parts, so that the menu comes up early: what the
// splash and the menu show first, then the pictures and effects a game needs, then the music and
// the menu's other pictures. A
// desktop or a phone has every file from the start and leaves this as it is: nothing pending.
#pragma once

namespace grimtrail {

struct LaterAssets {
    bool gamePending = false;  // the game's pictures, effects, fonts and tutorial
    bool morePending = false;  // the music, and the menu's pictures but the first
    // What has arrived of the download under way (the game's part first), in bytes.
    double arrivedBytes = 0, totalBytes = 0;
};

LaterAssets& laterAssets();

}  // namespace grimtrail
