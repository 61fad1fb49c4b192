// Feeds arbitrary text to the BMFont reader, and sets and draws texts in a font it accepts, so
// that no font file can crash the game or reach outside the font's folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/bitmap-font.h"
#include "platform/clock.h"
#include "platform/engine.h"

using namespace grimtrail;

namespace {

class FixedTexture : public Texture {
  public:
    int pixelWidth() const override { return 256; }
    int pixelHeight() const override { return 256; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto font = parseBMFont(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!font) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (font->pageFile.empty() || font->pageFile.find('/') != std::string::npos ||
        font->pageFile == "..")
        std::abort();

    static Log log(false);
    static Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(),
                         EngineConfig{}, log);
    log.clear();
    font->page = std::make_shared<FixedTexture>();
    auto shared = std::make_shared<const BitmapFont>(std::move(*font));
    std::string every;
    for (int c = 1; c < 256; ++c) every.push_back(static_cast<char>(c));
    for (auto align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        auto text = std::make_shared<BitmapTextObject>(shared, "0123456789\n+x", 24, align, 120);
        text->x = 160;
        text->y = 240;
        engine.stage().root()->insert(text);
        engine.draw();
        text->setText(every);
        (void)text->contentBounds();
        engine.draw();
        text->removeSelf();
    }
    return 0;
}
