// Checks that a picture file is whole before a decoder sees it. Some decoders loop forever or
// read past the end on a cut-off file, so a PNG's chunk structure (lengths in bounds, CRCs,
// IHDR first, image data, IEND) and a JPEG's segment structure (SOI, a frame header, a scan,
// EOI) are walked here first, without decoding any pixels.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace grimtrail {

// The largest width and height a picture may declare. The largest sheet the game ships, the
// quadruple-sized dialog sheet, is 2304 pixels square and the tallest background 2848 pixels
// high; a decoder allocates what the header claims before it reads a pixel, so a small file
// claiming 30000 x 30000 would cost gigabytes.
constexpr uint32_t kMaxPictureSide = 4096;

// Empty when `bytes` is a whole PNG or JPEG file of at most kMaxPictureSide pixels each way, else
// one short reason ("truncated in chunk IDAT", "not a PNG or JPEG picture", ...).
std::string checkPicture(std::string_view bytes);

}  // namespace grimtrail
