// Sprite sheets: frames drawn by code, trimmed, packed once at the base size and drawn again on the
// same layout at double and quadruple size, with a JSON descriptor per resolution.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "canvas.h"

namespace assetgen {

// One frame: its untrimmed size in base units and the code that draws it into (0, 0, w, h).
struct FrameDef {
    std::string name;
    int w = 0, h = 0;
    DrawFn draw;
};

struct SheetDef {
    std::string
        image;     // path of the base image below the asset root, e.g. images/game/game-assets.png
    int size = 0;  // the sheet is size x size base pixels
    std::vector<FrameDef> frames;  // in frame-number order (numbers count from 1)
};

// Where a frame ended up: its trimmed rectangle in the sheet and the offset of that rectangle in
// the untrimmed picture.
struct PlacedFrame {
    int x = 0, y = 0, w = 0, h = 0;
    int trimX = 0, trimY = 0;
    bool trimmed = false;
};

struct SheetLayout {
    std::vector<PlacedFrame> placed;  // parallel to SheetDef::frames
};

SheetDef gameSheet();
SheetDef dialogSheet();
SheetDef menuSheet();

// Trims every frame on its base render and packs the frames with 2 px between them; throws when
// they do not fit.
SheetLayout layoutSheet(const SheetDef& def);
// Draws the sheet at `scale` and writes its image and descriptor.
void writeSheet(const SheetDef& def, const SheetLayout& layout, const std::filesystem::path& outDir,
                int scale);

// A frame animation strip: equal frames read row by row, left to right.
struct StripDef {
    std::string image;  // below the asset root
    int frameW = 0, frameH = 0, frames = 0;
    int stripW = 0, stripH = 0;
    // Draws frame i (0-based) into (0, 0, frameW, frameH).
    std::function<void(cairo_t*, int)> drawFrame;
};

std::vector<StripDef> animationStrips();
void writeStrip(const StripDef& def, const std::filesystem::path& outDir);

// Draws every frame of every sheet and strip with its name under it.
void writeContactSheet(const std::filesystem::path& file);

}  // namespace assetgen
