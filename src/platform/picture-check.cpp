/*
 * Decides from a picture's bytes alone whether it is whole. The first bytes choose the PNG or the
 * JPEG walk, and either walk returns an empty string on reaching the end marker, or a short reason
 * at the first thing wrong. Both keep one offset that only moves forward, and compare the bytes
 * left with what they need before they read. Declared sizes go through one shared limit as soon as
 * their header is met. Bytes after the end marker are not looked at.
 */
#include "platform/picture-check.h"

#include <array>
#include <cstdint>

namespace grimtrail {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

uint32_t be32(std::string_view b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

// The CRC-32 that PNG uses, one table lookup per byte. The register starts as all ones and is
// inverted at the end; both are part of the standard, so stored values match only with them.
uint32_t crc32(std::string_view data) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : data) c = table[(c ^ uint8_t(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The limit is inclusive: 4096 passes and 4097 is refused. A zero side passes here.
std::string checkSize(uint32_t width, uint32_t height) {
    if (width <= kMaxPictureSide && height <= kMaxPictureSide) return "";
    return "declares " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than " + std::to_string(kMaxPictureSide) + " x " +
           std::to_string(kMaxPictureSide);
}

// A CRC that does not match is refused too: it is what a file damaged in the middle looks like,
// and the decoder would refuse it later anyway, after allocating the whole image.
std::string checkPng(std::string_view b) {
    size_t at = kPngSignature.size();
    bool first = true, sawData = false;
    while (true) {
        // A chunk without data still takes 12 bytes: length, type and CRC, four each. The offset
        // never passes the end, so this unsigned subtraction cannot wrap.
        if (b.size() - at < 12) return "truncated before a chunk header";
        const uint32_t length = be32(b, at);
        const std::string type(b.substr(at + 4, 4));
        if (length > 0x7FFFFFFFu) return "chunk " + type + " has an impossible length";
        if (b.size() - at - 12 < length) return "truncated in chunk " + type;
        // The CRC covers type and data but not the length field. For an IHDR at offset 8 with 13
        // data bytes it covers bytes 12 to 28, is stored at 29, and the next chunk starts at 33.
        if (crc32(b.substr(at + 4, 4 + size_t(length))) != be32(b, at + 8 + length))
            return "chunk " + type + " is damaged (bad CRC)";
        if (first && (type != "IHDR" || length != 13)) return "does not start with IHDR";
        if (first) {
            if (auto big = checkSize(be32(b, at + 8), be32(b, at + 12)); !big.empty()) return big;
        }
        first = false;
        if (type == "IDAT") sawData = true;
        at += 12 + size_t(length);
        if (type == "IEND") return sawData ? "" : "holds no image data";
    }
}

// Markers that stand alone, without a length: TEM and the restart markers.
bool standalone(uint8_t m) {
    return m == 0x01 || (m >= 0xD0 && m <= 0xD7);
}

// The start-of-frame markers (C4 DHT, C8 JPG and CC DAC share the range but are not frames).
bool frameHeader(uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

std::string checkJpeg(std::string_view b) {
    // The caller has already matched the two start bytes.
    size_t at = 2;
    bool sawFrame = false, sawScan = false;
    while (true) {
        if (at >= b.size()) return "truncated before its end marker";
        if (uint8_t(b[at]) != 0xFF) return "broken segment structure";
        while (at < b.size() && uint8_t(b[at]) == 0xFF) ++at;  // fill bytes
        if (at >= b.size()) return "truncated before its end marker";
        const uint8_t marker = uint8_t(b[at++]);
        if (marker == 0xD9) {
            if (!sawFrame || !sawScan) return "ends before its image data";
            return "";
        }
        if (marker == 0x00 || marker == 0xD8) return "broken segment structure";
        if (standalone(marker)) continue;
        if (b.size() - at < 2) return "truncated in a segment header";
        const size_t length = (size_t(uint8_t(b[at])) << 8) | uint8_t(b[at + 1]);
        // The length counts its own two bytes, so a smaller value cannot be real.
        if (length < 2) return "broken segment structure";
        if (b.size() - at < length) return "truncated in a segment";
        if (frameHeader(marker)) {
            sawFrame = true;
            // Precision, then height and width.
            if (length >= 7) {
                const auto be16 = [&](size_t i) {
                    return uint32_t(uint8_t(b[i])) << 8 | uint32_t(uint8_t(b[i + 1]));
                };
                // The offset still stands on the length field: height is at +3 and width at +5,
                // the reverse of PNG's order.
                if (auto big = checkSize(be16(at + 5), be16(at + 3)); !big.empty()) return big;
            }
        }
        at += length;
        if (marker != 0xDA) continue;
        if (!sawFrame) return "image data before the frame header";
        sawScan = true;
        // Entropy-coded data runs to the next marker that is neither a stuffed zero nor a
        // restart marker.
        while (true) {
            while (at < b.size() && uint8_t(b[at]) != 0xFF) ++at;
            if (b.size() - at < 2) return "truncated in its image data";
            const uint8_t next = uint8_t(b[at + 1]);
            // Of two FF bytes only the first is skipped, since the second may begin a marker: in
            // FF FF D9 the next round sees FF D9 and leaves. The offset then rests on that FF,
            // where the outer loop expects it, so further scans are walked the same way.
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                at += next == 0xFF ? 1 : 2;
                continue;
            }
            break;
        }
    }
}

}  // namespace

std::string checkPicture(std::string_view bytes) {
    if (bytes.substr(0, kPngSignature.size()) == kPngSignature) return checkPng(bytes);
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8)
        return checkJpeg(bytes);
    return "not a PNG or JPEG picture";
}

}  // namespace grimtrail
