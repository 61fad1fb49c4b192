// Sprite sheets: one image with named frames, described by a TexturePacker-style JSON file
// next to the image ("images/game/game-assets.png" + "images/game/game-assets.json").
//
// Only the base descriptor is read: frame rectangles stay in the base set's content units, and
// the image of the chosen set (@2x, @4x) is mapped onto them in proportion to its size.
// Frame numbers come from each frame's "index", else from meta.frameOrder, else from the order
// of the frames in the file.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"

namespace grimtrail {

class Engine;

struct SheetInfo {
    std::shared_ptr<ImageSheet> sheet;  // frames and content size; texture set by loadSheet
    std::map<std::string, int> frameIndex;

    const ImageSheet& getSheet() const { return *sheet; }
    std::optional<int> getFrameIndex(const std::string& name) const;
};

// Parses a descriptor; nothing (and a reason in `error`) when it is not a valid one.
std::optional<SheetInfo> parseSheetDescriptor(const std::string& json, std::string& error);

// Reads the descriptor beside `imagePath` and the image of the chosen set. Nothing, with a log
// line, when either cannot be read.
std::shared_ptr<SheetInfo> loadSheet(Engine& engine, const std::string& imagePath);

// A strip image cut into frames of equal size, read row by row, left to right.
std::shared_ptr<ImageSheet> makeStripSheet(std::shared_ptr<Texture> texture, double stripWidth,
                                           double stripHeight, double frameWidth,
                                           double frameHeight, int frameCount);

}  // namespace grimtrail
