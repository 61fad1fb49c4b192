// A documents folder of a benchmark's own, made empty and removed with everything in it at the
// end, so that no run reads or leaves a save of another.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace grimtrail::bench {

struct ScratchDocuments {
    std::string path;  // empty when no folder could be made

    // `inMemory`: in /dev/shm where there is one, for benchmarks whose saves would otherwise
    // measure the disk's flush (tens of milliseconds on a busy machine) rather than the game.
    explicit ScratchDocuments(bool inMemory = false) {
        std::error_code ec;
        const std::filesystem::path base = inMemory && std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "grimtrail-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDocuments() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    ScratchDocuments(const ScratchDocuments&) = delete;
    ScratchDocuments& operator=(const ScratchDocuments&) = delete;
};

}  // namespace grimtrail::bench
