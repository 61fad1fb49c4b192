/*
 * Finds a picture's pixel size from its header without decoding pixels, either from a file or from
 * bytes in memory. Both readers take the size from fixed offsets in a PNG and hop from segment to
 * segment in a JPEG until a frame header turns up. The backend that draws nothing builds its
 * textures from these sizes and lays out text with a made-up character width, so layouts need no
 * font.
 */
#include "platform/render.h"

#include <cstdio>
#include <fstream>

namespace grimtrail {

namespace {

class SizeOnlyTexture : public Texture {
  public:
    SizeOnlyTexture(int w, int h) : w_(w), h_(h) {}
    int pixelWidth() const override { return w_; }
    int pixelHeight() const override { return h_; }

  private:
    int w_, h_;
};

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

bool readImageSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // IHDR comes first in a PNG, so width is at byte 16 and height at byte 20, and 24 bytes are
    // enough.
    if (in.gcount() >= 24 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' &&
        head[3] == 'G') {
        width = static_cast<int>(be32(head + 16));
        height = static_cast<int>(be32(head + 20));
        return width > 0 && height > 0;
    }
    if (in.gcount() >= 2 && head[0] == 0xFF && head[1] == 0xD8) {
        // Walk the JPEG segments to the first start-of-frame marker.
        in.clear();
        // A file shorter than the 24 bytes asked for has left the stream failed, and the seek
        // would not work without the clear before it.
        in.seekg(2);
        unsigned char seg[9];
        while (in.read(reinterpret_cast<char*>(seg), 4)) {
            if (seg[0] != 0xFF) return false;
            const int marker = seg[1];
            const int len = (seg[2] << 8) | seg[3];
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                marker != 0xCC) {
                // The four bytes read so far are marker and length; these five are precision,
                // height and width.
                if (!in.read(reinterpret_cast<char*>(seg), 5)) return false;
                height = (seg[1] << 8) | seg[2];
                width = (seg[3] << 8) | seg[4];
                return width > 0 && height > 0;
            }
            if (len < 2) return false;
            // The length includes its own two bytes, already read: a segment of length 16 has 14
            // left to skip.
            in.seekg(len - 2, std::ios::cur);
        }
    }
    return false;
}

// The outputs count only when this returns true; a JPEG with a zero side has written them by then.
bool imageSizeOf(std::string_view bytes, int& width, int& height) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
        const uint32_t w = be32(b + 16), h = be32(b + 20);
        if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    if (n < 2 || b[0] != 0xFF || b[1] != 0xD8) return false;
    size_t at = 2;
    // The check at the end of each round keeps the offset within the size, so the subtraction
    // cannot wrap.
    while (n - at >= 4) {
        if (b[at] != 0xFF) return false;
        const int marker = b[at + 1];
        const size_t len = (size_t(b[at + 2]) << 8) | b[at + 3];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            if (n - at < 9) return false;
            height = (b[at + 5] << 8) | b[at + 6];
            width = (b[at + 7] << 8) | b[at + 8];
            return width > 0 && height > 0;
        }
        if (len < 2) return false;
        at += 2 + len;
        if (at > n) return false;
    }
    return false;
}

std::shared_ptr<Texture> NullBackend::loadTexture(const std::string& path) {
    int w = 0, h = 0;
    if (!readImageSize(path, w, h)) return nullptr;
    return std::make_shared<SizeOnlyTexture>(w, h);
}

TextLayout NullBackend::layoutText(const TextStyle& style, const std::string& text,
                                   double wrapWidth) {
    // Without a font: every character is half the font size wide.
    auto measure = [&](const std::string& s) {
        return 0.5 * style.size * static_cast<double>(s.size());
    };
    // At size 14 a line of ten bytes is 70 wide, and two lines are 33.6 high. The block is as wide
    // as its widest line after wrapping, not as the wrap width.
    TextLayout l;
    l.lines = wrapText(text, wrapWidth, measure);
    l.lineHeight = style.size * 1.2;
    for (const auto& line : l.lines) l.width = std::max(l.width, measure(line));
    l.height = l.lineHeight * static_cast<double>(l.lines.size());
    return l;
}

}  // namespace grimtrail
