/*
 * Builds sheets of frames either from a JSON descriptor that names each rectangle or by cutting a
 * strip into a grid. loadSheet reads the text, has parseSheetDescriptor check it, and attaches the
 * texture last, so a freshly parsed sheet has none yet. Frame numbers count from 1 in the name
 * map, while the frames vector is indexed from 0.
 */
#include "platform/sprite-sheet.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/table-store.h"

namespace grimtrail {

std::optional<int> SheetInfo::getFrameIndex(const std::string& name) const {
    auto it = frameIndex.find(name);
    if (it == frameIndex.end()) return std::nullopt;
    return it->second;
}

namespace {

// A sheet descriptor lists a few hundred frames at most.
constexpr size_t kMaxDescriptorBytes = 16u << 20;

// `out` is written before the finite check, so callers must go by the returned flag and not by the
// value.
bool number(const nlohmann::json& j, const char* key, double& out) {
    if (!j.is_object()) return false;
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<double>();
    return std::isfinite(out);
}
bool rect(const nlohmann::json& j, double& x, double& y, double& w, double& h) {
    return number(j, "x", x) && number(j, "y", y) && number(j, "w", w) && number(j, "h", h) &&
           w >= 0 && h >= 0;
}
}  // namespace

std::optional<SheetInfo> parseSheetDescriptor(const std::string& text, std::string& error) {
    // ordered_json keeps the keys in file order, which the numbering by position depends on; plain
    // json would sort the names. With exceptions switched off, malformed text comes back as a
    // discarded value.
    auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    auto frames = doc.find("frames");
    auto meta = doc.find("meta");
    if (frames == doc.end() || !frames->is_object() || frames->empty()) {
        error = "no frames";
        return std::nullopt;
    }
    double sw = 0, sh = 0;
    if (meta == doc.end() || !meta->is_object() || !meta->contains("size") ||
        !number((*meta)["size"], "w", sw) || !number((*meta)["size"], "h", sh) || sw <= 0 ||
        sh <= 0) {
        error = "no sheet size in meta.size";
        return std::nullopt;
    }
    std::map<std::string, int> order;
    if (meta->contains("frameOrder") && (*meta)["frameOrder"].is_array()) {
        int n = 1;
        for (const auto& name : (*meta)["frameOrder"]) {
            // An entry that is not a string still uses up a number, and a repeated name keeps its
            // first one: ["a", 5, "b", "a"] gives a = 1 and b = 3.
            if (name.is_string()) order.emplace(name.get<std::string>(), n);
            ++n;
        }
    }
    SheetInfo info;
    info.sheet = std::make_shared<ImageSheet>();
    info.sheet->sheetContentWidth = sw;
    info.sheet->sheetContentHeight = sh;
    const int count = static_cast<int>(frames->size());
    if (count > 100000) {
        error = "too many frames";
        return std::nullopt;
    }
    info.sheet->frames.resize(static_cast<size_t>(count));
    // One slot per frame number, with slot 0 unused. There are as many numbers as frames and none
    // may repeat, so a loop that runs to its end has filled every place in the sheet.
    std::vector<bool> used(static_cast<size_t>(count) + 1, false);
    int position = 0;
    for (auto it = frames->begin(); it != frames->end(); ++it) {
        ++position;
        const auto& f = it.value();
        if (!f.is_object() || !f.contains("frame")) {
            error = "frame '" + it.key() + "' has no rectangle";
            return std::nullopt;
        }
        SheetFrame sf;
        // Half a unit of slack allows for rounding at the right and bottom edges: on a sheet 100
        // wide, x 60 with width 40.5 passes and width 41 does not.
        if (!rect(f["frame"], sf.x, sf.y, sf.width, sf.height) || sf.x + sf.width > sw + 0.5 ||
            sf.y + sf.height > sh + 0.5 || sf.x < 0 || sf.y < 0) {
            error = "frame '" + it.key() + "' has a bad rectangle";
            return std::nullopt;
        }
        sf.trimmed = f.contains("trimmed") && f["trimmed"].is_boolean() && f["trimmed"].get<bool>();
        if (sf.trimmed) {
            // The width and height of spriteSourceSize must be valid but are not kept; the frame
            // stores only its offset and the untrimmed source size.
            double dw = 0, dh = 0;
            if (!f.contains("spriteSourceSize") || !f.contains("sourceSize") ||
                !rect(f["spriteSourceSize"], sf.sourceX, sf.sourceY, dw, dh) ||
                !number(f["sourceSize"], "w", sf.sourceWidth) ||
                !number(f["sourceSize"], "h", sf.sourceHeight)) {
                error = "trimmed frame '" + it.key() + "' lacks its source size";
                return std::nullopt;
            }
        }
        // The range test below works on the double before the cast, since converting an oversized
        // double to int is undefined. A fraction is cut off, so 3.7 becomes 3.
        int index = position;
        double idx = 0;
        if (number(f, "index", idx)) {
            // Out of range (refused below) unless it names one of the frames.
            index = idx >= 1 && idx <= count ? static_cast<int>(idx) : 0;
        } else if (auto o = order.find(it.key()); o != order.end()) {
            index = o->second;
        }
        // Frames can take their numbers from different sources and collide: with two frames, an
        // index of 2 on the first clashes with the second one's position 2.
        if (index < 1 || index > count || used[static_cast<size_t>(index)]) {
            error = "frame '" + it.key() + "' has a bad or repeated number";
            return std::nullopt;
        }
        used[static_cast<size_t>(index)] = true;
        info.sheet->frames[static_cast<size_t>(index - 1)] = sf;
        info.frameIndex[it.key()] = index;
    }
    return info;
}

std::shared_ptr<SheetInfo> loadSheet(Engine& engine, const std::string& imagePath) {
    // Only the last extension is replaced: "ui/hero.v2.png" leads to "ui/hero.v2.json".
    const auto dot = imagePath.rfind('.');
    const std::string descriptor =
        (dot == std::string::npos ? imagePath : imagePath.substr(0, dot)) + ".json";
    std::string error;
    auto text = readTextFile(engine.assetPath(descriptor), kMaxDescriptorBytes, &error);
    if (!text) {
        engine.log().line("ERROR: cannot read sheet descriptor " + descriptor +
                          (error.empty() ? std::string() : ": " + error));
        return nullptr;
    }
    auto info = parseSheetDescriptor(*text, error);
    if (!info) {
        engine.log().line("ERROR: bad sheet descriptor " + descriptor + ": " + error);
        return nullptr;
    }
    info->sheet->texture = engine.texture(imagePath);
    if (!info->sheet->texture) return nullptr;
    return std::make_shared<SheetInfo>(std::move(*info));
}

std::shared_ptr<ImageSheet> makeStripSheet(std::shared_ptr<Texture> texture, double stripWidth,
                                           double stripHeight, double frameWidth,
                                           double frameHeight, int frameCount) {
    auto s = std::make_shared<ImageSheet>();
    s->texture = std::move(texture);
    s->sheetContentWidth = stripWidth;
    s->sheetContentHeight = stripHeight;
    // At least one column, or a frame wider than the strip would make the % and / below divide by
    // zero. A strip 100 wide with frames 32 wide has 3 columns, so i = 4 lands in column 1, row 1,
    // at x = 32.
    const int cols = std::max(1, static_cast<int>(stripWidth / frameWidth));
    for (int i = 0; i < frameCount; ++i) {
        SheetFrame f;
        f.x = (i % cols) * frameWidth;
        f.y = (i / cols) * frameHeight;
        f.width = frameWidth;
        f.height = frameHeight;
        s->frames.push_back(f);
    }
    return s;
}

}  // namespace grimtrail
