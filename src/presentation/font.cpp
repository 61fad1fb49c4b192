#include "presentation/font.h"

namespace grimtrail {

namespace {

struct FontFile {
    const char* fileName;
    const char* familyName;
};

constexpr FontFile kFonts[] = {
    {"Ghostwriter.ttf", "Ghostwriter"},
    {"arial-rounded.ttf", "Arial Rounded MT Bold"},
};

}  // namespace

std::optional<std::string> GameFont::getFontName(const std::string& fileName) const {
    // Android and Windows Phone find a font by its file; the others by its family name, which
    // only the fonts the game ships have.
    if (namedByFile_) return fileName;
    for (const auto& font : kFonts) {
        if (fileName == font.fileName) return std::string(font.familyName);
    }
    return std::nullopt;
}

}  // namespace grimtrail
