// Feeds arbitrary text to the sprite-sheet descriptor reader, and draws every frame of a sheet
// it accepts, so that no descriptor can crash the game, break the frame numbering or put a
// frame outside its sheet.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/sprite-sheet.h"

using namespace grimtrail;

namespace {

class FixedTexture : public Texture {
  public:
    int pixelWidth() const override { return 64; }
    int pixelHeight() const override { return 32; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto info = parseSheetDescriptor(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!info) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto& sheet = *info->sheet;
    // Every frame is named once and every number names one frame.
    if (info->frameIndex.size() != sheet.frames.size()) std::abort();
    std::vector<bool> seen(sheet.frames.size() + 1, false);
    for (const auto& [name, index] : info->frameIndex) {
        if (index < 1 || index > static_cast<int>(sheet.frames.size()) ||
            seen[static_cast<size_t>(index)])
            std::abort();
        seen[static_cast<size_t>(index)] = true;
    }
    for (const auto& f : sheet.frames) {
        if (!(f.x >= 0 && f.y >= 0 && f.width >= 0 && f.height >= 0 &&
              f.x + f.width <= sheet.sheetContentWidth + 0.5 &&
              f.y + f.height <= sheet.sheetContentHeight + 0.5))
            std::abort();
    }

    static Log log(false);
    static Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(),
                         EngineConfig{}, log);
    log.clear();
    info->sheet->texture = std::make_shared<FixedTexture>();
    const std::shared_ptr<const ImageSheet> shared = info->sheet;
    const int frames = static_cast<int>(std::min<size_t>(sheet.frames.size(), 64));
    std::vector<std::shared_ptr<ImageObject>> images;
    for (int n = 1; n <= frames; ++n) {
        auto image = std::make_shared<ImageObject>(shared, n);
        image->x = 160;
        image->y = 240;
        engine.stage().root()->insert(image);
        (void)image->contentBounds();
        images.push_back(std::move(image));
    }
    engine.draw();
    for (auto& image : images) image->removeSelf();
    return 0;
}
