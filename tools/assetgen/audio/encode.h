// Writers for the three sound formats the game loads: 16-bit PCM WAV, MP3 (LAME) and
// Ogg Vorbis. Every writer gives the same bytes for the same samples.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen::audio {

// Samples are interleaved 16-bit, 44.1 kHz, with the given number of channels (1 or 2).
void writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int channels);
void writeMp3(const std::filesystem::path& path, const std::vector<int16_t>& samples, int channels);
// The stream serial number is fixed so that repeated runs write identical files. `quality` is
// Vorbis' VBR quality, -0.1 (smallest) to 1.
void writeOgg(const std::filesystem::path& path, const std::vector<int16_t>& samples, int channels,
              int serial, float quality);

}  // namespace assetgen::audio
