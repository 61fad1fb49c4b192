// The one way a typed table becomes JSON and back, for the codecs of persistence/ alone. Each
// record names its fields once, in a static `fields(self, v)` beside its declaration; decoding
// walks that list taking each field in the form the game uses out of the table, and keeps what
// is left (fields not known, or not of their type) as the record's `extra`; encoding walks the
// same list over those extra fields, so a table decoded and encoded again is the same text.
// Neither checks anything: the checks of table-checks.h run on the table first.
#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "persistence/extra-fields.h"

namespace grimtrail::record_codec {

using nlohmann::json;

template <typename T>
struct IsMap : std::false_type {};
template <typename V>
struct IsMap<std::map<std::string, V>> : std::true_type {};

template <typename R>
void decodeRecord(json table, R& record);
template <typename R>
json encodeRecord(const R& record);

// "item<kind>Qty", the kind written as the decimal text a whole number gives; nothing for any
// other key.
inline std::optional<int> itemKind(const std::string& key) {
    if (key.size() < 8 || key.size() > 13 || !key.starts_with("item") || !key.ends_with("Qty"))
        return std::nullopt;
    const std::string digits = key.substr(4, key.size() - 7);
    if (digits.empty() || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(digits);
}

// A whole number as an int64_t, or nothing.
inline std::optional<int64_t> wholeOf(const json& v) {
    if (v.is_number_unsigned())
        return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::optional<int64_t>(static_cast<int64_t>(v.get<uint64_t>()))
                   : std::nullopt;
    if (v.is_number_integer()) return v.get<int64_t>();
    return std::nullopt;
}

// Takes each field in the form the game uses out of `table` into its member; what is left is
// kept as the record's unknown fields.
struct Decoder {
    json& table;

    void operator()(const char* key, std::optional<int64_t>& out) {
        auto it = table.find(key);
        if (it == table.end()) return;
        out = wholeOf(*it);
        if (out) table.erase(it);
    }
    void operator()(const char* key, std::optional<bool>& out) {
        auto it = table.find(key);
        if (it == table.end() || !it->is_boolean()) return;
        out = it->get<bool>();
        table.erase(it);
    }
    void operator()(const char* key, std::optional<double>& out) {
        auto it = table.find(key);
        if (it == table.end() || !it->is_number()) return;
        out = it->get<double>();
        table.erase(it);
    }
    // A map is taken whole or not at all: every value of the type, or the field stays as it is.
    template <typename V>
    void operator()(const char* key, std::optional<std::map<std::string, V>>& out) {
        auto it = table.find(key);
        if (it == table.end() || !it->is_object()) return;
        std::map<std::string, V> map;
        for (const auto& [k, v] : it->items()) {
            if constexpr (std::is_same_v<V, bool>) {
                if (!v.is_boolean()) return;
                map.emplace(k, v.template get<bool>());
            } else {
                const auto whole = wholeOf(v);
                if (!whole) return;
                map.emplace(k, *whole);
            }
        }
        out = std::move(map);
        table.erase(it);
    }
    template <typename R>
    void operator()(const char* key, std::optional<R>& out) {
        auto it = table.find(key);
        if (it == table.end() || !it->is_object()) return;
        R record;
        decodeRecord(std::move(*it), record);
        out = std::move(record);
        table.erase(it);
    }
    template <typename R, size_t N>
    void operator()(std::array<std::optional<R>, N>& items) {
        for (size_t i = 0; i < N; ++i) (*this)(std::to_string(i).c_str(), items[i]);
    }
    void operator()(std::map<int, int64_t>& quantities) {
        for (auto it = table.begin(); it != table.end();) {
            const auto kind = itemKind(it.key());
            const auto qty = kind ? wholeOf(*it) : std::nullopt;
            if (qty) {
                quantities[*kind] = *qty;
                it = table.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// Puts each member that holds a value under its key, over the unknown fields.
struct Encoder {
    json& out;

    template <typename T>
    void operator()(const char* key, const std::optional<T>& value) {
        if (!value) return;
        if constexpr (std::is_arithmetic_v<T> || IsMap<T>::value) {
            out[key] = *value;
        } else {
            out[key] = encodeRecord(*value);
        }
    }
    template <typename R, size_t N>
    void operator()(const std::array<std::optional<R>, N>& items) {
        for (size_t i = 0; i < N; ++i) (*this)(std::to_string(i).c_str(), items[i]);
    }
    void operator()(const std::map<int, int64_t>& quantities) {
        for (const auto& [kind, qty] : quantities) out["item" + std::to_string(kind) + "Qty"] = qty;
    }
};

inline ExtraFields rest(const json& table) {
    ExtraFields extra;
    for (const auto& [k, v] : table.items()) extra.fields.emplace(k, v.dump());
    return extra;
}

inline json withExtra(const ExtraFields& extra) {
    json out = json::object();
    for (const auto& [k, text] : extra.fields) {
        json v = json::parse(text, nullptr, false);
        if (!v.is_discarded()) out[k] = std::move(v);
    }
    return out;
}

template <typename R>
void decodeRecord(json table, R& record) {
    Decoder decoder{table};
    R::fields(record, decoder);
    record.extra = rest(table);
}

template <typename R>
json encodeRecord(const R& record) {
    json out = withExtra(record.extra);
    Encoder encoder{out};
    R::fields(record, encoder);
    return out;
}

}  // namespace grimtrail::record_codec
