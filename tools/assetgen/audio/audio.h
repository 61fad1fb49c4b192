// Sound effects and music tracks, synthesised in code.
#pragma once
#include <filesystem>

namespace assetgen {

// Who the sounds are encoded for. The desktop gets every format the game can load at a quality
// meant for speakers; the web gets Ogg Vorbis alone, the format the page decodes, at a quality
// meant for a phone's speaker and a first visit's download.
enum class AudioQuality { desktop, web };

// Writes every sound effect and music track under outDir/audio/.
void generateAudio(const std::filesystem::path& outDir, AudioQuality quality);

}  // namespace assetgen
