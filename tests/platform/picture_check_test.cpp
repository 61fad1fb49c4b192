/*
 * Feeds checkPicture whole and broken copies of a real PNG and a real JPEG, and holds its answer
 * to the text it returns: empty for a picture it accepts, otherwise the reason for refusal. The
 * broken copies are made in memory from the asset by cutting it, overwriting bytes at fixed
 * offsets or giving a chunk a new length. The offsets rest on the layout of the two formats, so
 * the assets must be ordinary pictures that begin with their usual headers.
 */
#include "platform/picture-check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using grimtrail::checkPicture;

namespace {

// Opened as binary so that no byte is translated. A file that can't be opened gives an empty
// string, which the size assertions in the tests catch before any offset is used.
std::string asset(const std::string& relative) {
    std::ifstream in(std::string(GRIMTRAIL_TEST_ASSETS) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites four bytes in place, highest first, as PNG stores its numbers: 4096 becomes 00 00 10
// 00. The string must already reach past at + 3.
void putBe32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The CRC of PNG chunks, worked out bit by bit without a table: it starts from all ones and is
// inverted at the end.
uint32_t crc32(const std::string& data) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : data) {
        c ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// The picture with its header claiming `width` x `height`, its checksum made right again, as a
// hostile file would be made.
std::string claiming(const std::string& png, uint32_t width, uint32_t height) {
    std::string d = png;
    putBe32(d, 16, width);
    putBe32(d, 20, height);
    // The checksum covers the chunk's type and its 13 data bytes, 17 in all from offset 12, and is
    // stored right behind them at 29. Width and height lie inside that range, so they must be
    // written first.
    putBe32(d, 29, crc32(d.substr(12, 17)));
    return d;
}

// Where the first chunk of `type` starts (its length field).
size_t chunkAt(const std::string& png, const char* type) {
    // The type follows a four-byte length, hence the step back. The type must occur in the file,
    // or the subtraction starts from npos.
    return png.find(type) - 4;
}

struct Case {
    const char* name;
    // Gets the whole picture and returns a changed copy, so the cases don't affect each other.
    std::function<std::string(const std::string&)> damage;
    const char* reason;  // empty: accepted
};

}  // namespace

TEST(PictureCheck, WholePngAcceptedAndEveryDamageRefused) {
    const std::string png = asset("images/effects/particles/piece-destroy.png");
    ASSERT_GT(png.size(), 100u);
    // Cuts are counted from the format: 8 bytes of signature, then the header chunk up to byte 33,
    // so 20 ends inside its data and 44 lies 11 bytes into whatever follows. The end chunk has no
    // data and takes 12 bytes. The 4096 square is accepted although its image data is still that
    // of the small picture: only the declared size counts here.
    const Case cases[] = {
        {"whole", [](const std::string& b) { return b; }, ""},
        {"signature only", [](const std::string& b) { return b.substr(0, 8); },
         "truncated before a chunk header"},
        {"cut in the header chunk", [](const std::string& b) { return b.substr(0, 20); },
         "truncated in chunk IHDR"},
        {"first 44 bytes", [](const std::string& b) { return b.substr(0, 44); }, "truncated"},
        {"cut in the image data",
         [](const std::string& b) { return b.substr(0, chunkAt(b, "IDAT") + 20); },
         "truncated in chunk IDAT"},
        {"no end chunk", [](const std::string& b) { return b.substr(0, b.size() - 12); },
         "truncated before a chunk header"},
        {"last byte missing", [](const std::string& b) { return b.substr(0, b.size() - 1); },
         "truncated"},
        {"length past the end",
         [](const std::string& b) {
             std::string d = b;
             // A length the format permits, but far more than the bytes that are left.
             putBe32(d, chunkAt(d, "IDAT"), 0x10000000u);
             return d;
         },
         "truncated in chunk IDAT"},
        {"impossible length",
         [](const std::string& b) {
             std::string d = b;
             // Above 2^31 - 1, the longest chunk PNG permits, so it is refused for the number
             // itself.
             putBe32(d, chunkAt(d, "IDAT"), 0xFFFFFFF0u);
             return d;
         },
         "impossible length"},
        {"flipped bit in the image data",
         [](const std::string& b) {
             std::string d = b;
             // Past the 8 bytes of length and type, this is the third data byte. The stored
             // checksum stays as it was and no longer fits.
             d[chunkAt(d, "IDAT") + 10] ^= 0x01;
             return d;
         },
         "chunk IDAT is damaged (bad CRC)"},
        {"image data before the header",
         [](const std::string& b) {
             const size_t idat = chunkAt(b, "IDAT");
             return b.substr(0, 8) + b.substr(idat);  // IHDR and everything up to IDAT gone
         },
         "does not start with IHDR"},
        {"largest size allowed", [](const std::string& b) { return claiming(b, 4096, 4096); }, ""},
        {"30000 square", [](const std::string& b) { return claiming(b, 30000, 30000); },
         "declares 30000 x 30000 pixels, more than 4096 x 4096"},
        {"one pixel too wide", [](const std::string& b) { return claiming(b, 4097, 16); },
         "declares 4097 x 16 pixels"},
        {"one pixel too high", [](const std::string& b) { return claiming(b, 16, 4097); },
         "declares 16 x 4097 pixels"},
        {"not a picture", [](const std::string&) { return std::string("hello, world"); },
         "not a PNG or JPEG picture"},
        {"empty", [](const std::string&) { return std::string(); }, "not a PNG or JPEG picture"},
    };
    for (const auto& c : cases) {
        const std::string reason = checkPicture(c.damage(png));
        // An empty reason needs its own branch: searching for an empty string succeeds in any
        // text, so a wrongly refused picture would pass.
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(reason, "") << c.name;
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        }
    }
}

TEST(PictureCheck, WholeJpegAcceptedAndCutOnesRefused) {
    const std::string jpg = asset("images/splash/game-splash.jpg");
    ASSERT_GT(jpg.size(), 1000u);
    EXPECT_EQ(checkPicture(jpg), "");
    // From the bare start marker, through half of the next marker, to a file that lacks just its
    // last two bytes.
    for (size_t cut : {size_t(2), size_t(3), size_t(20), jpg.size() / 2, jpg.size() - 2}) {
        EXPECT_NE(checkPicture(jpg.substr(0, cut)), "") << "cut at " << cut;
    }
    // A frame header claiming more than the largest size allowed, either way.
    const size_t frame = jpg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // Behind the two marker bytes come a two-byte length and one byte of precision, so height is
    // at +5 and width at +7, high byte first: 20000 is 4E 20. The file stores height before width,
    // while the message names width first.
    for (const auto& [h, w] : {std::pair{20000, 100}, std::pair{100, 20000}}) {
        std::string big = jpg;
        big[frame + 5] = static_cast<char>(h >> 8);
        big[frame + 6] = static_cast<char>(h & 0xFF);
        big[frame + 7] = static_cast<char>(w >> 8);
        big[frame + 8] = static_cast<char>(w & 0xFF);
        EXPECT_EQ(checkPicture(big), "declares " + std::to_string(w) + " x " + std::to_string(h) +
                                         " pixels, more than 4096 x 4096");
    }
    // Only the start and end markers: no frame, no image data.
    EXPECT_NE(checkPicture(std::string("\xFF\xD8\xFF\xD9", 4)), "");
}
