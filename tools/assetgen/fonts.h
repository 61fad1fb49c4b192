// The free fonts the generator draws with and copies into the asset folder.
#pragma once
#include <filesystem>
#include <string>

namespace assetgen {

enum class FontRole {
    Label,       // bold condensed sans: button labels, titles and the HUD bitmap font
    Typewriter,  // shipped as Ghostwriter.ttf
    Rounded,     // shipped as arial-rounded.ttf
};

// The installed font file for a role; throws when none of the known files exists.
std::string findFontFile(FontRole role);

// Copies the two TrueType fonts the game loads by file name into the asset root.
void copyFonts(const std::filesystem::path& outDir);

// Bakes the HUD bitmap font (BMFont text format with PNG pages) under outDir/fonts/.
void generateBitmapFont(const std::filesystem::path& outDir);

}  // namespace assetgen
