// Running the program itself headless and reading its screenshots back, for render tests.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/program-run.h"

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

// Runs the game binary with the test assets and the given arguments (separated by spaces),
// quietly; what it printed, with the command line, when it failed, else empty. Without a --seed
// of their own, runs take seed 1, so that a picture is the same every time.
inline std::string runGame(const std::string& args) {
    std::vector<std::string> argv;
    std::istringstream words(args);
    for (std::string w; words >> w;) argv.push_back(w);
    if (args.find("--seed") == std::string::npos) argv.insert(argv.end(), {"--seed", "1"});
    const ProgramRun run = runProgram(argv);
    if (!run.hung && run.signal == 0 && run.exitCode == 0) return {};
    return "failed (" + std::string(run.hung ? "hung" : "status " + std::to_string(run.exitCode)) +
           "): grimtrail " + args + "\n" + run.output;
}

}  // namespace grimtrail::testing
