// The browser's side of the program: the device made from the page's viewport, the frame loop
// driven by the browser's animation frames (nothing may block there), and the page's own events:
// the tab hidden or shown (suspend and resume) and the back gesture (the back key).
#pragma once
#include <functional>

#include "platform/content.h"

namespace grimtrail {

class Engine;
class Game;
class Log;
class RunWatch;
struct CommandLine;
struct StartupPlan;

// The most pixels per CSS pixel the game draws; a screen with more gets its canvas scaled up by
// the page.
inline constexpr double kWebMaxPixelRatio = 2.0;

// The screen is the viewport's pixels (CSS size times the device pixel ratio, at most
// kWebMaxPixelRatio), portrait; the content size and the image set follow from it as on any phone
// that is not an iOS one. The page's file system holds the preloaded assets and the saves.
void planWebPage(CommandLine& cl, StartupPlan& plan, Log& log);

struct WebPage {
    Engine& engine;
    Game& game;
    RunWatch& watch;
    ContentArea content;
    std::function<void()> onSuspend;
    std::function<void()> onResume;
    // After each background save, so that a replay of the game saves where the page did.
    std::function<void()> onBackgroundSave;
};

// Calls `frame` once per animation frame until it returns false, then tells the page that the
// game has closed. Never returns: main's objects stay alive for the callbacks.
[[noreturn]] void runWebFrameLoop(std::function<bool()> frame, WebPage page);

}  // namespace grimtrail
