/*
 * Maps each font role to one fixed path of an installed font, and copies two of those fonts into
 * an output folder under other file names. The copying goes through the same lookup, so a missing
 * font stops it with an error naming the Debian package to install.
 */
#include "fonts.h"

#include <stdexcept>

namespace assetgen {

std::string findFontFile(FontRole role) {
    struct Choice {
        const char* file;
        const char* package;
    };
    Choice c{};
    switch (role) {
        case FontRole::Label:
            c = {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
                 "fonts-dejavu-extra"};
            break;
        case FontRole::Typewriter:
            c = {"/usr/share/fonts/truetype/freefont/FreeMonoBold.ttf", "fonts-freefont-ttf"};
            break;
        case FontRole::Rounded:
            c = {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", "fonts-comfortaa"};
            break;
    }
    if (!std::filesystem::exists(c.file))
        throw std::runtime_error(std::string("font not installed: ") + c.file +
                                 " (Debian package " + c.package + ")");
    return c.file;
}

void copyFonts(const std::filesystem::path& outDir) {
    std::filesystem::create_directories(outDir);
    // Without this option copy_file reports an error when the target exists, so a second run into
    // the same folder would fail.
    const auto opts = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(findFontFile(FontRole::Typewriter), outDir / "Ghostwriter.ttf",
                               opts);
    std::filesystem::copy_file(findFontFile(FontRole::Rounded), outDir / "arial-rounded.ttf", opts);
}

}  // namespace assetgen
