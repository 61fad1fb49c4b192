#include "sdl/sdl-host.h"

#include <SDL_image.h>
#include <sys/stat.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/table-store.h"
#include "sdl/sdl-backend.h"

#if defined(__SANITIZE_ADDRESS__)
#define GRIMTRAIL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRIMTRAIL_LEAK_CHECKED 1
#endif
#endif
#ifdef GRIMTRAIL_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

namespace grimtrail {

namespace {

// An SDL stream that appends what is written to a string, so that a picture is encoded in
// memory and then written to disk the way saves are.
size_t appendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    return count;
}
Sint64 stringSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}
Sint64 stringSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only asking where the end is makes sense for an append-only stream.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return stringSize(rw);
    return SDL_SetError("an in-memory picture cannot seek");
}
int closeStringStream(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// The PNG encoding of a surface; false, with SDL's error, when it cannot be encoded.
bool encodePng(SDL_Surface* surface, std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->size = stringSize;
    rw->seek = stringSeek;
    rw->read = nullptr;
    rw->write = appendToString;
    rw->close = closeStringStream;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}

// The GL driver (Mesa's *_dri.so) is loaded with the renderer and unloaded again by its loader
// when SDL closes the display, orphaning the state it keeps in its globals: the leak check at
// exit would report that state (240 bytes on Mesa's software driver) from a module it can no
// longer name, so no suppression could match it. Pinned, the driver stays to the end and its
// state is seen as held. Only the sanitizer build checks for leaks at exit.
void keepGlDriverLoaded() {
#ifdef GRIMTRAIL_LEAK_CHECKED
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            const std::string tail = "_dri.so";
            if (name.size() > tail.size() &&
                name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            return 0;
        },
        &drivers);
    // A second reference that is never dropped (outside the walk, which holds the loader's
    // lock); RTLD_NOLOAD loads nothing new.
    for (const auto& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace

SdlHost::~SdlHost() {
    ahead_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
}

bool SdlHost::open(bool headless, int screenWidth, int screenHeight, int windowWidth,
                   int windowHeight, const std::string& title) {
    headless_ = headless;
    screenW_ = screenWidth;
    screenH_ = screenHeight;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (headless) {
        // No video driver is needed: the software renderer draws straight onto a surface.
        if (SDL_Init(0) != 0) {
            log_.line(std::string("ERROR: SDL_Init failed: ") + SDL_GetError());
            return false;
        }
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, screenW_, screenH_, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!renderer_) {
            log_.line(std::string("ERROR: cannot make the software renderer: ") + SDL_GetError());
            return false;
        }
        return true;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log_.line(std::string("ERROR: SDL_Init failed: ") + SDL_GetError());
        return false;
    }
    markLaunch("video");
#ifdef __GLIBC__
    // With a software GL the window's pictures live in the process's heap, and they come and go
    // with scenes, a few MB each. The C library raises its threshold for mapping a block of its
    // own to the largest block freed so far, after which such pictures come from the heap and
    // their pages stay with the process once they are freed: a threshold that stays put hands
    // each one back as it goes (2 MB less over play, at no cost a frame that could be measured).
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
    mallopt(M_TRIM_THRESHOLD, 256 << 10);
#endif
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // Everything is drawn in order onto one layer: a depth buffer would be a second
    // window-sized buffer that nothing reads.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
#ifdef __EMSCRIPTEN__
    // A page's window is its canvas, sized in the canvas' own pixels, which may be fewer than
    // the device's; the page sets its box, and SDL is kept from sizing it again to the device's
    // pixel ratio when the viewport changes.
    const Uint32 windowFlags = 0;
#else
    const Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               windowWidth, windowHeight, windowFlags);
    if (!window_) {
        log_.line(std::string("ERROR: cannot open the window: ") + SDL_GetError());
        return false;
    }
    markLaunch("window");
    // Presents in step with the display where the driver offers it; the frame timer stays as the
    // limit where it does not.
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        log_.line(std::string("ERROR: cannot make a renderer: ") + SDL_GetError());
        return false;
    }
    keepGlDriverLoaded();
    markLaunch("renderer");
    lastFrame_ = SDL_GetPerformanceCounter();
    return true;
}

void SdlHost::decodeAhead(std::vector<std::string> paths) {
    if (paths.empty()) return;
    // Before the thread uses the decoders.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    ahead_ = std::make_shared<DecodeAhead>(std::move(paths));
}

void SdlHost::markLaunch(const std::string& phase) {
    markLaunch(phase, msSinceProcessStart());
}

void SdlHost::markLaunch(const std::string& phase, double msSinceStart) {
    launch_.emplace_back(phase, msSinceStart);
}

std::unique_ptr<SdlBackend> SdlHost::makeBackend(const std::string& fontDir) {
    auto backend = std::make_unique<SdlBackend>(renderer_, fontDir, log_);
    backend->setDecodedAhead(ahead_);
    if (headless_) backend->setSoftwareTarget(surface_);
    if (!headless_) {
        backend_ = backend.get();
        layoutFrame();
    }
    return backend;
}

void SdlHost::layoutFrame() {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetScale(renderer_, 1, 1);
    SDL_RenderSetClipRect(renderer_, nullptr);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const SDL_Rect box = letterbox();
    const bool bars = box.x != 0 || box.y != 0 || box.w != ow || box.h != oh;
    if (bars) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 12, 10, 16, 255);
        SDL_RenderClear(renderer_);
    }
    if (backend_) backend_->setClearsViewportOnly(bars);
    if (box.w <= 0 || box.h <= 0) return;
    // The viewport is given in scaled units: the scale first.
    const float sx = static_cast<float>(box.w) / static_cast<float>(screenW_);
    const float sy = static_cast<float>(box.h) / static_cast<float>(screenH_);
    SDL_RenderSetScale(renderer_, sx, sy);
    const SDL_Rect view{static_cast<int>(std::lround(box.x / sx)),
                        static_cast<int>(std::lround(box.y / sy)), screenW_, screenH_};
    SDL_RenderSetViewport(renderer_, &view);
}

SDL_Rect SdlHost::letterbox() const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const double s =
        std::min(static_cast<double>(ow) / screenW_, static_cast<double>(oh) / screenH_);
    const int w = static_cast<int>(screenW_ * s), h = static_cast<int>(screenH_ * s);
    return {(ow - w) / 2, (oh - h) / 2, w, h};
}

bool SdlHost::windowToScreen(int wx, int wy, double& sx, double& sy) const {
    // Mouse coordinates are in window points; the renderer may have more pixels (high DPI).
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const double px = ww > 0 ? wx * static_cast<double>(ow) / ww : wx;
    const double py = wh > 0 ? wy * static_cast<double>(oh) / wh : wy;
    const SDL_Rect box = letterbox();
    if (box.w <= 0 || box.h <= 0) return false;
    sx = (px - box.x) * screenW_ / box.w;
    sy = (py - box.y) * screenH_ / box.h;
    return true;
}

bool SdlHost::pumpEvents(Engine& engine, const ContentArea& content, const HostEvents& events) {
    SDL_Event e;
    bool open = true;
    auto toContent = [&](int wx, int wy, Point& p) {
        double sx, sy;
        if (!windowToScreen(wx, wy, sx, sy)) return false;
        p = content.screenToContent(sx, sy);
        return true;
    };
    // Finger positions are fractions of the window, read on its pixels, unrounded.
    auto fingerToContent = [&](float fx, float fy, Point& p) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        const SDL_Rect box = letterbox();
        if (box.w <= 0 || box.h <= 0) return false;
        p = content.screenToContent((fx * ow - box.x) * screenW_ / box.w,
                                    (fy * oh - box.y) * screenH_ / box.h);
        return true;
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                if (events.onQuit) events.onQuit();
                open = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (!suspended_) {
                    suspended_ = true;
                    if (events.onSuspend) events.onSuspend();
                }
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (suspended_) {
                    suspended_ = false;
                    if (events.onResume) events.onResume();
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The picture of the frame's still draws went with them.
                if (backend_) backend_->forgetComposite();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) layoutFrame();
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !suspended_) {
                    suspended_ = true;
                    if (events.onSuspend) events.onSuspend();
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                            e.window.event == SDL_WINDOWEVENT_SHOWN ||
                            e.window.event == SDL_WINDOWEVENT_EXPOSED) &&
                           suspended_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) {
                    suspended_ = false;
                    if (events.onResume) events.onResume();
                }
                break;
            // A touch screen's fingers are the game's finger: the first one down, until it lifts.
            // SDL also makes mouse events of them; those are dropped below, or every touch would
            // arrive twice.
            case SDL_FINGERDOWN:
                if (finger_ < 0 && !mouseDown_) {
                    Point p;
                    if (fingerToContent(e.tfinger.x, e.tfinger.y, p)) {
                        finger_ = e.tfinger.fingerId;
                        engine.input().queueTouch(TouchPhase::began, p.x, p.y);
                    }
                }
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.fingerId == finger_) {
                    Point p;
                    if (fingerToContent(e.tfinger.x, e.tfinger.y, p))
                        engine.input().queueTouch(TouchPhase::moved, p.x, p.y);
                }
                break;
            case SDL_FINGERUP:
                if (e.tfinger.fingerId == finger_) {
                    Point p;
                    finger_ = -1;
                    if (fingerToContent(e.tfinger.x, e.tfinger.y, p)) {
                        engine.input().queueTouch(TouchPhase::ended, p.x, p.y);
                    } else {
                        engine.input().queueTouch(TouchPhase::cancelled, 0, 0);
                    }
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Point p;
                    if (toContent(e.button.x, e.button.y, p)) {
                        mouseDown_ = true;
                        engine.input().queueTouch(TouchPhase::began, p.x, p.y);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) {
                    Point p;
                    if (toContent(e.motion.x, e.motion.y, p))
                        engine.input().queueTouch(TouchPhase::moved, p.x, p.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ &&
                    e.button.which != SDL_TOUCH_MOUSEID) {
                    Point p;
                    mouseDown_ = false;
                    if (toContent(e.button.x, e.button.y, p)) {
                        engine.input().queueTouch(TouchPhase::ended, p.x, p.y);
                    } else {
                        engine.input().queueTouch(TouchPhase::cancelled, 0, 0);
                    }
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                std::string name;
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDL_SCANCODE_AC_BACK || k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                    name = "back";
                } else {
                    const char* n = SDL_GetKeyName(k);
                    name = n ? n : "";
                    std::transform(name.begin(), name.end(), name.begin(),
                                   [](unsigned char c) { return std::tolower(c); });
                }
                if (!name.empty())
                    engine.input().queueKey(name, e.type == SDL_KEYDOWN ? "down" : "up");
                break;
            }
            default:
                break;
        }
    }
    return open;
}

void SdlHost::present() {
    if (headless_) return;
    SDL_RenderPresent(renderer_);
    // What the window's buffer holds after a swap is undefined: the bars are painted anew.
    layoutFrame();
    if (frameStats_) frameStats_->frameShown();
}

nlohmann::json SdlHost::frameStatsSummary() const {
    if (!frameStats_) return nullptr;
    // The first frames load the pictures and open the scene: they are counted, not measured.
    constexpr size_t kLoadingFrames = 90;
    nlohmann::json j = frameStats_->summary(kLoadingFrames);
    // Each phase of the launch, ms after the process started, up to the first frame shown.
    nlohmann::json launch = nlohmann::json::object();
    for (const auto& [phase, ms] : launch_) launch[phase] = ms;
    launch["firstFrame"] = j["firstFrameAfterStartMs"];
    j["launchMs"] = launch;
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        j["renderer"] = info.name ? info.name : "";
        j["vsync"] = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    return j;
}

bool SdlHost::saveScreenshot(const std::string& path) {
    SDL_Surface* shot = nullptr;
    if (headless_) {
        shot = surface_;
    } else {
        // The frame in the window, before it is shown, at the window's size; then at the
        // screen's size, like the headless picture.
        const SDL_Rect box = letterbox();
        if (box.w <= 0 || box.h <= 0) return false;
        SDL_Surface* seen =
            SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888);
        shot = SDL_CreateRGBSurfaceWithFormat(0, screenW_, screenH_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!seen || !shot) {
            SDL_FreeSurface(seen);
            SDL_FreeSurface(shot);
            return false;
        }
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, seen->pixels,
                             seen->pitch);
        SDL_SetSurfaceBlendMode(seen, SDL_BLENDMODE_NONE);
        if (box.w == screenW_ && box.h == screenH_) {
            SDL_BlitSurface(seen, nullptr, shot, nullptr);
        } else {
            SDL_BlitScaled(seen, nullptr, shot, nullptr);
        }
        SDL_FreeSurface(seen);
    }
    if (headless_) SDL_RenderFlush(renderer_);
    std::string png, error;
    // The picture replaces what is there by renaming over it, so a device or a pipe under the
    // name (say /dev/full) must be refused rather than replaced.
    struct stat st {};
    bool ok = false;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "not a regular file";
    } else if (!encodePng(shot, png)) {
        error = IMG_GetError();
    } else {
        // A full disk must not leave a cut-off picture that looks like a screenshot.
        // Readable by all, as any picture a program writes (0644), unlike the saves.
        ok = replaceFile(path, png, &error, 0644);
    }
    if (!ok) log_.line("ERROR: cannot write screenshot " + path + ": " + error);
    if (!headless_) SDL_FreeSurface(shot);
    return ok;
}

void SdlHost::waitForFrame() {
    if (headless_) return;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 frame = freq / 60;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now - lastFrame_ < frame) {
        const Uint32 ms = static_cast<Uint32>((frame - (now - lastFrame_)) * 1000 / freq);
        if (ms > 0) SDL_Delay(ms);
    }
    lastFrame_ = SDL_GetPerformanceCounter();
}

}  // namespace grimtrail
