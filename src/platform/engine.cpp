/*
 * Runs the game frame by frame and makes the display objects, textures and fonts it shows.
 * runFrame reads the clock once, and that one time serves input, timers, both transition managers
 * and tickers before anything is drawn. The texture cache is tied to the same loop: texture()
 * fills it, objects and fonts share its entries through shared_ptr, and the end of each frame
 * reads the reference counts to decide what to free. Failed images and fonts are remembered as
 * well, so asking for them again neither reads the disk nor logs.
 */
#include "platform/engine.h"

#include <algorithm>
#include <filesystem>

#include "platform/table-store.h"

namespace grimtrail {

Engine::Engine(std::unique_ptr<FrameClock> clock, std::unique_ptr<RenderBackend> backend,
               EngineConfig config, Log& log)
    : log_(log),
      clock_(std::move(clock)),
      backend_(std::move(backend)),
      config_(std::move(config)) {
    stage_ = std::make_unique<Stage>(stageTransitions_, config_.content.contentWidth,
                                     config_.content.contentHeight);
    stage_->root()->joinCensus(census_);
    // The game clock reads frameTime_, so it stands still within a frame: all code run in one
    // frame sees the same time.
    device_.setGameClock([this] { return nowMs(); });
    input_.setReach(config_.content.contentWidth, config_.content.contentHeight, &log_);
    setAudio(nullptr);
    // Room for a dialog's sheet or the menu's pictures between two visits; backgrounds, which
    // come round again only after all the others, rarely find theirs still there.
    idleTextureBudget_ =
        int64_t(config_.content.screenWidth) * config_.content.screenHeight * 4 * 3 / 2;
}

// A null argument installs NullAudio, so audio() has a backend to return from the constructor on.
// The backend set before is destroyed here.
void Engine::setAudio(std::unique_ptr<AudioBackend> audio) {
    audio_ = audio ? std::move(audio) : std::make_unique<NullAudio>([this] { return nowMs(); });
}

// Members go in reverse order of declaration, which would take the textures, tickers and listeners
// before the stage. Resetting the stage in the body lets scenes end while every member is still
// alive.
Engine::~Engine() {
    // Scenes may hold timers and transitions: tear them down before the managers go.
    stage_.reset();
}

void Engine::runFrame(bool drawFrame) {
    frameTime_ = clock_->nextFrameTime();
    ++frames_;
    // All three get the new time before input is delivered, so a timer or transition started by a
    // touch handler counts from this frame and not from the one before.
    timers_.setNow(frameTime_);
    transitions_.setNow(frameTime_);
    stageTransitions_.setNow(frameTime_);
    input_.deliver(*stage_->root(), frameTime_, stage_->isChangingScene());
    timers_.update(frameTime_);
    transitions_.update(frameTime_);
    stageTransitions_.update(frameTime_);
    // Listeners added during this pass wait for the next frame; one removed during the pass
    // (even by itself) is skipped and dropped afterwards, so a running listener is never
    // destroyed and the list is never copied.
    runningListeners_ = true;
    const size_t count = frameListeners_.size();
    for (size_t i = 0; i < count; ++i) {
        const int id = frameListeners_[i].first;
        if (std::find(removedListeners_.begin(), removedListeners_.end(), id) ==
            removedListeners_.end())
            frameListeners_[i].second();
    }
    // The flag must drop before the loop: while it is set, removeFrameListener only appends to
    // removedListeners_, the very list being walked here, and erases nothing.
    runningListeners_ = false;
    for (int id : removedListeners_) removeFrameListener(id);
    removedListeners_.clear();
    // The first frame has no tick before it, and lastTickTime_ is still 0, so the difference would
    // be the clock's whole reading. One nominal frame stands in for it.
    const double dt =
        frames_ == 1 ? unitsToMs(UNITS_PER_FRAME) : unitsToMs(frameTime_ - lastTickTime_);
    lastTickTime_ = frameTime_;
    // The index moves on only when a ticker stays, since erasing shifts the next one into its
    // place. The locked pointer keeps the ticker alive through its own tick, and one added during
    // the pass is reached in the same pass because the size is read again each time.
    for (size_t i = 0; i < tickers_.size();) {
        auto t = tickers_[i].lock();
        if (!t || !t->tick(dt)) {
            tickers_.erase(tickers_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Garbage goes before the texture pass, so pictures held only by collected objects can count
    // as idle in this same frame.
    stage_->collectGarbage();
    if (drawFrame) draw();
    releaseIdleTextures();
}

// Whole frames are run, so the end may be overshot: with frames of 16 ms, advance(40) runs three
// and stops at 48. Zero or negative ms runs none. The clock must move forward by itself, or the
// loop does not end.
void Engine::advance(double ms, bool drawFrames) {
    const TimeUnits end = frameTime_ + msToUnits(ms);
    while (frameTime_ < end) runFrame(drawFrames);
}

// Ids start at 1 and are not reused, so a late removal of an old id cannot hit a newer listener.
// Listeners run in the order they were added.
int Engine::addFrameListener(std::function<void()> fn) {
    frameListeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
}

void Engine::removeFrameListener(int id) {
    if (runningListeners_) {
        removedListeners_.push_back(id);
        return;
    }
    std::erase_if(frameListeners_, [id](const auto& p) { return p.first == id; });
}

Registration Engine::scopedFrameListener(std::function<void()> fn) {
    const int id = addFrameListener(std::move(fn));
    return Registration(life_, [this, id] { removeFrameListener(id); });
}

// A ticker already in the list is not added twice, which would step it twice a frame. Expired
// entries lock to null, match nothing here, and are dropped by the next runFrame.
void Engine::addTicker(const std::shared_ptr<Ticker>& ticker) {
    if (!ticker) return;
    for (auto& w : tickers_) {
        if (w.lock() == ticker) return;
    }
    tickers_.push_back(ticker);
}

// The content-to-screen transform enters at the root, so objects stay in content units all the way
// down. Screen areas that the content leaves uncovered show the opaque black of the clear.
void Engine::draw() {
    const ContentArea& c = config_.content;
    RenderContext ctx(*backend_, c.scale());
    backend_->beginFrame({0, 0, 0, 1});
    stage_->root()->draw(ctx, c.contentToScreenTransform(), 1.0);
    backend_->endFrame();
    lastDrawCalls_ = backend_->drawCalls();
}

std::string Engine::assetPath(const std::string& relative) const {
    return (std::filesystem::path(config_.assetRoot) / relative).string();
}

std::string Engine::imageFile(const EngineConfig& config, const std::string& relative) {
    const auto root = std::filesystem::path(config.assetRoot);
    if (!config.imageSuffix.empty()) {
        // "images/a.png" -> "images/a@2x.png"
        const auto dot = relative.rfind('.');
        const std::string scaled =
            dot == std::string::npos
                ? relative + config.imageSuffix
                : relative.substr(0, dot) + config.imageSuffix + relative.substr(dot);
        const std::string path = (root / scaled).string();
        // With an error_code, exists() reports trouble instead of throwing; a path that cannot be
        // checked counts as missing and the base picture is used.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return (root / relative).string();
}

std::shared_ptr<Texture> Engine::texture(const std::string& relative) {
    auto it = textures_.find(relative);
    if (it != textures_.end()) {
        // Asking for a picture restarts its idle count, even if the caller lets it go at once.
        it->second.idleSince = -1;
        return it->second.texture;
    }
    // A failure lasts as long as the engine: forgetTexture does not clear it, so a file that
    // appears later is not picked up.
    if (failedTextures_.count(relative)) return nullptr;
    const std::string file = imageFile(config_, relative);
    std::shared_ptr<Texture> tex = backend_->loadTexture(file);
    // A broken copy in the image set falls back to the base picture.
    if (!tex && file != assetPath(relative)) tex = backend_->loadTexture(assetPath(relative));
    if (!tex) {
        log_.line("ERROR: cannot load image " + relative);
        failedTextures_[relative] = true;
        return nullptr;
    }
    textures_[relative] = {tex, -1};
    return tex;
}

// Only the cache's reference goes. While an object still holds the old picture, a new texture()
// call loads a second copy beside it.
void Engine::forgetTexture(const std::string& relative) {
    textures_.erase(relative);
}

namespace {
// What a picture holds now: headless, one never drawn holds no pixels, so it stays cached for
// free and a retry that builds its scene again finds it.
int64_t textureBytes(const Texture& t) {
    return t.residentBytes();
}
}  // namespace

Engine::TextureCacheUse Engine::textureCacheUse() const {
    TextureCacheUse use;
    for (const auto& [path, cached] : textures_) {
        ++use.pictures;
        use.bytes += textureBytes(*cached.texture);
        // A count of 1 means only the cache holds the picture. The loop binds by reference, since
        // a copied pointer would raise the count.
        if (cached.texture.use_count() == 1) use.idleBytes += textureBytes(*cached.texture);
    }
    return use;
}

// Works in two passes. The first marks idle pictures and frees the large ones that have waited
// long enough; the second frees by age until the rest fit the budget. On a 1080 by 1920 screen,
// large means over 2764800 bytes, a third of 8294400.
void Engine::releaseIdleTextures() {
    int64_t idle = 0;
    const int64_t large =
        int64_t(config_.content.screenWidth) * config_.content.screenHeight * 4 / 3;
    bool freed = false;
    for (auto it = textures_.begin(); it != textures_.end();) {
        CachedTexture& cached = it->second;
        if (cached.texture.use_count() > 1) {
            cached.idleSince = -1;
            ++it;
            continue;
        }
        // Set only on the first pass that finds the picture idle, so the wait runs from there: one
        // first seen idle in frame 100 goes in frame 700 if it is large.
        if (cached.idleSince < 0) cached.idleSince = frames_;
        const int64_t bytes = textureBytes(*cached.texture);
        if (bytes > large && frames_ - cached.idleSince >= kLargeIdleFrames) {
            it = textures_.erase(it);
            freed = true;
            continue;
        }
        idle += bytes;
        ++it;
    }
    if (idle <= idleTextureBudget_) {
        if (freed) backend_->releaseMemory();
        return;
    }
    std::vector<decltype(textures_)::iterator> idleOnes;
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.idleSince >= 0) idleOnes.push_back(it);
    // Those let go first go first; the map's order settles a tie, so a run is the same each time.
    std::stable_sort(idleOnes.begin(), idleOnes.end(), [](const auto& a, const auto& b) {
        return a->second.idleSince < b->second.idleSince;
    });
    // Erasing from a map leaves iterators to other entries valid, so the collected ones can be
    // used in turn. With a budget of 12 and idle sizes 5, 6 and 9, oldest first, the total falls
    // from 20 to 15 to 9, and the last picture stays.
    for (auto it : idleOnes) {
        if (idle <= idleTextureBudget_) break;
        idle -= textureBytes(*it->second.texture);
        textures_.erase(it);
    }
    backend_->releaseMemory();
}

// Without a parent, the returned pointer is the group's only owner, and dropping it frees the
// group. The other factories work the same way.
GroupPtr Engine::newGroup(GroupObject* parent) {
    auto g = std::make_shared<GroupObject>();
    if (parent) parent->insert(g);
    return g;
}

// A picture that cannot be loaded gives a null texture, but the object is still made with the
// given size and inserted, so callers need no separate path.
std::shared_ptr<ImageObject> Engine::newImageRect(GroupObject* parent, const std::string& path,
                                                  double w, double h) {
    auto img = std::make_shared<ImageObject>(texture(path), w, h);
    img->name = path;
    if (parent) parent->insert(img);
    return img;
}

std::shared_ptr<ImageObject> Engine::newImage(GroupObject* parent,
                                              std::shared_ptr<const ImageSheet> sheet, int frame) {
    auto img = std::make_shared<ImageObject>(std::move(sheet), frame);
    if (parent) parent->insert(img);
    return img;
}

std::shared_ptr<RectObject> Engine::newRect(GroupObject* parent, double x, double y, double w,
                                            double h) {
    auto r = std::make_shared<RectObject>(w, h);
    r->x = x;
    r->y = y;
    if (parent) parent->insert(r);
    return r;
}

std::shared_ptr<CircleObject> Engine::newCircle(GroupObject* parent, double x, double y,
                                                double radius) {
    auto c = std::make_shared<CircleObject>(radius);
    c->x = x;
    c->y = y;
    if (parent) parent->insert(c);
    return c;
}

std::shared_ptr<PolygonObject> Engine::newPolygon(GroupObject* parent, double x, double y,
                                                  std::vector<Point> vertices) {
    auto p = std::make_shared<PolygonObject>(std::move(vertices));
    p->x = x;
    p->y = y;
    if (parent) parent->insert(p);
    return p;
}

// The text object keeps a reference to the backend, so it must not be used after the engine is
// gone.
std::shared_ptr<TextObject> Engine::newText(GroupObject* parent, const std::string& text, double x,
                                            double y, const std::string& font, double size,
                                            double wrapWidth, TextAlign align) {
    TextStyle st;
    st.font = font;
    st.size = size;
    st.align = align;
    auto t = std::make_shared<TextObject>(*backend_, text, st, wrapWidth);
    t->x = x;
    t->y = y;
    if (parent) parent->insert(t);
    return t;
}

}  // namespace grimtrail

namespace grimtrail {

// Reads, parses and then loads the page picture. A failure at either of the first two steps caches
// a null font, so callers must expect nullptr.
std::shared_ptr<const BitmapFont> Engine::bitmapFont(const std::string& name) {
    auto it = bitmapFonts_.find(name);
    if (it != bitmapFonts_.end()) return it->second;
    const std::string file = "fonts/" + name + ".fnt";
    // A font descriptor is a few kilobytes of text.
    constexpr size_t kMaxFontBytes = 1u << 20;
    std::string error;
    auto text = readTextFile(assetPath(file), kMaxFontBytes, &error);
    std::shared_ptr<BitmapFont> font;
    if (!text) {
        log_.line("ERROR: cannot read bitmap font " + file +
                  (error.empty() ? std::string() : ": " + error));
    } else {
        auto parsed = parseBMFont(*text, error);
        if (!parsed) {
            log_.line("ERROR: bad bitmap font " + file + ": " + error);
        } else {
            font = std::make_shared<BitmapFont>(std::move(*parsed));
            // A short glyph list is only a warning: a font that declares 95 characters and yields
            // 90 is still used with those 90.
            if (font->declaredChars > static_cast<long>(font->glyphs.size()))
                log_.line("WARNING: bitmap font " + file +
                          " is cut short: " + std::to_string(font->glyphs.size()) + " of " +
                          std::to_string(font->declaredChars) +
                          " characters; the others are not drawn");
            // The page comes through the texture cache, so it follows the chosen image set. The
            // cached font goes on holding it, which keeps it from counting as idle.
            font->page = texture("fonts/" + font->pageFile);
        }
    }
    bitmapFonts_[name] = font;  // a failed font is not read again
    return font;
}

std::shared_ptr<BitmapTextObject> Engine::newBitmapText(GroupObject* parent,
                                                        const std::string& text,
                                                        const std::string& font, double size,
                                                        TextAlign align, double boxWidth) {
    auto t = std::make_shared<BitmapTextObject>(bitmapFont(font), text, size, align, boxWidth);
    if (parent) parent->insert(t);
    return t;
}

}  // namespace grimtrail
