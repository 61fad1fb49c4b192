// The settings reader on arbitrary file contents: it must never crash, what it gives must always
// be of the form the game relies on (links the platform may open, identifiers and keys of their
// length), and no line it writes may quote an analytics key from the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/settings.h"
#include "platform/table-store.h"

namespace {

using grimtrail::isOpenableLink;

bool anyLineQuotes(const std::vector<std::string>& lines, const nlohmann::json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() < 8) return false;  // short texts turn up in any line by chance
    for (const auto& l : lines) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const grimtrail::Settings s = grimtrail::parseSettings(text, problems);
    for (const std::string* link : {&s.tovaloUrl, &s.fbUrl, &s.twitterUrl, &s.fbAppUrl,
                                    &s.rateAppUrl, &s.rateAppUrlAndroid, &s.rateAppUrlAmazon}) {
        if (!isOpenableLink(*link)) std::abort();
    }
    if (s.googlePlayIds.size() != grimtrail::googlePlayIdNames().size()) std::abort();
    for (const auto& [name, id] : s.googlePlayIds) {
        if (id.size() != 16) std::abort();
    }
    for (const auto* keys : {&s.appStoreKeys, &s.googlePlayKeys, &s.amazonKeys}) {
        if (keys->gameKey.size() != 32 || keys->secretKey.size() != 40) std::abort();
    }
    // Keys that did not pass are named in a line; their values never are.
    const auto file = grimtrail::TableStore::parse(text);
    if (file && file->is_object() && file->contains("analyticsKeys") &&
        (*file)["analyticsKeys"].is_object()) {
        for (const auto& [store, keys] : (*file)["analyticsKeys"].items()) {
            if (!keys.is_object()) continue;
            for (const char* k : {"gameKey", "secretKey"}) {
                if (keys.contains(k) && anyLineQuotes(problems, keys[k])) std::abort();
            }
        }
    }
    return 0;
}
