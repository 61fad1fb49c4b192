#include "persistence/saved-game-codec.h"

#include <limits>
#include <string>
#include <type_traits>

#include "persistence/table-checks.h"

namespace grimtrail {

using nlohmann::json;

namespace {

template <typename R>
void decodeRecord(json table, R& record);
template <typename R>
json encodeRecord(const R& record);

// "item<kind>Qty", the kind written as the decimal text a whole number gives; nothing for any
// other key.
std::optional<int> itemKind(const std::string& key) {
    if (key.size() < 8 || key.size() > 13 || !key.starts_with("item") || !key.ends_with("Qty"))
        return std::nullopt;
    const std::string digits = key.substr(4, key.size() - 7);
    if (digits.empty() || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(digits);
}

// A whole number as an int64_t, or nothing.
std::optional<int64_t> wholeOf(const json& v) {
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
        if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, bool>) {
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

ExtraFields rest(const json& table) {
    ExtraFields extra;
    for (const auto& [k, v] : table.items()) extra.fields.emplace(k, v.dump());
    return extra;
}

json withExtra(const ExtraFields& extra) {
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

}  // namespace

SavedGame decodeSavedGame(json table, FieldReport& report) {
    SavedGame game;
    if (!table.is_object()) return game;
    checkSavedGameTable(table, report);
    decodeRecord(std::move(table), game);
    return game;
}

json encodeSavedGame(const SavedGame& game) {
    return encodeRecord(game);
}

std::optional<BoardBlock> decodeBoardBlock(json block) {
    if (!block.is_object()) return std::nullopt;
    BoardBlock board;
    decodeRecord(std::move(block), board);
    return board;
}

json encodeBoardBlock(const BoardBlock& block) {
    return encodeRecord(block);
}
json encodeLevelBlock(const LevelBlock& block) {
    return encodeRecord(block);
}
json encodePointBlock(const PointBlock& block) {
    return encodeRecord(block);
}

}  // namespace grimtrail
