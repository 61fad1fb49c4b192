// The earlier release's reader on arbitrary text: it must never crash, hang or run anything,
// must explain every refusal on one line, and whatever it reads must survive the table store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persistence/legacy-reader.h"
#include "platform/table-store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto table = grimtrail::readLegacyTable(text, &error);
    if (!table) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (!table->is_object() && !table->is_array()) std::abort();

    auto back = grimtrail::TableStore::parse(grimtrail::TableStore::serialize(*table), &error);
    if (!back) std::abort();
    // Texts that are not UTF-8 are replaced when written; anything else comes back as it was.
    bool utf8 = true;
    try {
        (void)table->dump();
    } catch (const nlohmann::json::exception&) {
        utf8 = false;
    }
    if (utf8 && *back != *table) std::abort();
    return 0;
}
