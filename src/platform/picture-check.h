// Checks that a picture file is whole before a decoder sees it. Some decoders loop forever or
// read past the end on a cut-off file, so a PNG's chunk structure (lengths in bounds, CRCs,
// IHDR first, image data, IEND) and a JPEG's segment structure (SOI, a frame header, a scan,
// EOI) are walked here first, without decoding any pixels.
#pragma once
#include <string>
#include <string_view>

namespace grimtrail {

// Empty when `bytes` is a whole PNG or JPEG file, else one short reason ("truncated in chunk
// IDAT", "not a PNG or JPEG picture", ...).
std::string checkPicture(std::string_view bytes);

}  // namespace grimtrail
