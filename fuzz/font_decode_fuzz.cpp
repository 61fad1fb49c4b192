// A TTF font file of arbitrary content, opened by the SDL backend's real font loader in place of
// the game's dialog font, then used as a dialog uses it: a text laid out with wrapping and drawn
// at two sizes. A font that cannot be opened gives one line and the fallback font.
#include <SDL.h>

#include "platform/log.h"
#include "scratch.h"
#include "sdl/sdl-backend.h"

using namespace grimtrail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SDL_Surface* target = [] {
        if (SDL_Init(0) != 0) std::abort();
        return SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    }();
    static SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) std::abort();
    fuzzing::put("Ghostwriter.ttf", data, size);
    Log log(false);
    {
        SdlBackend backend(renderer, fuzzing::scratch(), log);
        for (double fontSize : {14.0, 40.0}) {
            TextStyle style{"Ghostwriter", fontSize, TextAlign::Center};
            const TextLayout layout =
                backend.layoutText(style, "Game Over! Tap to retry \xC3\xA9\xE2\x82\xAC", 120);
            backend.renderText(style, layout, 2.0);
        }
    }
    return 0;
}
