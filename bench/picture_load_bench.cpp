// What a picture costs to load, decoded from its file and made a texture: what the first frame
// waits for (the splash), and what a scene built again pays for a picture the cache had freed
// (a menu background, the dialog sheet). The decoding alone is what the window does on a thread
// of its own while it makes its renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "sdl/sdl-backend.h"

using namespace grimtrail;

namespace {

const char* const kPictures[] = {"images/splash/game-splash@2x.jpg",
                                 "images/game/background-1@2x.png",
                                 "images/dialog/dialog-assets@2x.png"};

std::string picture(const benchmark::State& state) {
    return (std::filesystem::path(GRIMTRAIL_TEST_ASSETS) / kPictures[state.range(0)]).string();
}

void BM_DecodePicture(benchmark::State& state) {
    const std::string path = picture(state);
    state.SetLabel(kPictures[state.range(0)]);
    for (auto _ : state) {
        std::string error;
        SDL_Surface* s = decodePicture(path, error);
        if (!s) {
            state.SkipWithError(error.c_str());
            break;
        }
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_DecodePicture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Through the software renderer, as headless runs load it (with the copy their own pixel loops
// draw from).
void BM_LoadTexture(benchmark::State& state) {
    const std::string path = picture(state);
    state.SetLabel(kPictures[state.range(0)]);
    SDL_Surface* screen =
        SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    {
        Log log{false};
        SdlBackend backend(renderer, "", log);
        backend.setSoftwareTarget(screen);
        for (auto _ : state) {
            auto tex = backend.loadTexture(path);
            if (!tex) {
                state.SkipWithError("cannot load the picture");
                break;
            }
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_LoadTexture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
