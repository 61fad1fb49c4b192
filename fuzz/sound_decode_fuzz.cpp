// Sound files of arbitrary content past the header check, loaded by the window's mixer backend
// (on SDL's dummy audio driver) as the game loads its effects and music: the first byte picks
// the format (% 3: WAV, Ogg, MP3), the rest is the file. Each is loaded both as an effect (decoded
// whole) and as a music stream, and the stream is started and stopped. A refusal says why.
#include <SDL.h>
#include <sanitizer/lsan_interface.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/log.h"
#include "scratch.h"
#include "sdl/sdl-audio.h"

using namespace grimtrail;

namespace {

// Debian's SDL_mixer 2.6.2 (libsdl2-mixer-2.0-0 2.6.2+dfsg-2) leaks on one refusal of an MP3:
// when its tag reader fails after it has read a title, artist, album or copyright from an ID3v1,
// ID3v2 or APE tag, MPG123_CreateFromRW (src/codecs/music_mpg123.c) frees its music without
// meta_tags_clear, and the tag texts stay allocated; the same bytes leak from a program of a few
// lines over the library alone. Only what SDL allocated during a load that was refused with
// exactly that error, and still holds, is excused from the leak check; every other leak fails
// the run. (A suppression could not tell it apart: SDL and the mixer are built without frame
// pointers, so a leak's stack ends at SDL_malloc.)
constexpr const char* kBadTags = "music_mpg123: corrupt mp3 file (bad tags.)";

// SDL's allocations of the load being watched, while they live.
thread_local std::unordered_set<void*>* watched = nullptr;

void* noted(void* p) {
    if (watched && p) watched->insert(p);
    return p;
}
void* sdlMalloc(size_t size) {
    return noted(std::malloc(size));
}
void* sdlCalloc(size_t count, size_t size) {
    return noted(std::calloc(count, size));
}
void* sdlRealloc(void* p, size_t size) {
    void* moved = std::realloc(p, size);
    if (watched && moved) watched->erase(p);
    return noted(moved);
}
void sdlFree(void* p) {
    if (watched) watched->erase(p);
    std::free(p);
}

// Runs a load, noting in `kept` what SDL allocated during it and still holds after it.
template <typename Load>
auto watchedLoad(std::unordered_set<void*>& kept, Load load) {
    watched = &kept;
    auto loaded = load();
    watched = nullptr;
    return loaded;
}

void excuse(const std::unordered_set<void*>& kept) {
    for (void* p : kept) __lsan_ignore_object(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Log log(false);
    static std::unique_ptr<SdlAudio> audio = [] {
        // Before SDL allocates anything.
        if (SDL_SetMemoryFunctions(sdlMalloc, sdlCalloc, sdlRealloc, sdlFree) != 0) std::abort();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto opened = SdlAudio::open(log);
        if (!opened) std::abort();
        return opened;
    }();
    if (size < 1) return 0;
    static const char* const kNames[] = {"sound.wav", "sound.ogg", "sound.mp3"};
    const std::string path = fuzzing::put(kNames[data[0] % 3], data + 1, size - 1);
    std::unordered_set<void*> soundKept, streamKept;
    SoundHandle sound = watchedLoad(soundKept, [&] { return audio->loadSound(path); });
    if (sound) {
        PlayOptions play;
        play.channel = 5;
        audio->play(sound, play);
        audio->stop(5);
    } else if (audio->lastError().empty()) {
        std::abort();
    }
    if (StreamHandle stream = watchedLoad(streamKept, [&] { return audio->loadStream(path); })) {
        PlayOptions play;
        play.channel = 1;
        audio->playStream(stream, play);
        audio->stop(1);
    } else if (audio->lastError() == kBadTags) {
        // The effect went through the same reader with the same bytes, and its refusal says
        // only "Unrecognized audio format".
        excuse(streamKept);
        if (!sound) excuse(soundKept);
    }
    return 0;
}
