#include "sdl/sdl-backend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/picture-check.h"
#include "platform/table-store.h"
#include "sdl/software-blit.h"

namespace grimtrail {

namespace {
const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The largest picture file read: the biggest atlas of the quadruple image set is far below it.
constexpr size_t kMaxPictureBytes = 64u << 20;
// The largest font file read: the game's two are below 200 KB, the fallback below 1 MB.
constexpr size_t kMaxFontBytes = 16u << 20;

}  // namespace

namespace {

SDL_Surface* decodeBytes(const std::string& path, std::string& error, bool& jpeg) {
    auto bytes = readTextFile(path, kMaxPictureBytes, &error);
    if (!bytes) {
        if (error.empty()) error = "no such file";
        return nullptr;
    }
    error = checkPicture(*bytes);
    if (!error.empty()) return nullptr;
    jpeg = bytes->size() >= 2 && uint8_t((*bytes)[0]) == 0xFF && uint8_t((*bytes)[1]) == 0xD8;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) error = IMG_GetError();
    return s;
}

// Takes the mask's first channel (the mask is grey) as the colour's alpha; the result is the
// caller's, and both inputs are freed.
SDL_Surface* joinAlpha(SDL_Surface* colour, SDL_Surface* mask) {
    SDL_Surface* out = SDL_ConvertSurfaceFormat(colour, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_Surface* grey = SDL_ConvertSurfaceFormat(mask, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(colour);
    SDL_FreeSurface(mask);
    if (out && grey) {
        SDL_LockSurface(out);
        SDL_LockSurface(grey);
        for (int y = 0; y < out->h; ++y) {
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
            const auto* from = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(grey->pixels) + y * grey->pitch);
            // ABGR8888 keeps red in the low byte and alpha in the high one.
            for (int x = 0; x < out->w; ++x) row[x] = (row[x] & 0x00FFFFFFu) | (from[x] << 24);
        }
        SDL_UnlockSurface(grey);
        SDL_UnlockSurface(out);
    }
    SDL_FreeSurface(grey);
    return out;
}

}  // namespace

// A picture of soft gradients over a soft alpha (the menu's skies) may come as JPEG bytes under
// its PNG name with its alpha beside it in NAME.alpha.png: a fraction of a PNG's bytes, where a
// palette would draw its gradients in rings. JPEG bytes without a mask are an opaque picture.
SDL_Surface* decodePicture(const std::string& path, std::string& error) {
    bool jpeg = false;
    SDL_Surface* s = decodeBytes(path, error, jpeg);
    const std::string png = ".png";
    if (!s || !jpeg || path.size() < png.size() ||
        path.compare(path.size() - png.size(), png.size(), png) != 0)
        return s;
    const std::string maskPath = path.substr(0, path.size() - png.size()) + ".alpha.png";
    std::error_code ec;
    if (!std::filesystem::exists(maskPath, ec)) return s;
    bool maskJpeg = false;
    SDL_Surface* mask = decodeBytes(maskPath, error, maskJpeg);
    if (!mask) {
        SDL_FreeSurface(s);
        error = "its alpha " + maskPath + ": " + error;
        return nullptr;
    }
    if (mask->w != s->w || mask->h != s->h) {
        error = "its alpha " + maskPath + " is " + std::to_string(mask->w) + " x " +
                std::to_string(mask->h) + " pixels, the picture " + std::to_string(s->w) + " x " +
                std::to_string(s->h);
        SDL_FreeSurface(mask);
        SDL_FreeSurface(s);
        return nullptr;
    }
    s = joinAlpha(s, mask);
    if (!s) error = SDL_GetError();
    return s;
}

namespace {

Uint8 to8(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Texture* silhouetteFromSurface(SDL_Renderer* r, SDL_Surface* src) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) row[x] |= 0x00FFFFFFu;
    }
    SDL_UnlockSurface(s);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}
// A texture of a decoded picture in the picture's own layout when the renderer takes it as it is:
// SDL_CreateTextureFromSurface converts a PNG's RGBA rows to the renderer's first format in a
// whole copy first, so that a picture briefly held three times its size (the decoded rows, the
// copy and the driver's texture). The driver's texture holds the same texels either way.
SDL_Texture* textureAsDecoded(SDL_Renderer* r, SDL_Surface* s) {
    const Uint32 format = s->format->format;
    SDL_RendererInfo info{};
    bool taken = false;
    if ((format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_ARGB8888) &&
        SDL_GetRendererInfo(r, &info) == 0) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            taken = taken || info.texture_formats[i] == format;
    }
    if (!taken || SDL_MUSTLOCK(s)) return SDL_CreateTextureFromSurface(r, s);
    SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    if (!t) return SDL_CreateTextureFromSurface(r, s);
    if (SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
        SDL_DestroyTexture(t);
        return SDL_CreateTextureFromSurface(r, s);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace

DecodeAhead::DecodeAhead(std::vector<std::string> paths) {
    for (auto& p : paths) pictures_.push_back({std::move(p), nullptr, {}, false});
    thread_ = std::thread([this] {
        for (auto& p : pictures_) p.surface = decodePicture(p.path, p.error);
    });
}

DecodeAhead::~DecodeAhead() {
    if (thread_.joinable()) thread_.join();
    for (auto& p : pictures_)
        if (!p.taken) SDL_FreeSurface(p.surface);
}

bool DecodeAhead::take(const std::string& path, SDL_Surface*& surface, std::string& error) {
    for (auto& p : pictures_) {
        if (p.taken || p.path != path) continue;
        if (thread_.joinable()) thread_.join();
        p.taken = true;
        surface = p.surface;
        error = p.error;
        return true;
    }
    return false;
}

SdlTexture::~SdlTexture() {
    for (const auto& [key, copy] : scaled) SDL_FreeSurface(copy);
    if (source) SDL_FreeSurface(source);
    if (tex) SDL_DestroyTexture(tex);
    if (silhouette) SDL_DestroyTexture(silhouette);
    if (textSurface) SDL_FreeSurface(textSurface);
}

SdlBackend::SdlBackend(SDL_Renderer* renderer, std::string fontDir, Log& log)
    : renderer_(renderer), fontDir_(std::move(fontDir)), log_(log) {
    if (!TTF_WasInit()) TTF_Init();
    SDL_RendererInfo info{};
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Headless frames are drawn only for their pictures, each one once: nothing to keep.
    composing_ = renderer_ && !software_ && SDL_RenderTargetSupported(renderer_);
    registerFont("Ghostwriter", "Ghostwriter.ttf");
    registerFont("Arial Rounded MT Bold", "arial-rounded.ttf");
}

SdlBackend::~SdlBackend() {
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    if (still_) SDL_DestroyTexture(still_);
    if (upper_) SDL_DestroyTexture(upper_);
}

std::shared_ptr<SdlTexture> SdlBackend::made(SDL_Texture* t, int w, int h, std::string path) {
    auto tex = std::make_shared<SdlTexture>(t, w, h, std::move(path));
    tex->serial = ++serials_;
    return tex;
}

void SdlBackend::forgetComposite() {
    composite_.forget();
    stillRun_.forget();
    if (still_) SDL_DestroyTexture(still_);
    if (upper_) SDL_DestroyTexture(upper_);
    upper_ = nullptr;
    still_ = nullptr;
    stillW_ = stillH_ = 0;
}

void SdlBackend::releaseMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void SdlBackend::registerFont(const std::string& family, const std::string& file) {
    families_[family] = file;
}

std::string SdlBackend::fontPath(const std::string& name) {
    std::string file = name;
    auto it = families_.find(name);
    if (it != families_.end()) file = it->second;
    const auto p = std::filesystem::path(fontDir_) / file;
    // Only a regular file: the font library would block on a pipe under the font's name.
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_regular_file(p, ec)) return p.string();
    if (!warnedFonts_[name]) {
        warnedFonts_[name] = true;
        log_.line("WARNING: font '" + name + "' not found in " + fontDir_ +
                  ", using the fallback font");
    }
    return kFallbackFont;
}

TTF_Font* SdlBackend::font(const std::string& name, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(name, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::string error;
    TTF_Font* f = openFont(fontPath(name), pixelSize, error);
    if (!f) {
        if (!warnedFonts_[name]) {
            warnedFonts_[name] = true;
            log_.line("ERROR: cannot open font " + name + ": " + error);
        }
        f = openFont(kFallbackFont, pixelSize, error);
    }
    fonts_[key] = f;
    return f;
}

TTF_Font* SdlBackend::openFont(const std::string& path, int pixelSize, std::string& error) {
    auto it = fontFiles_.find(path);
    if (it == fontFiles_.end()) {
        std::string why;
        auto bytes = readTextFile(path, kMaxFontBytes, &why);
        if (!bytes && why.empty()) why = "no such file";
        it = fontFiles_.emplace(path, std::move(bytes)).first;
        if (!it->second) error = why;
    }
    if (!it->second) {
        if (error.empty()) error = "cannot be read";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(it->second->data(), static_cast<int>(it->second->size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    // The bytes stay even then: fonts made from them at other sizes may still be open.
    if (!f) error = TTF_GetError();
    return f;
}

int64_t SdlTexture::residentBytes() const {
    return decoded ? Texture::residentBytes() : 0;
}

std::shared_ptr<Texture> SdlBackend::loadTexture(const std::string& path) {
    std::string error;
    if (software_ && !ahead_) {
        // Headless runs draw only the frames they take pictures of, and most of the pictures
        // a run loads are never on one: the file is read and checked whole now, so that a
        // broken picture is refused as soon as it is asked for, but decoded only when drawn.
        auto bytes = readTextFile(path, kMaxPictureBytes, &error);
        int w = 0, h = 0;
        if (!bytes) {
            if (error.empty()) error = "no such file";
        } else if (error = checkPicture(*bytes); error.empty() && !imageSizeOf(*bytes, w, h)) {
            error = "no picture size in its header";
        }
        if (!error.empty()) {
            log_.line("ERROR: cannot read image " + path + ": " + error);
            return nullptr;
        }
        auto tex = made(nullptr, w, h, path);
        tex->decoded = false;
        return tex;
    }
    SDL_Surface* s = nullptr;
    if (!ahead_ || !ahead_->take(path, s, error)) s = decodePicture(path, error);
    if (!s) {
        log_.line("ERROR: cannot read image " + path + ": " + error);
        return nullptr;
    }
    // Headless pictures keep the way they were always made: the pictures must not change.
    SDL_Texture* t =
        software_ ? SDL_CreateTextureFromSurface(renderer_, s) : textureAsDecoded(renderer_, s);
    const int w = s->w, h = s->h;
    if (!t) {
        SDL_FreeSurface(s);
        log_.line("ERROR: cannot make a texture of " + path + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    auto tex = made(t, w, h, path);
    // Headless: kept for the scaled copies the commonest draws are made from.
    if (software_) tex->source = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return tex;
}

bool SdlBackend::decodeNow(SdlTexture& t) {
    t.decoded = true;
    std::string error;
    SDL_Surface* s = decodePicture(t.path(), error);
    if (s && (s->w != t.pixelWidth() || s->h != t.pixelHeight())) {
        error = "its pixels are not the size its header gave";
        SDL_FreeSurface(s);
        s = nullptr;
    }
    if (!s) {
        log_.line("ERROR: cannot read image " + t.path() + ": " + error);
        return false;
    }
    // The pixel loops draw from this copy; the renderer's texture is made from it if needed.
    t.decodedFormat = s->format->format;
    t.source = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!t.source) log_.line("ERROR: cannot convert " + t.path() + ": " + SDL_GetError());
    SDL_FreeSurface(s);
    return t.source != nullptr;
}

TextLayout SdlBackend::layoutText(const TextStyle& style, const std::string& text,
                                  double wrapWidth) {
    // Measured at four times the size for sub-unit precision.
    constexpr double kOver = 4;
    TTF_Font* f = font(style.font, static_cast<int>(std::lround(style.size * kOver)));
    auto measure = [&](const std::string& s) {
        int w = 0, h = 0;
        if (f && !s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &h);
        return w / kOver;
    };
    TextLayout l;
    l.lines = wrapText(text, wrapWidth, measure);
    l.lineHeight = f ? TTF_FontLineSkip(f) / kOver : style.size * 1.2;
    for (const auto& line : l.lines) l.width = std::max(l.width, measure(line));
    if (wrapWidth > 0) l.width = std::max(l.width, wrapWidth);
    l.height = l.lineHeight * static_cast<double>(l.lines.size());
    return l;
}

std::shared_ptr<Texture> SdlBackend::renderText(const TextStyle& style, const TextLayout& layout,
                                                double pixelScale) {
    const double wantW = std::max(1.0, std::ceil(layout.width * pixelScale));
    const double wantH = std::max(1.0, std::ceil(layout.height * pixelScale));
    TTF_Font* f = font(style.font, static_cast<int>(std::lround(style.size * pixelScale)));
    if (!f) return nullptr;
    // A damaged font can claim line heights and advances of millions of pixels; the largest
    // text the game draws, a help page at the quadruple scale, is far below this.
    constexpr double kMaxTextSide = 8192, kMaxTextPixels = 4096.0 * 4096;
    if (!(wantW <= kMaxTextSide && wantH <= kMaxTextSide && wantW * wantH <= kMaxTextPixels)) {
        if (oversizedText_.insert(style.font).second)
            log_.line("ERROR: text in font " + style.font + " would be " +
                      std::to_string(std::llround(std::min(wantW, 1e15))) + " x " +
                      std::to_string(std::llround(std::min(wantH, 1e15))) +
                      " pixels; it is not drawn");
        return nullptr;
    }
    const int pw = static_cast<int>(wantW), ph = static_cast<int>(wantH);
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return nullptr;
    SDL_FillRect(canvas, nullptr, 0);
    const double lineH = layout.lineHeight * pixelScale;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i];
        if (line.empty()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        SDL_Rect dst{0, static_cast<int>(std::lround(i * lineH)), s->w, s->h};
        if (style.align == TextAlign::Center) dst.x = (pw - s->w) / 2;
        if (style.align == TextAlign::Right) dst.x = pw - s->w;
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(s, nullptr, canvas, &dst);
        SDL_FreeSurface(s);
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, canvas);
    if (!t) {
        SDL_FreeSurface(canvas);
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    auto tex = made(t, pw, ph, "");
    tex->textSurface = canvas;
    return tex;
}

SDL_Texture* SdlBackend::silhouetteOf(const SdlTexture& t) {
    auto& mut = const_cast<SdlTexture&>(t);
    if (mut.silhouette) return mut.silhouette;
    if (mut.textSurface) {
        mut.silhouette = silhouetteFromSurface(renderer_, mut.textSurface);
    } else if (!t.path().empty()) {
        std::string error;
        if (SDL_Surface* s = decodePicture(t.path(), error)) {
            mut.silhouette = silhouetteFromSurface(renderer_, s);
            SDL_FreeSurface(s);
        }
    }
    if (mut.silhouette) SDL_SetTextureScaleMode(mut.silhouette, SDL_ScaleModeLinear);
    return mut.silhouette;
}

void SdlBackend::beginFrame(const Color& c) {
    calls_ = 0;
    clip_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (composing_) {
        composite_.begin(c);
        recording_ = true;
        return;
    }
    clearFrame(c);
}

void SdlBackend::clearFrame(const Color& c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, to8(static_cast<float>(c.r)), to8(static_cast<float>(c.g)),
                           to8(static_cast<float>(c.b)), to8(static_cast<float>(c.a)));
    if (clearsViewportOnly_) {
        SDL_RenderFillRect(renderer_, nullptr);
    } else {
        SDL_RenderClear(renderer_);
    }
}

void SdlBackend::endFrame() {
    if (!recording_) return;
    recording_ = false;
    drawComposed();
}

void SdlBackend::drawRecorded(size_t from, size_t to) {
    const auto& draws = composite_.draws();
    const Vertex* v = composite_.vertices().data();
    for (size_t i = from; i < to; ++i) {
        const RecordedDraw& d = draws[i];
        applyClip(d.clip);
        const auto* st = static_cast<const SdlTexture*>(d.texture);
        SDL_Texture* tex = nullptr;
        if (st) {
            tex = d.silhouette ? silhouetteOf(*st) : st->tex;
            if (!tex) tex = st->tex;
        }
        drawGeometry(tex, v + d.first, d.count,
                     d.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    }
    applyClip(std::nullopt);
}

void SdlBackend::drawComposed() {
    SDL_Rect view{};
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(renderer_, &view);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    FrameComposite::Plan plan = composite_.plan(double(view.w) * view.h);
    const int w = static_cast<int>(std::lround(view.w * sx));
    const int h = static_cast<int>(std::lround(view.h * sy));
    if (plan.use != FrameComposite::Use::None && (w != stillW_ || h != stillH_ || !still_)) {
        // The window's size changed (or this is the first picture): what was kept no longer
        // fits, and the still draws of this frame make the picture anew.
        if (still_) SDL_DestroyTexture(still_);
        still_ = w > 0 && h > 0 ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                    SDL_TEXTUREACCESS_TARGET, w, h)
                                : nullptr;
        stillW_ = still_ ? w : 0;
        stillH_ = still_ ? h : 0;
        if (still_) {
            SDL_SetTextureBlendMode(still_, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(still_, SDL_ScaleModeNearest);
            plan.use = FrameComposite::Use::Make;
        } else {
            composite_.forget();
            plan = {};
        }
    }
    if (plan.use == FrameComposite::Use::Make) {
        if (SDL_SetRenderTarget(renderer_, still_) == 0) {
            // The target starts with no scale and its own size as the viewport: the frame's
            // scale and a viewport of the frame's size make it draw as the window would.
            SDL_RenderSetScale(renderer_, sx, sy);
            const SDL_Rect whole{0, 0, view.w, view.h};
            SDL_RenderSetViewport(renderer_, &whole);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            const Color& c = composite_.clear();
            SDL_SetRenderDrawColor(renderer_, to8(static_cast<float>(c.r)),
                                   to8(static_cast<float>(c.g)), to8(static_cast<float>(c.b)), 255);
            SDL_RenderClear(renderer_);
            drawRecorded(0, plan.still);
            SDL_SetRenderTarget(renderer_, nullptr);
        } else {
            log_.line(std::string("WARNING: cannot draw into a picture: ") + SDL_GetError());
            forgetComposite();
            composing_ = false;
            plan = {};
        }
    }
    if (plan.use == FrameComposite::Use::None) {
        clearFrame(composite_.clear());
    } else {
        // Copied over the whole frame, so no clear is needed under it.
        const SDL_Rect to{0, 0, view.w, view.h};
        SDL_RenderCopy(renderer_, still_, nullptr, &to);
    }
    const size_t from = plan.use == FrameComposite::Use::None ? 0 : plan.still;
    StillRun::Plan upper;
    if (upperWorks_ && w > 0 && h > 0) upper = stillRun_.plan(composite_, from, view.w, view.h);
    if (upper.use == StillRun::Use::None) {
        drawRecorded(from, composite_.draws().size());
        return;
    }
    drawRecorded(from, upper.from);
    drawUpper(upper, view, sx, sy);
    drawRecorded(upper.to, composite_.draws().size());
}

void SdlBackend::drawUpper(const StillRun::Plan& plan, const SDL_Rect& view, float sx, float sy) {
    const int w = static_cast<int>(std::lround(view.w * sx));
    const int h = static_cast<int>(std::lround(view.h * sy));
    bool make = plan.use == StillRun::Use::Make;
    if (!upper_ || w != upperW_ || h != upperH_) {
        if (upper_) SDL_DestroyTexture(upper_);
        upper_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        // Its pixels carry their colour already multiplied by their alpha.
        const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        if (!upper_ || SDL_SetTextureBlendMode(upper_, premultiplied) != 0) {
            log_.line(std::string("WARNING: cannot keep the upper still draws: ") + SDL_GetError());
            if (upper_) SDL_DestroyTexture(upper_);
            upper_ = nullptr;
            upperWorks_ = false;
            stillRun_.forget();
            drawRecorded(plan.from, plan.to);
            return;
        }
        SDL_SetTextureScaleMode(upper_, SDL_ScaleModeNearest);
        upperW_ = w;
        upperH_ = h;
        // A new picture holds nothing yet, whatever the plan kept.
        make = true;
    }
    if (make) {
        if (SDL_SetRenderTarget(renderer_, upper_) != 0) {
            log_.line(std::string("WARNING: cannot draw into a picture: ") + SDL_GetError());
            upperWorks_ = false;
            stillRun_.forget();
            drawRecorded(plan.from, plan.to);
            return;
        }
        SDL_RenderSetScale(renderer_, sx, sy);
        const SDL_Rect whole{0, 0, view.w, view.h};
        SDL_RenderSetViewport(renderer_, &whole);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // Drawn over nothing with the usual blends, each pixel ends as its colour times its
        // cover, and its cover: copied with (1, 1 - alpha) it blends as the draws would.
        drawRecorded(plan.from, plan.to);
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    for (const Rect& r : stillRun_.cover()) {
        // Tiles in the frame's units; the picture is in the window's pixels.
        const SDL_Rect src{static_cast<int>(std::lround(r.x * sx)),
                           static_cast<int>(std::lround(r.y * sy)),
                           static_cast<int>(std::lround((r.x + r.w) * sx)) -
                               static_cast<int>(std::lround(r.x * sx)),
                           static_cast<int>(std::lround((r.y + r.h) * sy)) -
                               static_cast<int>(std::lround(r.y * sy))};
        const SDL_FRect dst{src.x / sx, src.y / sy, src.w / sx, src.h / sy};
        SDL_RenderCopyF(renderer_, upper_, &src, &dst);
    }
}

bool SdlBackend::showsAnything(const Vertex* v, int count) const {
    // A draw wholly transparent or wholly outside the frame changes no pixel, but a rasteriser
    // still walks what it covers.
    SDL_Rect view{};
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(renderer_, &view);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    bool seen = false;
    for (int i = 0; i < count; ++i) {
        seen = seen || to8(v[i].a) > 0;
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    if (!seen || view.w <= 0 || view.h <= 0) return seen;
    return x1 > 0 && y1 > 0 && x0 < float(view.w) && y0 < float(view.h);
}

void SdlBackend::drawTriangles(const Texture* texture, const Vertex* v, int count, BlendMode blend,
                               bool silhouette) {
    if (count <= 0) return;
    const SDL_BlendMode mode =
        blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    auto* st = const_cast<SdlTexture*>(static_cast<const SdlTexture*>(texture));
    if (recording_) {
        ++calls_;
        if (!showsAnything(v, count)) return;
        composite_.add(st ? st->serial : 0, texture, v, count, blend, silhouette);
        return;
    }
    if (st && !st->decoded) decodeNow(*st);
    // A picture that could not be decoded draws as nothing, not as its untextured quads.
    if (st && !st->tex && !st->source) return;
    // Headless, a picture's renderer texture is a second copy of its pixels, made only once a
    // draw goes the renderer's way.
    SDL_Texture* tex = nullptr;
    bool resolved = !st;
    auto rendererTexture = [&]() -> SDL_Texture* {
        if (resolved) return tex;
        resolved = true;
        if (!st->tex && st->source) {
            // In the decoder's own format, as it used to be made: the renderer blends a picture
            // without an alpha channel its own way, and the pictures must not change.
            SDL_Surface* as = st->source;
            if (st->decodedFormat != SDL_PIXELFORMAT_ARGB8888 &&
                !SDL_ISPIXELFORMAT_INDEXED(st->decodedFormat))
                as = SDL_ConvertSurfaceFormat(st->source, st->decodedFormat, 0);
            if (as) st->tex = SDL_CreateTextureFromSurface(renderer_, as);
            if (as && as != st->source) SDL_FreeSurface(as);
            if (st->tex) SDL_SetTextureScaleMode(st->tex, SDL_ScaleModeLinear);
        }
        tex = silhouette ? silhouetteOf(*st) : st->tex;
        if (!tex) tex = st->tex;
        return tex;
    };
    ++calls_;
    if (!software_ || !target_ || count % 6 != 0 || (st && (silhouette || !st->source))) {
        if (SDL_Texture* t = rendererTexture(); t || !st) drawGeometry(t, v, count, mode);
        return;
    }
    // The software renderer: quad by quad, upright ones the fast way, the rest in runs, in the
    // order given.
    int run = 0;
    for (int q = 0; q < count; q += 6) {
        const Vertex* quad = v + q;
        const bool fast = (st ? copyScaled(*st, quad, mode) : fillUpright(quad, mode)) ||
                          drawTurnedQuad(st ? st->source : nullptr, quad, mode);
        if (!fast) continue;
        if (q > run) drawGeometry(rendererTexture(), v + run, q - run, mode);
        run = q + 6;
    }
    if (count > run) drawGeometry(rendererTexture(), v + run, count - run, mode);
}

void SdlBackend::drawGeometry(SDL_Texture* tex, const Vertex* v, int count, SDL_BlendMode mode) {
    if (count <= 0) return;
    sdlVerts_.resize(static_cast<size_t>(count));
    bool opaque = true;
    for (int i = 0; i < count; ++i) {
        sdlVerts_[i].position = {v[i].x, v[i].y};
        sdlVerts_[i].color = {to8(v[i].r), to8(v[i].g), to8(v[i].b), to8(v[i].a)};
        sdlVerts_[i].tex_coord = {v[i].u, v[i].v};
        opaque = opaque && sdlVerts_[i].color.a == 255;
    }
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        // Blending an opaque colour gives that colour: the software renderer then need not read
        // what lies beneath.
        SDL_SetRenderDrawBlendMode(
            renderer_, opaque && mode == SDL_BLENDMODE_BLEND ? SDL_BLENDMODE_NONE : mode);
    }
    SDL_RenderGeometry(renderer_, tex, sdlVerts_.data(), count, nullptr, 0);
}

namespace {

// Within this many pixels a corner counts as on the grid line: far below what a rasteriser can
// show, and enough for a turn that an endless transition has only just begun.
constexpr float kUprightSlack = 1e-3f;

bool near(float a, float b) {
    return std::fabs(a - b) <= kUprightSlack;
}

bool sameColour(const Vertex& a, const Vertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Whether six vertices laid out as RenderContext::drawQuad lays them out (top-left, top-right,
// bottom-right, top-left, bottom-right, bottom-left) make an upright rectangle of one colour
// with its picture neither turned nor mirrored.
bool uprightQuad(const Vertex* v) {
    const Vertex &tl = v[0], &tr = v[1], &br = v[2], &bl = v[5];
    return near(tl.y, tr.y) && near(tr.x, br.x) && near(br.y, bl.y) && near(bl.x, tl.x) &&
           tl.x < br.x && tl.y < br.y && v[3].x == tl.x && v[3].y == tl.y && v[4].x == br.x &&
           v[4].y == br.y && tl.u == bl.u && tr.u == br.u && tl.v == tr.v && bl.v == br.v &&
           tl.u < br.u && tl.v < br.v && sameColour(tl, tr) && sameColour(tl, br) &&
           sameColour(tl, bl);
}

}  // namespace

namespace {

// Whether six vertices laid out as drawQuad lays them out make a turned parallelogram of one
// colour whose picture is mapped without distortion.
bool parallelogram(const Vertex* v) {
    const Vertex &tl = v[0], &tr = v[1], &br = v[2], &bl = v[5];
    // A mirrored upright picture goes the renderer's way, which filters it.
    if (near(tl.y, tr.y) && near(tl.x, bl.x)) return false;
    return near(tr.x - tl.x, br.x - bl.x) && near(tr.y - tl.y, br.y - bl.y) && v[3].x == tl.x &&
           v[3].y == tl.y && v[4].x == br.x && v[4].y == br.y && tl.u == bl.u && tr.u == br.u &&
           tl.v == tr.v && bl.v == br.v && sameColour(tl, tr) && sameColour(tl, br) &&
           sameColour(tl, bl);
}

}  // namespace

// The software renderer maps a turned picture through a scratch picture per triangle and then
// blends that with its generic blitter: a turned particle cost more than a hundred times an
// upright one. Such quads (turned particles, turning sprites) are drawn by a pixel loop instead.
bool SdlBackend::drawTurnedQuad(const SDL_Surface* source, const Vertex* v, SDL_BlendMode mode) {
    if (!parallelogram(v)) return false;
    const Vertex &tl = v[0], &tr = v[1], &bl = v[5];
    const Quad q{{tl.x, tr.x, bl.x}, {tl.y, tr.y, bl.y}, tl.u, tl.v, tr.u, bl.v};
    SDL_RenderFlush(renderer_);
    drawTurned(source, q, target_, softwareClip(), {to8(tl.r), to8(tl.g), to8(tl.b), to8(tl.a)},
               mode);
    return true;
}

SDL_Rect SdlBackend::softwareClip() const {
    return clip_.value_or(SDL_Rect{0, 0, target_->w, target_->h});
}

bool SdlBackend::fillUpright(const Vertex* v, SDL_BlendMode mode) {
    if (!uprightQuad(v)) return false;
    const Vertex &tl = v[0], &br = v[2];
    // Cut to whole pixels as the renderer cuts a rectangle.
    const SDL_Rect r{static_cast<int>(tl.x), static_cast<int>(tl.y), static_cast<int>(br.x - tl.x),
                     static_cast<int>(br.y - tl.y)};
    SDL_RenderFlush(renderer_);
    fillTinted(target_, r, softwareClip(), {to8(tl.r), to8(tl.g), to8(tl.b), to8(tl.a)}, mode);
    return true;
}

// The software renderer scales a picture with linear filtering through two scratch pictures made
// and freed on every draw, then blends it with a generic per-pixel blitter when it is tinted: a
// board sprite cost as much as a tenth of a full-screen fill. A part of a picture is drawn at
// the same few sizes nearly all the time (a sprite at the screen's scale, a particle at the
// sizes it grows through), so each part is scaled once per size, by the same filter from the
// same pixels as the renderer would, and then copied with the pixel loops. Positions and sizes
// are cut to whole pixels as the renderer cuts them.
bool SdlBackend::copyScaled(SdlTexture& t, const Vertex* v, SDL_BlendMode mode) {
    if (!uprightQuad(v)) return false;
    const Vertex &tl = v[0], &br = v[2];
    const int tw = t.source->w, th = t.source->h;
    const SDL_Rect part{static_cast<int>(tl.u * tw), static_cast<int>(tl.v * th),
                        static_cast<int>((br.u - tl.u) * tw), static_cast<int>((br.v - tl.v) * th)};
    const SDL_Rect dst{static_cast<int>(tl.x), static_cast<int>(tl.y),
                       static_cast<int>(br.x - tl.x), static_cast<int>(br.y - tl.y)};
    if (part.w <= 0 || part.h <= 0 || dst.w <= 0 || dst.h <= 0) return false;
    // The key holds each number in its own bits: beyond them, the general way.
    if (part.x + part.w > tw || part.y + part.h > th || tw > 4096 || th > 4096 || part.w >= 1024 ||
        part.h >= 1024 || dst.w >= 1024 || dst.h >= 1024)
        return false;
    const SDL_Surface* pixels = t.source;
    SDL_Rect from = part;
    if (dst.w != part.w || dst.h != part.h) {
        // A clip across a scaled picture makes the renderer scale the part that shows, which
        // samples it a little differently: that case goes its way.
        const SDL_Rect clip = softwareClip();
        if (dst.x < clip.x || dst.y < clip.y || dst.x + dst.w > clip.x + clip.w ||
            dst.y + dst.h > clip.y + clip.h)
            return false;
        const uint64_t key = uint64_t(part.x) << 52 | uint64_t(part.y) << 40 |
                             uint64_t(part.w) << 30 | uint64_t(part.h) << 20 |
                             uint64_t(dst.w) << 10 | uint64_t(dst.h);
        auto it = t.scaled.find(key);
        if (it == t.scaled.end()) {
            // Twice the picture's own pixels at most, so that sprites in a scale animation go
            // the general way rather than fill the memory with copies.
            const int64_t area = int64_t(dst.w) * dst.h;
            if (t.scaledPixels + area > 2 * int64_t(tw) * th + 65536) return false;
            SDL_Surface* copy =
                SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!copy) return false;
            if (SDL_SoftStretchLinear(t.source, &part, copy, nullptr) != 0) {
                SDL_FreeSurface(copy);
                return false;
            }
            t.scaledPixels += area;
            it = t.scaled.emplace(key, copy).first;
        }
        pixels = it->second;
        from = {0, 0, dst.w, dst.h};
    }
    SDL_RenderFlush(renderer_);
    blitTinted(pixels, from, target_, dst.x, dst.y, softwareClip(),
               {to8(tl.r), to8(tl.g), to8(tl.b), to8(tl.a)}, mode);
    return true;
}

void SdlBackend::setClip(const std::optional<Rect>& r) {
    if (recording_) {
        composite_.setClip(r);
        return;
    }
    applyClip(r);
}

void SdlBackend::applyClip(const std::optional<Rect>& r) {
    if (!r) {
        if (!clip_) return;
        clip_.reset();
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect c{static_cast<int>(std::floor(r->x)), static_cast<int>(std::floor(r->y)),
               std::max(0, static_cast<int>(std::ceil(r->w))),
               std::max(0, static_cast<int>(std::ceil(r->h)))};
    if (c.w == 0 || c.h == 0) c = {-10, -10, 1, 1};  // clip everything
    if (clip_ && clip_->x == c.x && clip_->y == c.y && clip_->w == c.w && clip_->h == c.h) return;
    clip_ = c;
    SDL_RenderSetClipRect(renderer_, &c);
}

}  // namespace grimtrail
