// Sound files of arbitrary content past the header check, loaded by the window's mixer backend
// (on SDL's dummy audio driver) as the game loads its effects and music: the first byte picks
// the format (% 3: WAV, Ogg, MP3), the rest is the file. Each is loaded both as an effect (decoded
// whole) and as a music stream, and the stream is started and stopped. A refusal says why.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/log.h"
#include "scratch.h"
#include "sdl/sdl-audio.h"

using namespace grimtrail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Log log(false);
    static std::unique_ptr<SdlAudio> audio = [] {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto opened = SdlAudio::open(log);
        if (!opened) std::abort();
        return opened;
    }();
    if (size < 1) return 0;
    static const char* const kNames[] = {"sound.wav", "sound.ogg", "sound.mp3"};
    const std::string path = fuzzing::put(kNames[data[0] % 3], data + 1, size - 1);
    if (SoundHandle sound = audio->loadSound(path)) {
        PlayOptions play;
        play.channel = 5;
        audio->play(sound, play);
        audio->stop(5);
    } else if (audio->lastError().empty()) {
        std::abort();
    }
    if (StreamHandle stream = audio->loadStream(path)) {
        PlayOptions play;
        play.channel = 1;
        audio->playStream(stream, play);
        audio->stop(1);
    }
    return 0;
}
