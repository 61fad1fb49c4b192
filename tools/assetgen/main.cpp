// assetgen: writes every asset the game loads into the folder given by --out.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "audio/audio.h"

int main(int argc, char** argv) {
    std::filesystem::path out = "assets";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    }
    std::filesystem::create_directories(out);
    assetgen::generateAudio(out);
    std::printf("assetgen: wrote assets to %s\n", out.string().c_str());
    return 0;
}
