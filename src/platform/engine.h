// The engine: one frame loop on one thread. Each frame delivers queued input, fires due timers,
// advances transitions, runs per-frame listeners, steps animations and particles, and then (when
// asked) draws. It owns the clock, the timers, the transitions, the stage, the input, the device
// services and the texture cache, and makes display objects.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/bitmap-font.h"
#include "platform/clock.h"
#include "platform/content.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registration.h"
#include "platform/render.h"
#include "platform/stage.h"
#include "platform/timer.h"
#include "platform/transition.h"

namespace grimtrail {

// Something that moves on by itself every frame, whatever the game's pause (frame animations,
// particle emitters). Held weakly: it stops when its owner drops it.
class Ticker {
  public:
    virtual ~Ticker() = default;
    // dt in ms of the clock in use; false when it is done and can be dropped.
    virtual bool tick(double dtMs) = 0;
};

struct EngineConfig {
    ContentArea content;
    std::string assetRoot = "assets";
    std::string imageSuffix;   // "", "@2x" or "@4x": the chosen image set
    double imageSetScale = 1;  // 1, 2 or 4
};

class Engine {
  public:
    Engine(std::unique_ptr<FrameClock> clock, std::unique_ptr<RenderBackend> backend,
           EngineConfig config, Log& log);
    ~Engine();

    Log& log() { return log_; }
    FrameClock& clock() { return *clock_; }
    TimerSystem& timers() { return timers_; }
    // The game's transitions: what the game's pause and cancel act on.
    TransitionManager& transitions() { return transitions_; }
    Stage& stage() { return *stage_; }
    Input& input() { return input_; }
    DeviceServices& device() { return device_; }
    RenderBackend& backend() { return *backend_; }
    // The audio channels: NullAudio on the engine's clock until a real backend is set. Set it
    // before anything loads a sound: sounds belong to the backend that loaded them.
    AudioBackend& audio() { return *audio_; }
    void setAudio(std::unique_ptr<AudioBackend> audio);
    const ContentArea& content() const { return config_.content; }
    const EngineConfig& config() const { return config_; }

    // Runs one frame; `draw` also renders the stage into the backend.
    void runFrame(bool draw);
    // Time of the frame being run (or last run).
    TimeUnits frameTime() const { return frameTime_; }
    double nowMs() const { return unitsToMs(frameTime_); }
    int64_t frameCount() const { return frames_; }
    // Runs frames on a virtual clock until `ms` of game time have passed (tests, headless).
    void advance(double ms, bool draw = false);

    // Per-frame listeners ("enterFrame").
    int addFrameListener(std::function<void()> fn);
    void removeFrameListener(int id);
    // A per-frame listener that ends when the returned handle goes.
    Registration scopedFrameListener(std::function<void()> fn);
    void addTicker(const std::shared_ptr<Ticker>& ticker);
    size_t tickerCount() const { return tickers_.size(); }

    void draw();
    int lastDrawCalls() const { return lastDrawCalls_; }

    // How many display objects of this engine are alive: those that have been in its stage's
    // tree and are not freed yet (removed ones still held somewhere count).
    int64_t liveDisplayObjects() const { return census_->live(); }

    // Assets.
    std::string assetPath(const std::string& relative) const;
    // The texture of an image path such as "images/game/game-assets.png", in the chosen image
    // set when that file exists; cached. nullptr (and one log line) when it cannot be read.
    std::shared_ptr<Texture> texture(const std::string& relative);
    // The file an image path is read from: the chosen image set's copy when it exists.
    static std::string imageFile(const EngineConfig& config, const std::string& relative);
    // Pictures that nothing shows any more stay cached while they add up to at most this many
    // bytes (four a pixel), those let go last kept first, so that a dialog or a menu opened
    // again finds its sheet at once; the others are freed at the end of the frame. One and a
    // half screens' worth unless set.
    void setIdleTextureBudget(int64_t bytes) { idleTextureBudget_ = bytes; }
    // A picture of more than a third of a screen's bytes that nothing has shown for this many
    // frames goes even within the budget: such pictures (a dialog's sheet, the menu's, a
    // gameplay background) are drawn again only at a scene change, where a load is expected,
    // while keeping them costs as much as the frame's own composed pictures. The smaller
    // sheets the board's effects are cut from stay, since their load would fall in play.
    static constexpr int64_t kLargeIdleFrames = 600;
    // Takes the picture out of the cache: it goes as soon as nothing shows it (a splash that is
    // never shown again), and a later call loads it anew.
    void forgetTexture(const std::string& relative);
    // What the cache holds now: pictures, their bytes, and the bytes of those nothing shows.
    struct TextureCacheUse {
        size_t pictures = 0;
        int64_t bytes = 0, idleBytes = 0;
    };
    TextureCacheUse textureCacheUse() const;

    // A bitmap font by name ("Impact-Large" reads fonts/Impact-Large.fnt), cached; nullptr with a
    // log line when it cannot be read.
    std::shared_ptr<const BitmapFont> bitmapFont(const std::string& name);

    // Display object factories; each inserts into `parent` when given.
    GroupPtr newGroup(GroupObject* parent = nullptr);
    std::shared_ptr<ImageObject> newImageRect(GroupObject* parent, const std::string& path,
                                              double w, double h);
    std::shared_ptr<ImageObject> newImage(GroupObject* parent,
                                          std::shared_ptr<const ImageSheet> sheet, int frame);
    std::shared_ptr<RectObject> newRect(GroupObject* parent, double x, double y, double w,
                                        double h);
    std::shared_ptr<CircleObject> newCircle(GroupObject* parent, double x, double y, double r);
    std::shared_ptr<PolygonObject> newPolygon(GroupObject* parent, double x, double y,
                                              std::vector<Point> vertices);
    std::shared_ptr<TextObject> newText(GroupObject* parent, const std::string& text, double x,
                                        double y, const std::string& font, double size,
                                        double wrapWidth = 0, TextAlign align = TextAlign::Left);
    std::shared_ptr<BitmapTextObject> newBitmapText(GroupObject* parent, const std::string& text,
                                                    const std::string& font, double size,
                                                    TextAlign align = TextAlign::Center,
                                                    double boxWidth = 0);

  private:
    Log& log_;
    std::shared_ptr<DisplayCensus> census_ = std::make_shared<DisplayCensus>();
    std::unique_ptr<FrameClock> clock_;
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<AudioBackend> audio_;
    EngineConfig config_;
    TimerSystem timers_;
    TransitionManager transitions_;
    // The stage's scene fades, apart from the game's: a pause during a scene change must not
    // hold the change (touches stay dropped until it ends), nor a cancel strand it.
    TransitionManager stageTransitions_;
    std::unique_ptr<Stage> stage_;
    Input input_;
    DeviceServices device_;
    TimeUnits frameTime_ = 0;
    TimeUnits lastTickTime_ = 0;
    int64_t frames_ = 0;
    int nextListener_ = 1;
    std::vector<std::pair<int, std::function<void()>>> frameListeners_;
    bool runningListeners_ = false;
    std::vector<int> removedListeners_;
    std::vector<std::weak_ptr<Ticker>> tickers_;
    struct CachedTexture {
        std::shared_ptr<Texture> texture;
        int64_t idleSince = -1;  // the frame from which only the cache held it, or -1
    };
    void releaseIdleTextures();
    std::map<std::string, CachedTexture> textures_;
    int64_t idleTextureBudget_ = 0;
    std::map<std::string, bool> failedTextures_;
    std::map<std::string, std::shared_ptr<const BitmapFont>> bitmapFonts_;
    int lastDrawCalls_ = 0;
    RegistrarLife life_ = makeRegistrarLife();
};

}  // namespace grimtrail
