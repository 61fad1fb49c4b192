// The SDL host: the window (or the headless surface), the event pump and screenshots.
// The window shows the device's screen scaled to fit, with bars where the window's shape
// differs, like a phone simulator: resizing the window never changes the game's layout. The
// frame is drawn straight into the window's own buffer through a viewport and a scale, not into
// a screen-sized texture copied over afterwards: with a software GL that copy cost a quarter of
// the frame.
#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/content.h"
#include "platform/log.h"
#include "sdl/frame-stats.h"

namespace grimtrail {

class DecodeAhead;
class Engine;
class SdlBackend;

struct HostEvents {
    std::function<void()> onSuspend;
    std::function<void()> onResume;
    std::function<void()> onQuit;
};

class SdlHost {
  public:
    SdlHost(Log& log) : log_(log) {}
    ~SdlHost();

    // headless: software renderer on a surface of the screen's size, no window.
    bool open(bool headless, int screenWidth, int screenHeight, int windowWidth, int windowHeight,
              const std::string& title);
    SDL_Renderer* renderer() const { return renderer_; }
    // Starts decoding these picture files (the first frame's) on a thread of their own, before
    // open makes the window; the backend then takes them from there.
    void decodeAhead(std::vector<std::string> paths);
    std::unique_ptr<SdlBackend> makeBackend(const std::string& fontDir);
    // Notes how far the launch has come, for --frame-stats: ms since the process started.
    void markLaunch(const std::string& phase);
    void markLaunch(const std::string& phase, double msSinceStart);

    // Hands window events to the engine (mouse as the finger, Escape as the back key).
    // Returns false once the window was closed.
    bool pumpEvents(Engine& engine, const ContentArea& content, const HostEvents& events);
    bool isSuspended() const { return suspended_; }

    // Shows the frame the backend drew (window) or keeps it on the surface (headless).
    void present();
    // Writes the last drawn frame as a PNG of the screen's pixel size.
    bool saveScreenshot(const std::string& path);
    // Waits until the next frame is due (window only).
    void waitForFrame();

    // From now on, measures every frame shown (window only), for --frame-stats.
    void recordFrameStats() { frameStats_ = std::make_unique<FrameStats>(); }
    // The measurement with the renderer's name and whether it waits for the display's refresh;
    // null when nothing was recorded.
    nlohmann::json frameStatsSummary() const;

  private:
    bool windowToScreen(int wx, int wy, double& sx, double& sy) const;
    SDL_Rect letterbox() const;
    // Points the renderer at the letterbox for the next frame and paints the bars, if any.
    void layoutFrame();

    Log& log_;
    bool headless_ = true;
    int screenW_ = 0, screenH_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SdlBackend* backend_ = nullptr;   // window: the one made by makeBackend, owned by the engine
    SDL_Surface* surface_ = nullptr;  // headless: the device's screen
    bool mouseDown_ = false;
    SDL_FingerID finger_ = -1;  // the finger that is the game's touch, or -1
    bool suspended_ = false;
    Uint64 lastFrame_ = 0;
    std::unique_ptr<FrameStats> frameStats_;
    std::shared_ptr<DecodeAhead> ahead_;
    std::vector<std::pair<std::string, double>> launch_;
};

}  // namespace grimtrail
