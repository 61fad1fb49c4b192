// Checks the generated asset folder against what the game loads: sheet descriptors and their
// images at three resolutions, animation strips, pictures, particle descriptions and fonts.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using grimtrail::testing::slurp;
using nlohmann::json;

// Reads the generated asset folder and compares it with tables of expected names and sizes kept in
// the tests. A base path goes through scaled to reach its @2x and @4x variants, imageSize takes
// pixel sizes from header bytes without decoding the picture, and sheetProblems gathers the faults
// of one sheet descriptor as text. The sheet checker is itself tested first on a small hand-built
// descriptor. The tests share only this folder and write nothing, so they can run in any order
// once the folder has been generated.
const fs::path kAssets = GRIMTRAIL_TEST_ASSETS;

std::string scaled(const std::string& path, int scale) {
    if (scale == 1) return path;
    const auto dot = path.rfind('.');
    return path.substr(0, dot) + "@" + std::to_string(scale) + "x" + path.substr(dot);
}

// The -1 defaults mean that no size could be read. They match no expected size and fail a "greater
// than 0" check, so callers need no separate error test.
struct Size {
    int w = -1, h = -1;
    bool operator==(const Size& o) const { return w == o.w && h == o.h; }
};

// Big-endian read: the bytes 00 00 02 00 give 512. Each char passes through uint8_t first, since a
// signed char of 0x80 or more would spread its sign over the higher bytes. The caller must make
// sure that four bytes exist from `at`.
uint32_t be32(const std::string& d, size_t at) {
    return (uint32_t(uint8_t(d[at])) << 24) | (uint32_t(uint8_t(d[at + 1])) << 16) |
           (uint32_t(uint8_t(d[at + 2])) << 8) | uint32_t(uint8_t(d[at + 3]));
}

// Pixel size from the PNG header chunk, or from the JPEG frame header.
Size imageSize(const fs::path& p) {
    const std::string d = slurp(p);
    // A PNG has an 8-byte signature, a 4-byte chunk length and the type IHDR at offset 12; width
    // follows at 16 and height at 20, hence the minimum of 24 bytes.
    if (d.size() >= 24 && d.compare(1, 3, "PNG") == 0 && d.compare(12, 4, "IHDR") == 0)
        return {int(be32(d, 16)), int(be32(d, 20))};
    // The JPEG walk starts after the two-byte start marker and steps from segment to segment. The
    // bound keeps the farthest read, i + 8, inside the data.
    for (size_t i = 2; i + 9 < d.size();) {
        // Each segment must begin with 0xFF; anything else means this is no JPEG or the walk has
        // lost its place.
        if (uint8_t(d[i]) != 0xFF) return {};
        const uint8_t marker = uint8_t(d[i + 1]);
        const size_t len = (uint8_t(d[i + 2]) << 8) | uint8_t(d[i + 3]);
        // These markers are the baseline, extended and progressive frame headers. After the length
        // comes one precision byte, then height at i + 5 and width at i + 7, so the two are
        // swapped to fill Size.
        if (marker >= 0xC0 && marker <= 0xC2)
            return {(uint8_t(d[i + 7]) << 8) | uint8_t(d[i + 8]),
                    (uint8_t(d[i + 5]) << 8) | uint8_t(d[i + 6])};
        // The stored length includes its own two bytes but not the two marker bytes. A first
        // segment of length 16 moves i from 2 to 20.
        i += 2 + len;
    }
    return {};
}

// Top left corner and size; the checks treat x + w and y + h as the first pixel outside.
struct Rect {
    int x, y, w, h;
};

// at() throws on a missing key, so an incomplete rectangle stops the test instead of being read as
// zeros.
Rect rectOf(const json& r) {
    return {r.at("x").get<int>(), r.at("y").get<int>(), r.at("w").get<int>(), r.at("h").get<int>()};
}

// Every fault of one descriptor: frames outside the sheet, overlapping frames, trimmed
// rectangles that do not fit their source, frame numbers that are not 1..n.
std::vector<std::string> sheetProblems(const json& doc) {
    std::vector<std::string> problems;
    const int sw = doc["meta"]["size"]["w"], sh = doc["meta"]["size"]["h"];
    std::vector<std::pair<std::string, Rect>> rects;
    // A set drops duplicates, so a repeated frame number shows up later as fewer numbers than
    // rectangles.
    std::set<int> numbers;
    // The json object keeps its keys sorted, so problems come out in name order whatever the order
    // in the file. The checker's own test relies on this.
    for (const auto& [name, f] : doc["frames"].items()) {
        const Rect r = rectOf(f["frame"]);
        const Rect src = rectOf(f["spriteSourceSize"]);
        const int fullW = f["sourceSize"]["w"], fullH = f["sourceSize"]["h"];
        // Touching the border is allowed: in a 64-pixel sheet a frame at x 44 with width 20 ends
        // at 64 and fits.
        if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > sw || r.y + r.h > sh)
            problems.push_back(name + " lies outside the sheet");
        // Trimming only cuts borders away, so the packed frame and its place in the source must be
        // equally large, and that place must lie within the full size.
        if (src.w != r.w || src.h != r.h || src.x < 0 || src.y < 0 || src.x + src.w > fullW ||
            src.y + src.h > fullH)
            problems.push_back(name + " has a trim rectangle that does not fit");
        if (!f["trimmed"].get<bool>() && (src.w != fullW || src.h != fullH))
            problems.push_back(name + " is cut but not marked trimmed");
        numbers.insert(f["index"].get<int>());
        rects.emplace_back(name, r);
    }
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            // Frames that share an edge do not overlap: with a spanning 0 to 20 and b starting at
            // 20, the test 20 < 20 is false. Overlap needs both axes to intersect.
            const Rect &a = rects[i].second, &b = rects[j].second;
            if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                problems.push_back(rects[i].first + " overlaps " + rects[j].first);
        }
    // As many distinct numbers as frames, the lowest 1 and the highest n, leave only 1 to n. The
    // numbers 1, 2, 3, 5 for four frames fail because 5 is not 4. An empty sheet passes, and the
    // empty check keeps begin() from being dereferenced.
    if (numbers.size() != rects.size() ||
        (!numbers.empty() && (*numbers.begin() != 1 || *numbers.rbegin() != int(rects.size()))))
        problems.push_back("frame numbers are not 1 to n");
    return problems;
}

// An untrimmed entry that fills its source, so the faults in the checker's test come only from
// position and number.
json frame(int x, int y, int w, int h, int index) {
    return {{"index", index},
            {"frame", {{"x", x}, {"y", y}, {"w", w}, {"h", h}}},
            {"rotated", false},
            {"trimmed", false},
            {"spriteSourceSize", {{"x", 0}, {"y", 0}, {"w", w}, {"h", h}}},
            {"sourceSize", {{"w", w}, {"h", h}}}};
}

TEST(assetsSheetChecker, FindsOverlapsFramesOutsideAndBadNumbers) {
    json doc = {{"meta", {{"size", {{"w", 64}, {"h", 64}}}}}, {"frames", json::object()}};
    doc["frames"]["a"] = frame(0, 0, 20, 20, 1);
    doc["frames"]["b"] = frame(30, 0, 20, 20, 2);
    EXPECT_TRUE(sheetProblems(doc).empty());
    // Frame a covers pixels 0 to 19, so c at 19, 19 shares exactly one pixel with it, the smallest
    // possible overlap.
    doc["frames"]["c"] = frame(19, 19, 4, 4, 3);
    // d ends at x 70 on a 64-pixel sheet and skips number 4: one frame with two faults.
    doc["frames"]["d"] = frame(50, 50, 20, 4, 5);
    const auto problems = sheetProblems(doc);
    // The positions are fixed because sheetProblems checks single frames first, then pairs, then
    // the numbering.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "d lies outside the sheet");
    EXPECT_EQ(problems[1], "a overlaps c");
    EXPECT_EQ(problems[2], "frame numbers are not 1 to n");
}

// `size` is the edge of the square sheet at scale 1. `frames` counts every frame of the sheet and
// may exceed `names`: the dialog sheet has 39 frames, 35 of them named here. Adding a frame means
// updating the count too.
struct SheetCase {
    std::string image;
    int size;
    size_t frames;
    std::vector<std::string> names;
};

std::vector<std::string> withPressed(std::vector<std::string> names) {
    // The count is taken before the loop because push_back makes the list longer; testing
    // names.size() would never end.
    const size_t n = names.size();
    for (size_t i = 0; i < n; ++i) names.push_back(names[i] + "-pressed");
    return names;
}

std::vector<SheetCase> sheetCases() {
    std::vector<std::string> game;
    // Five colours with six prefixes give 30 names; the empty prefix is the plain piece.
    const char* colours[] = {"purple", "blue", "green", "red", "yellow"};
    for (const char* c : colours)
        for (const std::string pre :
             {"", "bone-", "time-attack-", "arcade-", "blend-", "arcade-blend-"})
            game.push_back(pre + c);
    for (const char* s : {"bomb", "seeker", "cross-destroyer", "freeze-time"}) {
        game.push_back(s);
        game.push_back(std::string("arcade-") + s);
    }
    // These names are compared letter for letter with the descriptor's keys, so their spelling has
    // to match it exactly.
    for (const char* s : {"forever-block",
                          "block",
                          "ice-cover",
                          "arcade-bar",
                          "arrow",
                          "wall",
                          "pumpkin",
                          "spider",
                          "witch",
                          "clock",
                          "clockwise",
                          "check-finish",
                          "progress-bar",
                          "progress-bar-point",
                          "pause-button",
                          "pause-button-pressed",
                          "zues-thunder",
                          "zues-thunder-1",
                          "arcade-blue-1",
                          "arcade-blue-2",
                          "arcade-purple-1",
                          "arcade-purple-2",
                          "arcade-red-1",
                          "arcade-red-2",
                          "arcade-yellow-1",
                          "multi-color",
                          "clockwise-nam",
                          "freeze-time-effect",
                          "lightning",
                          "score-bar",
                          "score-progress-bar"})
        game.push_back(s);
    // The ten bottles complete the game sheet: 30 coloured pieces, 8 specials, 31 single names and
    // these make 79.
    for (int i = 1; i <= 10; ++i) game.push_back("bottle-" + std::to_string(i));

    std::vector<std::string> dialog = withPressed(
        {"close-button", "continue-button", "new-game-button", "retry-button", "menu-button",
         "help-button", "information-button", "zombie-strike-button", "bone-collector-button",
         "score-panic-button", "time-attack-button", "yes-button", "no-button"});
    for (const char* s : {"dialog-board", "dialog-board-1", "checked", "unchecked", "rate-app",
                          "like-tovalo", "like-grimtrail", "follow-tovalo", "share-facebook"})
        dialog.push_back(s);

    std::vector<std::string> menu = withPressed(
        {"options-button", "about-button", "leader-board-button", "achievement-button"});
    // The play button is added outside withPressed, so no pressed frame is expected for it; the
    // menu sheet totals 8 + 2 = 10.
    menu.push_back("play-button");
    menu.push_back("gravestone-bar");
    return {{"images/game/game-assets.png", 512, 79, game},
            {"images/dialog/dialog-assets.png", 576, 39, dialog},
            {"images/menu/menu-assets.png", 256, 10, menu}};
}

// With exceptions turned off, bad or missing input gives a discarded value, which callers must
// test before indexing. The expectation does not stop the test; it only adds the path to the
// report.
json loadJson(const fs::path& p) {
    std::ifstream in(p);
    EXPECT_TRUE(in.good()) << p;
    return json::parse(in, nullptr, false);
}

TEST(assetsSheets, DescriptorsNameEveryFrameAndLieOnTheirImages) {
    for (const SheetCase& c : sheetCases()) {
        SCOPED_TRACE(c.image);
        // Drops the four characters of ".png", so each image in the table needs a three-letter
        // extension.
        const std::string descriptor = c.image.substr(0, c.image.size() - 4) + ".json";
        const json base = loadJson(kAssets / descriptor);
        // Fatal, because nothing below can index a discarded value; the remaining sheets are then
        // not checked in this run.
        ASSERT_FALSE(base.is_discarded());
        EXPECT_EQ(base["frames"].size(), c.frames);
        for (const auto& name : c.names) EXPECT_TRUE(base["frames"].contains(name)) << name;
        EXPECT_EQ(base["meta"]["frameOrder"].size(), c.frames);
        for (int scale : {1, 2, 4}) {
            SCOPED_TRACE(scale);
            // The base descriptor is reused for scale 1, where the comparisons with itself hold
            // trivially and the size, image and layout checks do the work.
            const json doc = scale == 1 ? base : loadJson(kAssets / scaled(descriptor, scale));
            ASSERT_FALSE(doc.is_discarded());
            EXPECT_EQ(sheetProblems(doc), std::vector<std::string>{});
            EXPECT_EQ(doc["meta"]["size"]["w"], c.size * scale);
            EXPECT_EQ(doc["meta"]["image"], fs::path(scaled(c.image, scale)).filename().string());
            EXPECT_EQ(imageSize(kAssets / scaled(c.image, scale)),
                      (Size{c.size * scale, c.size * scale}));
            EXPECT_EQ(doc["meta"]["frameOrder"], base["meta"]["frameOrder"]);
            ASSERT_EQ(doc["frames"].size(), base["frames"].size());
            for (const auto& [name, f] : base["frames"].items()) {
                // Checked before the lookup because doc is const, and operator[] on a const json
                // object requires the key to exist.
                ASSERT_TRUE(doc["frames"].contains(name)) << name;
                const json& g = doc["frames"][name];
                EXPECT_EQ(g["index"], f["index"]) << name;
                // The larger sheets must be the base layout multiplied, not packed anew: a frame
                // at x 10 has to be at x 40 in the @4x sheet.
                for (const char* key : {"frame", "spriteSourceSize"})
                    for (const char* k : {"x", "y", "w", "h"})
                        EXPECT_EQ(g[key][k].get<int>(), f[key][k].get<int>() * scale)
                            << name << " " << key << "." << k;
                EXPECT_EQ(g["sourceSize"]["w"].get<int>(), f["sourceSize"]["w"].get<int>() * scale);
            }
        }
    }
}

TEST(assetsSheets, FramesWithTransparentBordersAreTrimmed) {
    // The spider web and the arrow do not fill their frames; the pieces keep their full size.
    const json game = loadJson(kAssets / "images/game/game-assets.json");
    // sheetProblems also accepts a sheet in which nothing is trimmed, so this test establishes
    // that trimming really took place.
    EXPECT_TRUE(game["frames"]["spider"]["trimmed"].get<bool>());
    EXPECT_LT(game["frames"]["arrow"]["frame"]["w"].get<int>(), 36);
    EXPECT_EQ(game["frames"]["purple"]["sourceSize"], (json{{"w", 40}, {"h", 40}}));
}

// Width and height at scale 1; the test multiplies them for the other two.
struct PictureCase {
    std::string path;
    int w, h;
};

TEST(assetsPictures, EveryPictureExistsAtThreeResolutions) {
    std::vector<PictureCase> cases = {
        {"images/effects/piece-collect-animation.png", 128, 64},
        {"images/effects/destroy-lock.png", 256, 128},
        {"images/effects/piece-mark-effect.png", 256, 256},
        {"images/effects/freeze-effect.png", 256, 192},
        {"images/effects/freeze-effect-end.png", 256, 128},
        {"images/effects/select-piece-effect.png", 256, 256},
        {"images/menu/menu-bg.png", 384, 512},
        {"images/splash/game-splash.jpg", 360, 640},
        {"images/tutorial/arrow-1.png", 151, 200},
        {"images/tutorial/arrow-2.png", 100, 118},
        {"images/tutorial/hand-1.png", 55, 64},
        {"images/effects/particles/projectile-burst.png", 32, 32},
    };
    for (int n = 1; n <= 8; ++n)
        cases.push_back(
            {"images/game/gameplay-background-" + std::to_string(n) + ".png", 384, 256});
    for (int n = 1; n <= 4; ++n)
        cases.push_back({"images/game/background-" + std::to_string(n) + ".png", 400, 712});
    // 24 pictures at three scales make 72 files. A missing or unreadable one does not end the
    // loop, so one run reports them all.
    for (const auto& c : cases)
        for (int scale : {1, 2, 4})
            EXPECT_EQ(imageSize(kAssets / scaled(c.path, scale)), (Size{c.w * scale, c.h * scale}))
                << scaled(c.path, scale);
}

TEST(assetsParticles, EveryDescriptionParsesAndNamesAnExistingTexture) {
    // The texture is listed beside the effect because the names can differ: pumpkin-fire-burst
    // draws with pumpkin-fire.png.
    const std::map<std::string, std::string> effects = {
        {"piece-destroy", "piece-destroy.png"},
        {"bomb-explode", "bomb-explode.png"},
        {"projectile", "projectile.png"},
        {"projectile-burst", "projectile-burst.png"},
        {"frozen-piece-destroy-1", "frozen-piece-destroy-1.png"},
        {"frozen-piece-destroy-2", "frozen-piece-destroy-2.png"},
        {"pumpkin-fire", "pumpkin-fire.png"},
        {"pumpkin-fire-burst", "pumpkin-fire.png"},
        {"menu-ghost", "menu-ghost.png"},
        {"fireball", "fireball.png"},
        {"fireball-impact", "fireball-impact.png"},
        {"rain", "rain.png"},
    };
    const fs::path dir = kAssets / "images/effects/particles";
    for (const auto& [name, texture] : effects) {
        SCOPED_TRACE(name);
        tinyxml2::XMLDocument doc;
        // The checks on the file and its elements are fatal because the lines after them
        // dereference the result.
        ASSERT_EQ(doc.LoadFile((dir / (name + ".pex")).string().c_str()), tinyxml2::XML_SUCCESS);
        const auto* root = doc.RootElement();
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->Name(), "particleEmitterConfig");
        const auto* tex = root->FirstChildElement("texture");
        ASSERT_NE(tex, nullptr);
        ASSERT_NE(tex->Attribute("name"), nullptr);
        // The texture side is a std::string, so this compares text and not pointers.
        EXPECT_EQ(tex->Attribute("name"), texture);
        EXPECT_GT(imageSize(dir / texture).w, 0);
        for (const char* key : {"maxParticles", "particleLifeSpan", "duration", "emitterType",
                                "startParticleSize", "blendFuncSource", "blendFuncDestination"}) {
            const auto* e = root->FirstChildElement(key);
            ASSERT_NE(e, nullptr) << key;
            EXPECT_NE(e->Attribute("value"), nullptr) << key;
        }
        // The loop above has shown that these elements exist. A value that is not a number reads
        // as 0 and fails here as well.
        EXPECT_GT(root->FirstChildElement("maxParticles")->DoubleAttribute("value"), 0);
        EXPECT_GT(root->FirstChildElement("particleLifeSpan")->DoubleAttribute("value"), 0);
        const auto* colour = root->FirstChildElement("startColor");
        ASSERT_NE(colour, nullptr);
        for (const char* c : {"red", "green", "blue", "alpha"}) {
            // The default of -1 makes a missing channel fail the lower bound; a default of 0 would
            // let it pass as black or transparent.
            const double v = colour->DoubleAttribute(c, -1);
            EXPECT_GE(v, 0) << c;
            EXPECT_LE(v, 1) << c;
        }
    }
}

// key=value pairs of one BMFont line; quoted values lose their quotes.
std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> out;
    std::istringstream in(line);
    std::string word;
    in >> word;
    // Reading the tag stops at the blank after it, so `rest` starts with that blank and holds only
    // the pairs.
    std::string rest;
    std::getline(in, rest);
    size_t i = 0;
    // Each round consumes one pair. For " id=32 x=5", i skips to 1, the equals sign is at 3, the
    // value ends at 6, and the next round starts there.
    while (i < rest.size()) {
        while (i < rest.size() && rest[i] == ' ') ++i;
        const size_t eq = rest.find('=', i);
        if (eq == std::string::npos) break;
        const std::string key = rest.substr(i, eq - i);
        size_t end;
        std::string value;
        // A quoted value can contain blanks, so it runs to the next quote, which must be on the
        // same line; `end` then steps over that quote.
        if (eq + 1 < rest.size() && rest[eq + 1] == '"') {
            end = rest.find('"', eq + 2);
            value = rest.substr(eq + 2, end - eq - 2);
            ++end;
        } else {
            end = rest.find(' ', eq);
            // The last pair has no blank after it and ends with the line.
            if (end == std::string::npos) end = rest.size();
            value = rest.substr(eq + 1, end - eq - 1);
        }
        out[key] = value;
        i = end;
    }
    return out;
}

TEST(assetsFonts, BitmapFontHasEveryPrintableAsciiCharacterOnItsPage) {
    for (int scale : {1, 2, 4}) {
        SCOPED_TRACE(scale);
        std::istringstream in(slurp(kAssets / scaled("fonts/Impact-Large.fnt", scale)));
        std::string line;
        std::set<std::string> sections;
        std::set<int> ids;
        int pageW = 0, pageH = 0;
        std::string pageFile;
        std::vector<std::map<std::string, std::string>> chars;
        while (std::getline(in, line)) {
            // Taking everything before the first blank keeps "chars", the count line, apart from
            // "char", one glyph.
            const std::string tag = line.substr(0, line.find(' '));
            sections.insert(tag);
            // Not const, since operator[] on a map may insert. A missing field then reads as an
            // empty string, on which stoi throws and fails the test.
            auto f = fields(line);
            if (tag == "common") {
                pageW = std::stoi(f["scaleW"]);
                pageH = std::stoi(f["scaleH"]);
                EXPECT_GT(std::stoi(f["lineHeight"]), 0);
            } else if (tag == "page") {
                pageFile = f["file"];
            } else if (tag == "char") {
                ids.insert(std::stoi(f["id"]));
                chars.push_back(f);
            }
        }
        // The match is exact: an extra section such as kernings, or an empty line, fails as much
        // as a missing one.
        EXPECT_EQ(sections, (std::set<std::string>{"info", "common", "page", "chars", "char"}));
        // 32 is the space and 126 the tilde, 95 characters in all.
        for (int c = 32; c < 127; ++c) EXPECT_TRUE(ids.count(c)) << "char " << c;
        ASSERT_FALSE(pageFile.empty());
        // The page name comes from the descriptor itself, so a scaled font pointing at the wrong
        // page is caught by its size.
        EXPECT_EQ(imageSize(kAssets / "fonts" / pageFile), (Size{pageW, pageH}));
        for (auto& f : chars) {
            const int x = std::stoi(f["x"]), y = std::stoi(f["y"]);
            EXPECT_LE(x + std::stoi(f["width"]), pageW) << f["id"];
            EXPECT_LE(y + std::stoi(f["height"]), pageH) << f["id"];
            // Holds for the space too: its glyph may be empty, but it must still move the pen.
            EXPECT_GT(std::stoi(f["xadvance"]), 0) << f["id"];
        }
    }
}

TEST(assetsFonts, TrueTypeFilesAreCopiedUnderTheNamesTheGameAsks) {
    for (const char* file : {"Ghostwriter.ttf", "arial-rounded.ttf"}) {
        const std::string d = slurp(kAssets / file);
        // be32 reads four bytes without checking, so the length has to be established first.
        ASSERT_GE(d.size(), 4u) << file;
        EXPECT_EQ(be32(d, 0), 0x00010000u) << file << " is not a TrueType font";
    }
}

}  // namespace
