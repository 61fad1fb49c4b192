// The fields of a saved table that this release does not know: a later release's, or a hand
// edit's. They are kept as their JSON text and written back as they came, so that a save never
// drops what another version of the game put there.
#pragma once
#include <map>
#include <string>

namespace grimtrail {

struct ExtraFields {
    // field name -> the field's value as JSON text
    std::map<std::string, std::string> fields;
    bool operator==(const ExtraFields&) const = default;
};

}  // namespace grimtrail
