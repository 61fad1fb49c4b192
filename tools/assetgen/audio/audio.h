// Sound effects and music tracks, synthesised in code.
#pragma once
#include <filesystem>

namespace assetgen {

// Writes every sound effect and music track under outDir/audio/.
void generateAudio(const std::filesystem::path& outDir);

}  // namespace assetgen
