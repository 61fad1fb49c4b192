// The one scratch folder of a fuzz target's process, made at first use: the decoders' targets put
// the fuzzer's bytes in a file there, so that each decoder is met through the same reading a game
// asset is, and the launch targets use it as the game's documents directory.
#pragma once
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace grimtrail::fuzzing {

inline const std::string& scratch() {
    static const std::string dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "grimtrail-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir;
}

// Writes `bytes` as `name` in the scratch folder; its path.
inline std::string put(const std::string& name, const uint8_t* bytes, size_t size) {
    const std::string path = scratch() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace grimtrail::fuzzing
