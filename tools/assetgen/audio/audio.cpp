#include "audio/audio.h"

namespace assetgen {

void generateAudio(const std::filesystem::path& outDir) {
    std::filesystem::create_directories(outDir / "audio");
}

}  // namespace assetgen
