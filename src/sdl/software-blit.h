// Pixel loops for the headless software renderer's commonest draws: an upright picture copied
// pixel for pixel and an upright rectangle filled, both tinted and blended. SDL's own software
// path sends a tinted copy through its generic per-pixel blitter and an upright rectangle
// through its rectangle detection, each several times slower than these loops. Both surfaces
// are ARGB8888.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace grimtrail {

struct Tint {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Copies `from` of `src` onto `dst` with its top-left corner at (dx, dy), only inside `clip`.
void blitTinted(const SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, int dx, int dy,
                const SDL_Rect& clip, Tint tint, SDL_BlendMode mode);

// Draws a parallelogram (a turned quad): the pixels whose centres lie inside the corners
// top-left, top-right and bottom-left (the fourth follows), each taking the nearest pixel of
// `src` at the matching point between texture coordinates (u0, v0) and (u1, v1), or the plain
// colour when `src` is null. Only inside `clip`.
struct Quad {
    float x[3], y[3];  // top-left, top-right, bottom-left
    float u0, v0, u1, v1;
};
void drawTurned(const SDL_Surface* src, const Quad& quad, SDL_Surface* dst, const SDL_Rect& clip,
                Tint tint, SDL_BlendMode mode);

// Fills `rect` of `dst` with one colour, only inside `clip`.
void fillTinted(SDL_Surface* dst, const SDL_Rect& rect, const SDL_Rect& clip, Tint colour,
                SDL_BlendMode mode);

}  // namespace grimtrail
