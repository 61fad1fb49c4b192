// What the display tree needs from a drawing backend. The tree turns every object into
// triangles in screen pixels; the backend only fills triangles, clips and makes textures.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace grimtrail {

// A picture the backend holds. Sizes are in pixels.
class Texture {
  public:
    virtual ~Texture() = default;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // The memory its pixels hold now: a picture whose pixels have not been decoded yet holds
    // next to none.
    virtual int64_t residentBytes() const { return int64_t(pixelWidth()) * pixelHeight() * 4; }
};

struct Vertex {
    float x, y;        // screen pixels
    float r, g, b, a;  // 0..1, premultiplication is the backend's business
    float u, v;        // 0..1 texture coordinates
};

// A vertex at a screen point with a colour and texture coordinates.
inline Vertex makeVertex(const Point& p, const Color& c, float u = 0, float v = 0) {
    return {static_cast<float>(p.x),
            static_cast<float>(p.y),
            static_cast<float>(c.r),
            static_cast<float>(c.g),
            static_cast<float>(c.b),
            static_cast<float>(c.a),
            u,
            v};
}

enum class BlendMode { Normal, Additive };

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    std::string font;  // a family name known to the font registry, or a file name
    double size = 14;
    TextAlign align = TextAlign::Left;
};

// A block of text laid out in content units.
struct TextLayout {
    std::vector<std::string> lines;
    double width = 0, height = 0;
    double lineHeight = 0;
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;

    // nullptr (with a log line) when the file cannot be read.
    virtual std::shared_ptr<Texture> loadTexture(const std::string& path) = 0;

    // Splits text into lines ("\n" breaks, then word wrap at wrapWidth when it is > 0) and
    // measures it in content units.
    virtual TextLayout layoutText(const TextStyle& style, const std::string& text,
                                  double wrapWidth) = 0;
    // Renders laid-out text in white at pixelScale pixels per content unit.
    virtual std::shared_ptr<Texture> renderText(const TextStyle& style, const TextLayout& layout,
                                                double pixelScale) = 0;

    // Drawing one frame.
    virtual void beginFrame(const Color& clear) = 0;
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int count,
                               BlendMode blend, bool silhouette) = 0;
    virtual void setClip(const std::optional<Rect>& screenRect) = 0;
    virtual void endFrame() = 0;

    virtual int drawCalls() const { return 0; }
    // Pictures were freed: a backend may hand the memory they held back to the system.
    virtual void releaseMemory() {}
};

// A backend that draws nothing and reads only sizes: for tests and runs that never draw.
class NullBackend : public RenderBackend {
  public:
    std::shared_ptr<Texture> loadTexture(const std::string& path) override;
    TextLayout layoutText(const TextStyle& style, const std::string& text,
                          double wrapWidth) override;
    std::shared_ptr<Texture> renderText(const TextStyle&, const TextLayout&, double) override {
        return nullptr;
    }
    void beginFrame(const Color&) override { calls_ = 0; }
    void drawTriangles(const Texture*, const Vertex*, int, BlendMode, bool) override { ++calls_; }
    void setClip(const std::optional<Rect>&) override {}
    void endFrame() override {}
    int drawCalls() const override { return calls_; }

  private:
    int calls_ = 0;
};

// Reads the pixel size of a PNG or JPEG file from its header; false when it is neither.
bool readImageSize(const std::string& path, int& width, int& height);
// The same from a file's bytes already read.
bool imageSizeOf(std::string_view bytes, int& width, int& height);

// Breaks text into lines at "\n" and, when wrapWidth > 0, between words, using `measure` for the
// width of a run of text. An empty line stays a line. Shared by the backends.
template <class Measure>
std::vector<std::string> wrapText(const std::string& text, double wrapWidth, Measure measure);

}  // namespace grimtrail

#include "platform/render-wrap.inl"
