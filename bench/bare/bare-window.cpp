// The floor the game's window is measured against: a bare SDL2 window of the same size under the
// same driver that, every frame, clears, draws one full-screen picture and 100 textured quads
// moving across it, and presents with vsync. It prints the same frameStats line as the game's
// --frame-stats, so scripts/frame-budget.sh reads both alike.
//
//   bare-window ASSET_DIR WIDTHxHEIGHT RUN_MS
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "sdl/frame-stats.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ASSET_DIR WIDTHxHEIGHT RUN_MS\n", argv[0]);
        return 2;
    }
    const std::string assets = argv[1];
    int w = 0, h = 0;
    if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        std::fprintf(stderr, "bad window size %s\n", argv[2]);
        return 2;
    }
    const long runMs = std::strtol(argv[3], nullptr, 10);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          w, h, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 1;
    }
    grimtrail::FrameStats stats;
    auto load = [&](const char* file) {
        SDL_Texture* t = IMG_LoadTexture(renderer, (assets + "/" + file).c_str());
        if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    };
    SDL_Texture* picture = load("images/game/background-1@2x.png");
    SDL_Texture* sprites = load("images/game/game-assets@2x.png");
    if (!picture || !sprites) {
        std::fprintf(stderr, "cannot read the pictures in %s: %s\n", assets.c_str(),
                     IMG_GetError());
        return 1;
    }
    const Uint64 start = SDL_GetTicks64();
    for (long frame = 0;; ++frame) {
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) quit = quit || e.type == SDL_QUIT;
        if (quit || static_cast<long>(SDL_GetTicks64() - start) >= runMs) break;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        // Quads the size of a board piece, from one corner of the sheet, drifting so that no
        // driver can keep last frame's work.
        const SDL_Rect part{0, 0, 80, 80};
        for (int i = 0; i < 100; ++i) {
            const double phase = (frame + i * 7) * 0.02;
            const SDL_Rect to{static_cast<int>((i % 10) * w / 10 + 10 * std::sin(phase)),
                              static_cast<int>((i / 10) * h / 10 + 10 * std::cos(phase)), 65, 65};
            SDL_RenderCopy(renderer, sprites, &part, &to);
        }
        SDL_RenderPresent(renderer);
        stats.frameShown();
    }
    std::printf("{\"frameStats\":%s}\n", stats.summary(90).dump().c_str());
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
