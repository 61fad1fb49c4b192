/*
 * Reads a text font description into a BitmapFont, then lays out and draws text with it. The
 * parser turns each line into a key/value map and checks the numbers as it goes, so the drawing
 * code can divide by the font's size and page dimensions. The text object splits and measures its
 * text whenever that changes, and drawing reuses the stored lines and sizes. Drawing turns glyphs
 * into textured triangles in the context's shared scratch buffer, with the outline drawn before
 * the text.
 */
#include "platform/bitmap-font.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace grimtrail {

namespace {
// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        // A key runs up to the next '=', so a stray word before a pair becomes part of its key:
        // "foo x=3" gives the key "foo x", which is dropped below because it holds a space.
        const size_t eq = line.find('=', i);
        if (eq == std::string::npos) break;
        const std::string key = line.substr(i, eq - i);
        size_t j = eq + 1;
        std::string value;
        if (j < line.size() && line[j] == '"') {
            const size_t close = line.find('"', j + 1);
            // An unclosed quote ends the line's parsing; the pairs read so far are kept.
            if (close == std::string::npos) break;
            value = line.substr(j + 1, close - j - 1);
            j = close + 1;
        } else {
            const size_t sp = line.find(' ', j);
            value = line.substr(j, sp == std::string::npos ? std::string::npos : sp - j);
            j = sp == std::string::npos ? line.size() : sp;
        }
        if (key.find(' ') == std::string::npos) out[key] = value;
        i = j;
    }
    return out;
}
// Only ever clears ok, so a caller can read several fields in a row and test the flag once at the
// end. A missing key, trailing text such as "12px" and an infinite or NaN value all clear it.
double num(const std::map<std::string, std::string>& f, const char* key, bool& ok) {
    auto it = f.find(key);
    if (it == f.end()) {
        ok = false;
        return 0;
    }
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v)) ok = false;
    return v;
}
}  // namespace

std::optional<BitmapFont> parseBMFont(const std::string& text, std::string& error) {
    BitmapFont font;
    std::istringstream in(text);
    std::string line;
    bool haveCommon = false, havePage = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t sp = line.find(' ');
        const std::string tag = line.substr(0, sp);
        const auto f = fields(sp == std::string::npos ? std::string() : line.substr(sp + 1));
        bool ok = true;
        if (tag == "info") {
            if (auto it = f.find("face"); it != f.end()) font.face = it->second;
            // The size can be negative in this format, and only its magnitude matters for scaling.
            // Without an info line it stays 0 and is replaced after the loop.
            font.size = std::fabs(num(f, "size", ok));
        } else if (tag == "common") {
            font.lineHeight = num(f, "lineHeight", ok);
            font.base = num(f, "base", ok);
            font.scaleW = num(f, "scaleW", ok);
            font.scaleH = num(f, "scaleH", ok);
            haveCommon = ok;
        } else if (tag == "page") {
            auto it = f.find("file");
            // The first page with a non-empty name wins; later page lines are ignored.
            if (it != f.end() && font.pageFile.empty()) {
                font.pageFile = it->second;
                havePage = true;
            }
        } else if (tag == "chars" && f.count("count")) {
            // A count no font could have is no count: the characters read are what there is.
            bool counted = true;
            // A flag of its own keeps a bad count from failing the whole file; declaredChars then
            // stays at -1.
            const double count = num(f, "count", counted);
            if (counted && count >= 0 && count <= 0x110000)
                font.declaredChars = static_cast<long>(count);
        } else if (tag == "char") {
            BitmapGlyph g;
            // A character code is at most U+10FFFF; anything else would not even fit an int.
            const double code = num(f, "id", ok);
            // The range is tested before the cast to int, since converting an out-of-range double
            // is undefined. A negative id fails the file.
            if (!(code >= 0 && code <= 0x10FFFF)) ok = false;
            const int id = ok ? static_cast<int>(code) : 0;
            g.x = num(f, "x", ok);
            g.y = num(f, "y", ok);
            g.width = num(f, "width", ok);
            g.height = num(f, "height", ok);
            g.xoffset = num(f, "xoffset", ok);
            g.yoffset = num(f, "yoffset", ok);
            g.xadvance = num(f, "xadvance", ok);
            if (!ok) {
                error = "bad char line: " + line.substr(0, 80);
                return std::nullopt;
            }
            // A repeated id replaces the earlier glyph.
            font.glyphs[id] = g;
        }
        if (!ok) {
            error = "bad " + tag + " line";
            return std::nullopt;
        }
    }
    // scaleW and scaleH later divide the texture coordinates, and lineHeight may have to stand in
    // for the size, so all three must be above zero.
    if (!haveCommon || !havePage || font.scaleW <= 0 || font.scaleH <= 0 || font.lineHeight <= 0) {
        error = "missing common or page line";
        return std::nullopt;
    }
    if (font.size <= 0) font.size = font.lineHeight;
    // The page file must stay beside the .fnt: no folders, no way out of the font's directory.
    if (font.pageFile.find('/') != std::string::npos ||
        font.pageFile.find('\\') != std::string::npos || font.pageFile == ".." ||
        font.pageFile.empty()) {
        error = "page file must be a plain file name";
        return std::nullopt;
    }
    return font;
}

BitmapTextObject::BitmapTextObject(std::shared_ptr<const BitmapFont> font, std::string text,
                                   double size, TextAlign align, double boxWidth)
    : font_(std::move(font)),
      text_(std::move(text)),
      size_(size),
      align_(align),
      boxWidth_(boxWidth) {
    // Must come last: measuring needs the font, size and box width already in place.
    layout();
}

void BitmapTextObject::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

double BitmapTextObject::lineWidth(const std::string& line) const {
    if (!font_) return 0;
    const double k = size_ / font_->size;
    double w = 0;
    // Each byte is one lookup. Unsigned matters, because a signed char would turn bytes above 127
    // into negative keys. Characters without a glyph add nothing, just as appendGlyphs skips them,
    // so alignment matches what is drawn.
    for (unsigned char c : line) {
        auto it = font_->glyphs.find(c);
        if (it != font_->glyphs.end()) w += it->second.xadvance * k;
    }
    return w;
}

void BitmapTextObject::layout() {
    lines_.clear();
    size_t start = 0;
    while (true) {
        // Empty text still gives one empty line, and a trailing newline adds one, so "a\n" is two
        // lines high.
        const size_t nl = text_.find('\n', start);
        lines_.push_back(
            text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    textWidth_ = 0;
    for (const auto& l : lines_) textWidth_ = std::max(textWidth_, lineWidth(l));
    // The box is a minimum: text wider than it widens the object and is not cut or wrapped.
    width_ = std::max(boxWidth_, textWidth_);
    height_ =
        font_ ? font_->lineHeight * (size_ / font_->size) * static_cast<double>(lines_.size()) : 0;
}

// Appends without clearing, so that several shifted copies can share one draw call. The font must
// not be null; drawSelf checks that first.
void BitmapTextObject::appendGlyphs(std::vector<Vertex>& v, const Affine& m, double dx, double dy,
                                    const Color& c) const {
    const double k = size_ / font_->size;
    const double x0 = -anchorX * width_ + dx, y0 = -anchorY * height_ + dy;
    const auto r = static_cast<float>(c.r), g = static_cast<float>(c.g),
               b = static_cast<float>(c.b), a = static_cast<float>(c.a);
    for (size_t li = 0; li < lines_.size(); ++li) {
        const double lw = lineWidth(lines_[li]);
        double penX = x0;
        // With a width of 100 and a line of 60, centring starts the pen 20 in and right alignment
        // 40 in.
        if (align_ == TextAlign::Center) penX += (width_ - lw) / 2;
        if (align_ == TextAlign::Right) penX += width_ - lw;
        const double penY = y0 + static_cast<double>(li) * font_->lineHeight * k;
        for (unsigned char ch : lines_[li]) {
            auto it = font_->glyphs.find(ch);
            if (it == font_->glyphs.end()) continue;
            const BitmapGlyph& gl = it->second;
            // A glyph without area, such as a space, emits no triangles but still advances the pen
            // below.
            if (gl.width > 0 && gl.height > 0) {
                const double gx = penX + gl.xoffset * k, gy = penY + gl.yoffset * k;
                const Point p[4] = {m.apply(gx, gy), m.apply(gx + gl.width * k, gy),
                                    m.apply(gx + gl.width * k, gy + gl.height * k),
                                    m.apply(gx, gy + gl.height * k)};
                // Dividing by the declared page size gives fractions of the page, so x = 64 on a
                // 256-wide page is 0.25 whatever the image's real resolution.
                const float u0 = static_cast<float>(gl.x / font_->scaleW),
                            v0 = static_cast<float>(gl.y / font_->scaleH);
                const float u1 = static_cast<float>((gl.x + gl.width) / font_->scaleW);
                const float v1 = static_cast<float>((gl.y + gl.height) / font_->scaleH);
                auto vert = [&](int i, float u, float vv) {
                    v.push_back({static_cast<float>(p[i].x), static_cast<float>(p[i].y), r, g, b, a,
                                 u, vv});
                };
                // Two triangles share the diagonal from corner 0 to corner 2.
                vert(0, u0, v0);
                vert(1, u1, v0);
                vert(2, u1, v1);
                vert(0, u0, v0);
                vert(2, u1, v1);
                vert(3, u0, v1);
            }
            penX += gl.xadvance * k;
        }
    }
}

void BitmapTextObject::drawSelf(RenderContext& ctx, const Affine& m, double drawAlpha) {
    if (!font_ || !font_->page) return;
    const BlendMode blend = additive ? BlendMode::Additive : BlendMode::Normal;
    auto& v = ctx.scratch();
    if (outlineColor.a > 0 && outlineWidth > 0 && !fullBrightness) {
        // The ring: the glyphs' silhouette in the outline colour, pushed out in eight directions
        // under the text, so that it reads on whatever lies behind it.
        v.clear();
        const Color oc{outlineColor.r, outlineColor.g, outlineColor.b,
                       outlineColor.a * tint.a * drawAlpha};
        // 0.7071 is about 1/√2, which puts the diagonal copies at the same distance as the
        // straight ones: a width of 2 gives 1.414 on each axis.
        const double d = outlineWidth, e = outlineWidth * 0.7071;
        const double offsets[8][2] = {{d, 0}, {-d, 0}, {0, d},  {0, -d},
                                      {e, e}, {-e, e}, {e, -e}, {-e, -e}};
        for (const auto& o : offsets) appendGlyphs(v, m, o[0], o[1], oc);
        if (!v.empty())
            ctx.backend().drawTriangles(font_->page.get(), v.data(), static_cast<int>(v.size()),
                                        blend, true);
    }
    Color c{tint.r, tint.g, tint.b, tint.a * drawAlpha};
    // Only the colour is overridden; alpha is kept, so fading still works.
    if (fullBrightness) c = {1, 1, 1, c.a};
    // The buffer may still hold the ring's vertices, which have already been drawn and would
    // otherwise be drawn again with the text.
    v.clear();
    appendGlyphs(v, m, 0, 0, c);
    // One draw call for the whole text.
    if (!v.empty())
        ctx.backend().drawTriangles(font_->page.get(), v.data(), static_cast<int>(v.size()), blend,
                                    fullBrightness);
}

}  // namespace grimtrail
