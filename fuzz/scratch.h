// Shared by the targets that hand the fuzzer's bytes to the SDL backend's decoders: a scratch
// folder and a file in it, so that each decoder is met through the same reading a game asset is.
#pragma once
#include <stdlib.h>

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
