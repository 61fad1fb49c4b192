// The ".pex" particle description format: XML with one element per emitter property, read into
// a flat parameter table keyed by the format's own names. A vector element becomes two keys
// (`sourcePositionVariancex`, `sourcePositionVariancey`), a colour four (`startColorRed`, ...),
// and the texture element the file name `textureFileName`. The game reads and changes entries
// of the table before it makes an emitter from it.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace grimtrail {

class Log;

struct ParticleParams {
    std::map<std::string, double> values;
    std::string textureFileName;

    // The entry, or `fallback` when the table does not hold it.
    double get(const std::string& key, double fallback = 0) const;
    void set(const std::string& key, double value) { values[key] = value; }
    bool has(const std::string& key) const { return values.count(key) != 0; }
};

// The names every emitter reads, as they are spelled in the table.
extern const char* const kPexScalarNames[];
extern const char* const kPexVectorNames[];
extern const char* const kPexColorNames[];

// The table key for an element name: alternative spellings found in real files map onto one
// key (`particleLifespan` -> `particleLifeSpan`, `FinishParticleSizeVariance` ->
// `finishParticleSizeVariance`, ...); every other name is kept as it is.
std::string canonicalPexName(std::string_view elementName);

// True for a plain file name that stays inside the folder of the description ("fire.png"):
// no folder separators, no "." or "..", no drive letters, nothing empty.
bool isPlainTextureFileName(std::string_view name);

// Reads a description. On failure returns nothing and says why in `error`: text that is not
// XML, a root other than <particleEmitterConfig>, a number that does not read or is not finite,
// a missing texture element, or a texture name that is not a plain file name.
std::optional<ParticleParams> parsePex(std::string_view text, std::string& error);

// Reads a description file; on failure logs "ERROR: particle description <path>: <why>" and
// returns nothing.
std::optional<ParticleParams> loadPexFile(const std::string& path, Log& log);

}  // namespace grimtrail
