// Running the program itself headless and reading its screenshots back, for render tests.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace grimtrail::testing {

struct Rgb {
    int r, g, b;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The picture as 32-bit RGBA, or nullptr when it cannot be read.
inline Surface loadPicture(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    Surface s(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(loaded);
    return s;
}

inline Rgb pixel(const SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    const Uint8* p =
        static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return {r, g, b};
}

// Runs the game binary with the test assets and the given arguments, quietly; the command line
// when it failed, else empty. Without a --seed of their own, runs take seed 1, so that a
// picture is the same every time.
inline std::string runGame(const std::string& args) {
    const std::string seed = args.find("--seed") == std::string::npos ? " --seed 1" : "";
    const std::string cmd = std::string(GRIMTRAIL_TEST_BINARY) + " --assets " +
                            GRIMTRAIL_TEST_ASSETS + seed + " " + args + " > /dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? std::string() : "failed: " + cmd;
}

}  // namespace grimtrail::testing
