// Reading and writing whole files, for tests that look at what the game wrote or plant what it
// should read.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace grimtrail::testing {

// The file's bytes, or an empty string when it cannot be read.
inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes `bytes` as the whole file, making its folder first.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a folder, sorted.
inline std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// An asset folder `dir`/assets of links to the test assets, in which a test may replace single
// files; its path.
inline std::string linkedAssets(const std::string& dir) {
    const std::filesystem::path from(GRIMTRAIL_TEST_ASSETS), root(dir + "/assets");
    std::filesystem::create_directory(root);
    for (const auto& e : std::filesystem::recursive_directory_iterator(from)) {
        const std::filesystem::path to = root / std::filesystem::relative(e.path(), from);
        if (e.is_directory()) {
            std::filesystem::create_directory(to);
        } else {
            std::filesystem::create_symlink(e.path(), to);
        }
    }
    return root.string();
}

}  // namespace grimtrail::testing
