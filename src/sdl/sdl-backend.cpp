#include "sdl/sdl-backend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/picture-check.h"
#include "platform/table-store.h"

namespace grimtrail {

namespace {
const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The largest picture file read: the biggest atlas of the quadruple image set is far below it.
constexpr size_t kMaxPictureBytes = 64u << 20;

// Decodes a picture only after its file is known to be a regular file and whole, because the
// image decoder can spin forever on a cut-off file. Nothing, with the reason, otherwise.
SDL_Surface* decodePicture(const std::string& path, std::string& error) {
    auto bytes = readTextFile(path, kMaxPictureBytes, &error);
    if (!bytes) {
        if (error.empty()) error = "no such file";
        return nullptr;
    }
    error = checkPicture(*bytes);
    if (!error.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) error = IMG_GetError();
    return s;
}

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
}  // namespace

SdlTexture::~SdlTexture() {
    if (tex) SDL_DestroyTexture(tex);
    if (silhouette) SDL_DestroyTexture(silhouette);
    if (textSurface) SDL_FreeSurface(textSurface);
}

SdlBackend::SdlBackend(SDL_Renderer* renderer, std::string fontDir, Log& log)
    : renderer_(renderer), fontDir_(std::move(fontDir)), log_(log) {
    if (!TTF_WasInit()) TTF_Init();
    registerFont("Ghostwriter", "Ghostwriter.ttf");
    registerFont("Arial Rounded MT Bold", "arial-rounded.ttf");
}

SdlBackend::~SdlBackend() {
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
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
    TTF_Font* f = TTF_OpenFont(fontPath(name).c_str(), pixelSize);
    if (!f) {
        log_.line(std::string("ERROR: cannot open font ") + name + ": " + TTF_GetError());
        f = TTF_OpenFont(kFallbackFont, pixelSize);
    }
    fonts_[key] = f;
    return f;
}

std::shared_ptr<Texture> SdlBackend::loadTexture(const std::string& path) {
    std::string error;
    SDL_Surface* s = decodePicture(path, error);
    if (!s) {
        log_.line("ERROR: cannot read image " + path + ": " + error);
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    const int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!t) {
        log_.line("ERROR: cannot make a texture of " + path + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_shared<SdlTexture>(t, w, h, path);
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
    const int pw = std::max(1, static_cast<int>(std::ceil(layout.width * pixelScale)));
    const int ph = std::max(1, static_cast<int>(std::ceil(layout.height * pixelScale)));
    TTF_Font* f = font(style.font, static_cast<int>(std::lround(style.size * pixelScale)));
    if (!f) return nullptr;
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
    auto tex = std::make_shared<SdlTexture>(t, pw, ph, "");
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
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, to8(static_cast<float>(c.r)), to8(static_cast<float>(c.g)),
                           to8(static_cast<float>(c.b)), to8(static_cast<float>(c.a)));
    SDL_RenderClear(renderer_);
}

void SdlBackend::drawTriangles(const Texture* texture, const Vertex* v, int count, BlendMode blend,
                               bool silhouette) {
    if (count <= 0) return;
    SDL_Texture* tex = nullptr;
    if (texture) {
        const auto* st = static_cast<const SdlTexture*>(texture);
        tex = silhouette ? silhouetteOf(*st) : st->tex;
        if (!tex) tex = st->tex;
    }
    const SDL_BlendMode mode =
        blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    sdlVerts_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        sdlVerts_[i].position = {v[i].x, v[i].y};
        sdlVerts_[i].color = {to8(v[i].r), to8(v[i].g), to8(v[i].b), to8(v[i].a)};
        sdlVerts_[i].tex_coord = {v[i].u, v[i].v};
    }
    SDL_RenderGeometry(renderer_, tex, sdlVerts_.data(), count, nullptr, 0);
    ++calls_;
}

void SdlBackend::setClip(const std::optional<Rect>& r) {
    if (!r) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect c{static_cast<int>(std::floor(r->x)), static_cast<int>(std::floor(r->y)),
               std::max(0, static_cast<int>(std::ceil(r->w))),
               std::max(0, static_cast<int>(std::ceil(r->h)))};
    if (c.w == 0 || c.h == 0) c = {-10, -10, 1, 1};  // clip everything
    SDL_RenderSetClipRect(renderer_, &c);
}

}  // namespace grimtrail
