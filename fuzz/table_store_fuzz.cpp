// The table store's reader on arbitrary file contents: it must never crash or hang, must give a
// reason for every refusal, and a table it accepts holds no absent record field (a list keeps its
// absent entries, so that positions hold) and is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/table-store.h"

namespace {

bool holdsAbsentField(const nlohmann::json& v) {
    if (v.is_object()) {
        for (const auto& [key, child] : v.items()) {
            if (child.is_null() || holdsAbsentField(child)) return true;
        }
    } else if (v.is_array()) {
        for (const auto& child : v) {
            if (holdsAbsentField(child)) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto table = grimtrail::TableStore::parse(text, &error);
    if (!table) {
        if (error.empty()) std::abort();
        return 0;
    }
    if ((!table->is_object() && !table->is_array()) || holdsAbsentField(*table)) std::abort();
    auto again = grimtrail::TableStore::parse(grimtrail::TableStore::serialize(*table), &error);
    if (!again || *again != *table) std::abort();
    return 0;
}
