// Feeds arbitrary bytes, as a WAV and as an Ogg file, to the header reader that gives a sound its
// length when no mixer decodes it, so that no file can make it read out of bounds, and every
// length it gives is one a channel can wait for.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"sound.wav", "sound.ogg", "music.mp3"}) {
        bool ok = false;
        std::string error;
        const double ms = grimtrail::soundDurationMs(bytes, name, ok, error);
        if (!ok && error.empty()) std::abort();
        if (ok && !(std::isfinite(ms) && (ms >= 0 || ms == -1))) std::abort();
    }
    return 0;
}
