#include "sdl/software-blit.h"

#include <algorithm>
#include <cmath>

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

namespace {

// The x range [lo, hi) of a row along which a + x * d stays in [0, 1).
void narrow(double a, double d, double& lo, double& hi) {
    if (std::fabs(d) < 1e-12) {
        if (a < 0 || a >= 1) hi = lo;  // nothing of this row
        return;
    }
    const double x0 = (0 - a) / d, x1 = (1 - a) / d;
    lo = std::max(lo, std::ceil(std::min(x0, x1)));
    hi = std::min(hi, std::ceil(std::max(x0, x1)));
}

}  // namespace

void drawTurned(const SDL_Surface* src, const Quad& q, SDL_Surface* dst, const SDL_Rect& clip,
                Tint t, SDL_BlendMode mode) {
    // A point is tl + s * (tr - tl) + r * (bl - tl), inside for s and r in [0, 1).
    const double ex = q.x[1] - q.x[0], ey = q.y[1] - q.y[0];
    const double fx = q.x[2] - q.x[0], fy = q.y[2] - q.y[0];
    const double det = ex * fy - fx * ey;
    if (std::fabs(det) < 1e-6) return;
    const double xs[4] = {q.x[0], q.x[1], q.x[2], q.x[1] + fx};
    const double ys[4] = {q.y[0], q.y[1], q.y[2], q.y[1] + fy};
    const int bx0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    const int by0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    const int bx1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
    const int by1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
    const SDL_Rect v = visible(dst, {bx0, by0, bx1 - bx0 + 1, by1 - by0 + 1}, clip);
    // s and r step by these along a row; the texel position follows them.
    const double dsx = fy / det, drx = -ey / det;
    const bool tinted = t.r != 255 || t.g != 255 || t.b != 255 || t.a != 255;
    const int tw = src ? src->w : 1, th = src ? src->h : 1;
    const double uw = (q.u1 - q.u0) * tw, vh = (q.v1 - q.v0) * th;
    for (int y = v.y; y < v.y + v.h; ++y) {
        const double dx0 = v.x + 0.5 - q.x[0], dy0 = y + 0.5 - q.y[0];
        const double s0 = (dx0 * fy - dy0 * fx) / det, r0 = (ex * dy0 - ey * dx0) / det;
        double lo = 0, hi = v.w;
        narrow(s0, dsx, lo, hi);
        narrow(r0, drx, lo, hi);
        uint32_t* d = row(dst, y) + v.x;
        for (int x = static_cast<int>(lo); x < static_cast<int>(hi); ++x) {
            const double s = s0 + x * dsx, r = r0 + x * drx;
            // Rounding at the ends of the range may reach just past an edge.
            if (s < 0 || s >= 1 || r < 0 || r >= 1) continue;
            uint32_t sr = t.r, sg = t.g, sb = t.b, sa = t.a;
            if (src) {
                const int tx = std::clamp(static_cast<int>(q.u0 * tw + s * uw), 0, tw - 1);
                const int ty = std::clamp(static_cast<int>(q.v0 * th + r * vh), 0, th - 1);
                const uint32_t p = row(src, ty)[tx];
                sa = p >> 24;
                if (tinted) sa = div255(sa * t.a);
                if (sa == 0 && mode != SDL_BLENDMODE_NONE) continue;
                sr = (p >> 16) & 255, sg = (p >> 8) & 255, sb = p & 255;
                if (tinted) sr = div255(sr * t.r), sg = div255(sg * t.g), sb = div255(sb * t.b);
            }
            d[x] = blendPixel(d[x], sr, sg, sb, sa,
                              sa == 255 && mode == SDL_BLENDMODE_BLEND ? SDL_BLENDMODE_NONE : mode);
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
