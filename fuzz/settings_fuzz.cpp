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

// The same table with every analytics key that was not taken replaced by one fixed text: the
// lines written about it must not change, or they said something of its value.
nlohmann::json withKeysMasked(nlohmann::json file, const grimtrail::Settings& taken) {
    auto it = file.find("analyticsKeys");
    if (it == file.end() || !it->is_object()) return file;
    for (auto& [store, keys] : it->items()) {
        if (!keys.is_object()) continue;
        const grimtrail::StoreKeys* used = store == "appStore"     ? &taken.appStoreKeys
                                           : store == "googlePlay" ? &taken.googlePlayKeys
                                           : store == "amazon"     ? &taken.amazonKeys
                                                                   : nullptr;
        for (const char* k : {"gameKey", "secretKey"}) {
            auto key = keys.find(k);
            if (key == keys.end() || !key->is_string()) continue;
            const std::string& value = key->get_ref<const std::string&>();
            const std::string* kept =
                used ? (std::string_view(k) == "gameKey" ? &used->gameKey : &used->secretKey)
                     : nullptr;
            if (!kept || *kept != value) *key = "not a key";
        }
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const grimtrail::Settings s = grimtrail::parseSettings(text, problems);
    for (const std::string* link : {&s.tovaloUrl, &s.fbUrl, &s.twitterUrl, &s.fbAppUrl,
                                    &s.rateAppUrl, &s.rateAppUrlAndroid, &s.rateAppUrlAmazon}) {
        if (!grimtrail::isOpenableLink(*link)) std::abort();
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
    if (file && file->is_object()) {
        std::vector<std::string> seen, masked;
        const auto asRead = grimtrail::TableStore::serialize(*file);
        const grimtrail::Settings read = grimtrail::parseSettings(asRead, seen);
        grimtrail::parseSettings(grimtrail::TableStore::serialize(withKeysMasked(*file, read)),
                                 masked);
        if (seen != masked) std::abort();
    }
    return 0;
}
