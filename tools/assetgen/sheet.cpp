/*
 * Turns a list of drawing callbacks into packed sprite sheets with JSON descriptors, and lays out
 * animation strips on a plain grid. Each sheet frame is rendered once at base size to find its
 * visible box, and the boxes are packed into a square. Writing then runs the callbacks again at
 * the wanted scale, using that one layout multiplied up, so all resolutions share the same
 * arrangement. Frames, placements and packing rectangles are matched by index, so a layout is
 * valid only for the definition it was made from.
 */
#include "sheet.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#pragma GCC diagnostic pop

namespace assetgen {

namespace {

// Added to the right and bottom of each frame's packing rectangle. Being in base pixels it grows
// with the scale, so a gap of 2 becomes 4 on the double-size sheet.
constexpr int kPadding = 2;

// The alpha bounding box of a frame rendered at the base size.
PlacedFrame trimFrame(const FrameDef& f) {
    cairo_surface_t* s = renderPicture(f.w, f.h, 1, f.draw);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // The box starts inside out, so the first visible pixel sets all four sides, and x1 still
    // being -1 means that none was found.
    int x0 = f.w, y0 = f.h, x1 = -1, y1 = -1;
    for (int y = 0; y < f.h; ++y) {
        // The stride counts bytes and may include padding, so the row is located in bytes before
        // the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < f.w; ++x) {
            // The top byte of a pixel is its alpha. Any value above 0 counts, so faint edges of a
            // glow stay in the frame.
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    cairo_surface_destroy(s);
    PlacedFrame p;
    if (x1 < 0) {  // fully transparent: keep one pixel so the frame still exists
        p.w = p.h = 1;
        p.trimmed = true;
        return p;
    }
    p.trimX = x0;
    p.trimY = y0;
    // Both ends are inclusive: columns 3 to 10 make a width of 8.
    p.w = x1 - x0 + 1;
    p.h = y1 - y0 + 1;
    p.trimmed = p.w != f.w || p.h != f.h;
    return p;
}

nlohmann::ordered_json rectJson(int x, int y, int w, int h) {
    return {{"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

std::filesystem::path descriptorPath(const std::string& image) {
    std::filesystem::path p(image);
    p.replace_extension(".json");
    return p;
}

}  // namespace

SheetLayout layoutSheet(const SheetDef& def) {
    SheetLayout layout;
    layout.placed.reserve(def.frames.size());
    for (const auto& f : def.frames) layout.placed.push_back(trimFrame(f));

    std::vector<stbrp_rect> rects(def.frames.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        // Keeps the frame's index with its rectangle, so the result can be written back whatever
        // order the packer works in.
        rects[i].id = static_cast<int>(i);
        rects[i].w = layout.placed[i].w + kPadding;
        rects[i].h = layout.placed[i].h + kPadding;
    }
    // The sheet gets the padding on its right and bottom edges too, so it is packed as slightly
    // larger; frames still lie inside the real sheet. The second heuristic is the fallback for
    // crowded sheets.
    bool packed = false;
    for (int heuristic :
         {STBRP_HEURISTIC_Skyline_BF_sortHeight, STBRP_HEURISTIC_Skyline_BL_sortHeight}) {
        // With one node per unit of width the packer does not need to round widths up. The nodes
        // must live as long as the context, and each attempt starts with fresh ones.
        std::vector<stbrp_node> nodes(def.size + kPadding);
        stbrp_context ctx;
        // The extra 2 units let a frame as wide as the sheet still fit: 1024 plus padding is 1026,
        // which equals the enlarged target.
        stbrp_init_target(&ctx, def.size + kPadding, def.size + kPadding, nodes.data(),
                          static_cast<int>(nodes.size()));
        stbrp_setup_heuristic(&ctx, heuristic);
        // The result is nonzero only when every rectangle was placed. A failed first attempt does
        // no harm, as the second one assigns all positions again.
        if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) {
            packed = true;
            break;
        }
    }
    if (!packed) throw std::runtime_error("frames do not fit into " + def.image);
    for (const auto& r : rects) {
        layout.placed[r.id].x = r.x;
        layout.placed[r.id].y = r.y;
    }
    return layout;
}

// layout must come from the same def, because frames are looked up by index without a check.
void writeSheet(const SheetDef& def, const SheetLayout& layout, const std::filesystem::path& outDir,
                int scale) {
    const int px = def.size * scale;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px, px);
    cairo_t* cr = cairo_create(s);
    for (size_t i = 0; i < def.frames.size(); ++i) {
        const PlacedFrame& p = layout.placed[i];
        cairo_save(cr);
        // Clips to the trimmed box in output pixels, so antialiasing or glow outside the box found
        // at base size cannot spill into a neighbour.
        cairo_rectangle(cr, p.x * scale, p.y * scale, p.w * scale, p.h * scale);
        cairo_clip(cr);
        // Puts the untrimmed picture's origin where its visible part lands on the packed spot.
        // With p.x 100, trimX 3 and scale 2 the origin is 194, and the picture's column 3 falls on
        // 200. The translation comes before the scaling, so it is multiplied by hand.
        cairo_translate(cr, (p.x - p.trimX) * scale, (p.y - p.trimY) * scale);
        cairo_scale(cr, scale, scale);
        def.frames[i].draw(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const std::filesystem::path image(def.image);
    writePng(s, outDir / scaledName(image, scale));
    cairo_surface_destroy(s);

    nlohmann::ordered_json frames = nlohmann::ordered_json::object();
    nlohmann::ordered_json order = nlohmann::ordered_json::array();
    for (size_t i = 0; i < def.frames.size(); ++i) {
        const FrameDef& f = def.frames[i];
        const PlacedFrame& p = layout.placed[i];
        // Frames are keyed by name, so names must be unique within a sheet: a repeated one would
        // replace the earlier entry while still being listed twice in frameOrder. index counts
        // from 1, unlike the loop.
        frames[f.name] = {
            {"index", i + 1},
            {"frame", rectJson(p.x * scale, p.y * scale, p.w * scale, p.h * scale)},
            {"rotated", false},
            {"trimmed", p.trimmed},
            {"spriteSourceSize",
             rectJson(p.trimX * scale, p.trimY * scale, p.w * scale, p.h * scale)},
            {"sourceSize", {{"w", f.w * scale}, {"h", f.h * scale}}},
        };
        order.push_back(f.name);
    }
    nlohmann::ordered_json doc = {
        {"frames", frames},
        {"meta",
         {{"image", std::filesystem::path(scaledName(image, scale)).filename().string()},
          {"size", {{"w", px}, {"h", px}}},
          {"scale", std::to_string(scale)},
          {"frameOrder", order}}},
    };
    const auto jsonFile = outDir / scaledName(descriptorPath(def.image), scale);
    std::ofstream out(jsonFile, std::ios::binary);
    out << doc.dump(2) << "\n";
    if (!out) throw std::runtime_error("cannot write " + jsonFile.string());
}

void writeStrip(const StripDef& def, const std::filesystem::path& outDir) {
    // Frames wrap after this many columns. A strip 128 wide with frames of 32 has 4, so frame 5
    // goes to column 1, row 1, at 32, 32. frameW must not be 0.
    const int cols = def.stripW / def.frameW;
    writePicture(outDir / def.image, def.stripW, def.stripH, [&](cairo_t* cr) {
        for (int i = 0; i < def.frames; ++i) {
            cairo_save(cr);
            const int cx = (i % cols) * def.frameW, cy = (i / cols) * def.frameH;
            cairo_rectangle(cr, cx, cy, def.frameW, def.frameH);
            // Keeps a glow or shard that leaves its cell from showing up in the next animation
            // frame.
            cairo_clip(cr);
            cairo_translate(cr, cx, cy);
            def.drawFrame(cr, i);
            cairo_restore(cr);
        }
    });
}

}  // namespace assetgen

#include <memory>

#include "generate.h"

namespace assetgen {

// Trimming and packing happen here, so a sheet that does not fit throws before any of its tasks
// are queued. The tasks for the different scales share one definition and layout through shared
// pointers, which keep both alive after this function returns.
void addSheetTasks(const std::filesystem::path& out, std::vector<Task>& tasks) {
    for (SheetDef (*make)() : {gameSheet, dialogSheet, menuSheet}) {
        auto def = std::make_shared<const SheetDef>(make());
        auto layout = std::make_shared<const SheetLayout>(layoutSheet(*def));
        for (int scale : kScales)
            tasks.push_back([def, layout, out, scale] { writeSheet(*def, *layout, out, scale); });
    }
}

}  // namespace assetgen
