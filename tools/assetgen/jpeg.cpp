// JPEG output for the opaque splash picture (Cairo itself writes PNG only).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "canvas.h"

namespace assetgen {

// Turns a Cairo image surface into a JPEG by copying its pixels into a packed three-byte RGB
// buffer and handing that to the stb encoder, with a throw if the encoder reports failure. The
// surface must hold 32-bit pixels with red, green and blue in the low 24 bits.
void writeJpeg(cairo_surface_t* s, const std::filesystem::path& file, int quality) {
    std::filesystem::create_directories(file.parent_path());
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        // Rows are found by the stride in bytes, because Cairo may pad them.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // The splash is drawn opaque; composite anything left over onto black.
            const uint32_t p = row[x];
            unsigned char* o = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            // Cairo's colours are already multiplied by alpha, so dropping the alpha byte lays the
            // pixel over black: 0x80808080 becomes 128, 128, 128.
            o[0] = static_cast<unsigned char>((p >> 16) & 0xff);
            o[1] = static_cast<unsigned char>((p >> 8) & 0xff);
            o[2] = static_cast<unsigned char>(p & 0xff);
        }
    }
    if (!stbi_write_jpg(file.string().c_str(), w, h, 3, rgb.data(), quality))
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace assetgen
