#include "sdl/software-blit.h"

#include <algorithm>

namespace grimtrail {

namespace {

// x / 255, exact for every product of two bytes.
inline uint32_t div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// The part of the destination rectangle that lies on the surface and inside the clip.
SDL_Rect visible(const SDL_Surface* dst, const SDL_Rect& r, const SDL_Rect& clip) {
    const int x0 = std::max({r.x, clip.x, 0}), y0 = std::max({r.y, clip.y, 0});
    const int x1 = std::min({r.x + r.w, clip.x + clip.w, dst->w});
    const int y1 = std::min({r.y + r.h, clip.y + clip.h, dst->h});
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// One source pixel, already tinted (colour and alpha), onto one destination pixel, with SDL's
// blend equations: blend dstRGB = srcRGB * srcA + dstRGB * (1 - srcA), dstA = srcA + dstA *
// (1 - srcA); add dstRGB = srcRGB * srcA + dstRGB, dstA kept; none: the source.
inline uint32_t blendPixel(uint32_t d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa,
                           SDL_BlendMode mode) {
    const uint32_t da = d >> 24, dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
    if (mode == SDL_BLENDMODE_ADD) {
        const uint32_t r = std::min<uint32_t>(255, dr + div255(sr * sa));
        const uint32_t g = std::min<uint32_t>(255, dg + div255(sg * sa));
        const uint32_t b = std::min<uint32_t>(255, db + div255(sb * sa));
        return (da << 24) | (r << 16) | (g << 8) | b;
    }
    if (mode == SDL_BLENDMODE_NONE) return (sa << 24) | (sr << 16) | (sg << 8) | sb;
    const uint32_t ia = 255 - sa;
    const uint32_t r = div255(sr * sa + dr * ia), g = div255(sg * sa + dg * ia);
    const uint32_t b = div255(sb * sa + db * ia), a = sa + div255(da * ia);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

inline uint32_t* row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}
inline const uint32_t* row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
}

}  // namespace

namespace {

// One row of a copy; the tint and mode are fixed per copy, so that the commonest case (a
// picture untinted, blended) is a plain loop with no tinting at all.
template <bool Tinted>
void copyRow(const uint32_t* s, uint32_t* d, int n, Tint t, SDL_BlendMode mode) {
    for (int x = 0; x < n; ++x) {
        const uint32_t p = s[x];
        uint32_t sa = p >> 24;
        if constexpr (Tinted) sa = div255(sa * t.a);
        if (mode != SDL_BLENDMODE_NONE && sa == 0) continue;
        uint32_t sr = (p >> 16) & 255, sg = (p >> 8) & 255, sb = p & 255;
        if constexpr (Tinted) sr = div255(sr * t.r), sg = div255(sg * t.g), sb = div255(sb * t.b);
        if (mode == SDL_BLENDMODE_BLEND && sa == 255) {
            d[x] = (255u << 24) | (sr << 16) | (sg << 8) | sb;  // opaque: what lay beneath is gone
        } else {
            d[x] = blendPixel(d[x], sr, sg, sb, sa, mode);
        }
    }
}

}  // namespace

void blitTinted(const SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, int dx, int dy,
                const SDL_Rect& clip, Tint t, SDL_BlendMode mode) {
    // The source rectangle, kept on the source picture.
    SDL_Rect f = from;
    if (f.x < 0) dx -= f.x, f.w += f.x, f.x = 0;
    if (f.y < 0) dy -= f.y, f.h += f.y, f.y = 0;
    f.w = std::min(f.w, src->w - f.x);
    f.h = std::min(f.h, src->h - f.y);
    if (f.w <= 0 || f.h <= 0) return;
    const SDL_Rect v = visible(dst, {dx, dy, f.w, f.h}, clip);
    const bool tinted = t.r != 255 || t.g != 255 || t.b != 255 || t.a != 255;
    for (int y = v.y; y < v.y + v.h; ++y) {
        const uint32_t* s = row(src, f.y + (y - dy)) + f.x + (v.x - dx);
        uint32_t* d = row(dst, y) + v.x;
        if (tinted) {
            copyRow<true>(s, d, v.w, t, mode);
        } else {
            copyRow<false>(s, d, v.w, t, mode);
        }
    }
}

void fillTinted(SDL_Surface* dst, const SDL_Rect& rect, const SDL_Rect& clip, Tint c,
                SDL_BlendMode mode) {
    const SDL_Rect v = visible(dst, rect, clip);
    if (c.a == 255 && mode == SDL_BLENDMODE_BLEND) mode = SDL_BLENDMODE_NONE;
    const uint32_t solid =
        (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    for (int y = v.y; y < v.y + v.h; ++y) {
        uint32_t* d = row(dst, y) + v.x;
        if (mode == SDL_BLENDMODE_NONE) {
            std::fill(d, d + v.w, solid);
            continue;
        }
        for (int x = 0; x < v.w; ++x) d[x] = blendPixel(d[x], c.r, c.g, c.b, c.a, mode);
    }
}

}  // namespace grimtrail
