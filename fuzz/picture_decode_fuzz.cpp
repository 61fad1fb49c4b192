// Pictures of arbitrary content past the whole-file check, decoded by the SDL backend as a game
// asset is. The fuzzer's PNG chunks get their checksums made right first (a mutated file would
// nearly always be refused for a bad CRC before its decoder saw it), so that the sizes, colour
// types, palettes and compressed data the decoder reads are the fuzzer's. A decoded picture never
// exceeds the largest size allowed.
#include <SDL.h>

#include <string>

#include "platform/picture-check.h"
#include "scratch.h"
#include "sdl/sdl-backend.h"

using namespace grimtrail;

namespace {

uint32_t crc32(const char* data, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c ^= static_cast<uint8_t>(data[i]);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

uint32_t be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

void fixChecksums(std::string& png) {
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) return;
    size_t at = 8;
    while (png.size() - at >= 12) {
        const uint32_t length = be32(png, at);
        if (png.size() - at - 12 < length) return;
        const uint32_t crc = crc32(png.data() + at + 4, 4 + size_t(length));
        for (int i = 0; i < 4; ++i)
            png[at + 8 + length + size_t(i)] = static_cast<char>(crc >> (24 - 8 * i));
        at += 12 + size_t(length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    fixChecksums(bytes);
    const std::string path =
        fuzzing::put("picture.png", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::string error;
    if (SDL_Surface* s = decodePicture(path, error)) {
        if (s->w > int(kMaxPictureSide) || s->h > int(kMaxPictureSide)) std::abort();
        SDL_FreeSurface(s);
    } else if (error.empty()) {
        std::abort();  // every refusal says why
    }
    return 0;
}
