// Feeds arbitrary bytes to the picture check that runs before every image decode, so that no
// file can make it read out of bounds or loop.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/picture-check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    grimtrail::checkPicture(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
