// The browser version downloads its assets in parts, so that the splash and the menu come up
// early: what the splash shows first, then what the menu shows, then the pictures and effects a
// game needs, then the music and the menu's other pictures. A desktop or a phone has every file
// from the start and leaves this as it is: nothing pending.
#pragma once

namespace grimtrail {

struct LaterAssets {
    bool menuPending = false;  // the menu's and the dialogs' pictures, the dialogs' font
    bool gamePending = false;  // the game's pictures, effects, fonts and tutorial
    bool morePending = false;  // the music, and the menu's pictures but the first
    // The splash's time is up and the menu waits for its part (the page shows how much of it
    // has come).
    bool menuAwaited = false;
    // What has arrived of the game's part, in bytes.
    double arrivedBytes = 0, totalBytes = 0;
    // How long the page had shown the splash's picture itself when the game started, in ms.
    double splashShownMs = 0;
};

LaterAssets& laterAssets();

}  // namespace grimtrail
