#include "fonts.h"

#include <stdexcept>
#include <vector>

namespace assetgen {

std::string findFontFile(FontRole role) {
    std::vector<std::string> candidates;
    switch (role) {
        case FontRole::Label:
            candidates = {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"};
            break;
        case FontRole::Typewriter:
            candidates = {"/usr/share/fonts/truetype/freefont/FreeMonoBold.ttf"};
            break;
        case FontRole::Rounded:
            candidates = {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"};
            break;
    }
    for (const auto& c : candidates)
        if (std::filesystem::exists(c)) return c;
    throw std::runtime_error("font not installed: " + candidates.front() +
                             " (see scripts/packages.txt)");
}

void copyFonts(const std::filesystem::path& outDir) {
    std::filesystem::create_directories(outDir);
    const auto opts = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(findFontFile(FontRole::Typewriter), outDir / "Ghostwriter.ttf",
                               opts);
    std::filesystem::copy_file(findFontFile(FontRole::Rounded), outDir / "arial-rounded.ttf", opts);
}

}  // namespace assetgen
