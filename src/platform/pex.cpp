/*
 * Turns particle description text into a flat table of numbers plus one texture file name.
 * loadPexFile() reads the file and logs failures; parsePex() does the work in between, mapping
 * each child element's name to its key, choosing its shape and storing one number per attribute. A
 * failed parse hands back a reason and no table, so callers don't meet half-read data. Numeric
 * elements absent from the text are no error: ParticleParams::get() supplies the fallback when the
 * emitter asks for them.
 */
#include "platform/pex.h"

#include <tinyxml2.h>

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/log.h"
#include "platform/table-store.h"

namespace grimtrail {

// These lists end in nullptr, which isIn() needs to stop. Membership also makes an element strict:
// a listed name with an unreadable number fails the whole parse. The uneven spelling of
// particleLifeSpan and particleLifespanVariance is part of the keys, and the emitter looks them up
// exactly so.
const char* const kPexScalarNames[] = {"emitterType",
                                       "maxParticles",
                                       "duration",
                                       "blendFuncSource",
                                       "blendFuncDestination",
                                       "particleLifeSpan",
                                       "particleLifespanVariance",
                                       "startParticleSize",
                                       "startParticleSizeVariance",
                                       "finishParticleSize",
                                       "finishParticleSizeVariance",
                                       "angle",
                                       "angleVariance",
                                       "rotationStart",
                                       "rotationStartVariance",
                                       "rotationEnd",
                                       "rotationEndVariance",
                                       "speed",
                                       "speedVariance",
                                       "radialAcceleration",
                                       "radialAccelVariance",
                                       "tangentialAcceleration",
                                       "tangentialAccelVariance",
                                       "maxRadius",
                                       "maxRadiusVariance",
                                       "minRadius",
                                       "minRadiusVariance",
                                       "rotatePerSecond",
                                       "rotatePerSecondVariance",
                                       nullptr};
const char* const kPexVectorNames[] = {"sourcePosition", "sourcePositionVariance", "gravity",
                                       nullptr};
const char* const kPexColorNames[] = {"startColor", "startColorVariance", "finishColor",
                                      "finishColorVariance", nullptr};

namespace {

constexpr size_t kMaxDescriptionBytes = 1 << 20;  // a real description is a few kilobytes

bool isIn(const char* const* names, std::string_view name) {
    for (; *names; ++names) {
        if (name == *names) return true;
    }
    return false;
}

bool isKnown(const std::string& key) {
    return isIn(kPexScalarNames, key) || isIn(kPexVectorNames, key) || isIn(kPexColorNames, key);
}

bool readNumber(const char* text, double& out) {
    std::string_view s(text);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    // std::from_chars takes neither leading blanks nor a plus sign, so both are removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Three kinds of text are refused: no number or one out of range, such as 1e999; a number with
    // a remainder, as in 1.5px; and inf or nan, which from_chars accepts. out keeps its old value
    // in each case.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Built apart from parsePex: GCC 12 warns falsely (-Wrestrict) about this concatenation when it
// is inlined there.
[[gnu::noinline]] std::string needsNumber(const char* element, const char* attribute) {
    std::string m;
    m.reserve(64);
    m += '<';
    m += element;
    m += "> needs a number in \"";
    m += attribute;
    m += '"';
    return m;
}

}  // namespace

double ParticleParams::get(const std::string& key, double fallback) const {
    // A stored 0 is returned as 0, not as the fallback: a duration of 0 differs from a missing
    // one, which the emitter reads as -1.
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

// The match is exact in case. If a file holds both spellings of a property, they share one key and
// the later element wins.
std::string canonicalPexName(std::string_view n) {
    if (n == "particleLifespan") return "particleLifeSpan";
    if (n == "particleLifeSpanVariance") return "particleLifespanVariance";
    if (n == "FinishParticleSizeVariance") return "finishParticleSizeVariance";
    if (n == "radialAccelerationVariance") return "radialAccelVariance";
    if (n == "tangentialAccelerationVariance") return "tangentialAccelVariance";
    return std::string(n);
}

// Only the whole names . and .. are refused for their dots; a..b.png passes. A NUL inside the view
// is refused too, as C file functions would end the name there.
bool isPlainTextureFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    }
    return true;
}

std::optional<ParticleParams> parsePex(std::string_view text, std::string& error) {
    if (text.size() > kMaxDescriptionBytes) {
        error = "larger than a particle description can be";
        return std::nullopt;
    }
    tinyxml2::XMLDocument doc;
    // The length is passed along because a string_view need not end in a NUL. Empty text fails
    // here as well.
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not XML (") + doc.ErrorName() + ")";
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::string_view(root->Name()) != "particleEmitterConfig") {
        error = "the root element is not <particleEmitterConfig>";
        return std::nullopt;
    }
    ParticleParams params;
    bool hasTexture = false;
    for (const auto* el = root->FirstChildElement(); el; el = el->NextSiblingElement()) {
        const std::string key = canonicalPexName(el->Name());
        if (key == "texture") {
            const char* name = el->Attribute("name");
            if (!name) {
                error = "the texture element has no name";
                return std::nullopt;
            }
            if (!isPlainTextureFileName(name)) {
                error = std::string("texture name \"") + name +
                        "\" is not a plain file name in the particle folder";
                return std::nullopt;
            }
            params.textureFileName = name;
            hasTexture = true;
            continue;
        }
        const bool known = isKnown(key);
        // One element of each shape: a scalar, a vector or a colour.
        struct Part {
            const char* attribute;
            const char* suffix;
        };
        static constexpr Part kScalar[] = {{"value", ""}};
        static constexpr Part kVector[] = {{"x", "x"}, {"y", "y"}};
        static constexpr Part kColor[] = {
            {"red", "Red"}, {"green", "Green"}, {"blue", "Blue"}, {"alpha", "Alpha"}};
        const Part* parts = kScalar;
        size_t count = 1;
        // Listed names have a fixed shape; an unlisted one is judged by its attributes. An unknown
        // element wind with x 3 and y 4 is stored as windx and windy, and with neither x nor red
        // it counts as a scalar.
        if (isIn(kPexVectorNames, key) || (!known && el->Attribute("x"))) {
            parts = kVector;
            count = 2;
        } else if (isIn(kPexColorNames, key) || (!known && el->Attribute("red"))) {
            parts = kColor;
            count = 4;
        }
        for (size_t i = 0; i < count; ++i) {
            const char* raw = el->Attribute(parts[i].attribute);
            double v = 0;
            if (raw && readNumber(raw, v)) {
                // The key joins name and suffix, as in startColorRed. For an unlisted element, a
                // part that doesn't read is skipped while its other parts are kept.
                params.values[key + parts[i].suffix] = v;
            } else if (known) {
                error = needsNumber(el->Name(), parts[i].attribute);
                return std::nullopt;
            }
            // Unknown elements that carry no number are of no use to an emitter.
        }
    }
    // Tested after the loop, since the texture element may stand anywhere among the others.
    if (!hasTexture) {
        error = "no texture element";
        return std::nullopt;
    }
    return params;
}

std::optional<ParticleParams> loadPexFile(const std::string& path, Log& log) {
    // Read only as a regular file, so that a pipe under a description's name cannot stall.
    std::string error;
    // The size limit applies while reading and again in parsePex(), which can also be called with
    // text from elsewhere.
    auto text = readTextFile(path, kMaxDescriptionBytes, &error);
    if (!text) {
        log.line("ERROR: particle description " + path + ": cannot be read" +
                 (error.empty() ? std::string() : " (" + error + ")"));
        return std::nullopt;
    }
    auto params = parsePex(*text, error);
    if (!params) log.line("ERROR: particle description " + path + ": " + error);
    return params;
}

}  // namespace grimtrail
