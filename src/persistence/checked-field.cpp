/*
 * Turns JSON of unknown content into values of known type and range, and logs what had to be
 * replaced. The read functions look a field up through fieldOf, test it, and on a bad value call
 * FieldReport::reject before giving the fallback, a converted value or nothing; whole numbers pass
 * through wholeValue, which decides between clamping and refusing. The check functions use the
 * same tests to correct a table in place, and the map versions apply them to each entry under a
 * nested report. Nested reports share one state with their parent, so a file copy is asked for at
 * most once per load.
 */
#include "persistence/checked-field.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/log.h"
#include "platform/table-store.h"

namespace grimtrail {

using nlohmann::json;

FieldReport::FieldReport(Log& log, std::string table, TableStore* store)
    : shared_(std::make_shared<Shared>(Shared{log, std::move(table), store})) {}

FieldReport::FieldReport(std::shared_ptr<Shared> shared, std::string prefix)
    : shared_(std::move(shared)), prefix_(std::move(prefix)) {}

// Prefixes add up: nested("playedMode") on a top report gives "playedMode.", so a bad entry "3" is
// logged as playedMode.3. Through the shared state a rejection here also shows in the parent's
// rejectedAny.
FieldReport FieldReport::nested(std::string_view prefix) {
    return FieldReport(shared_, prefix_ + std::string(prefix) + ".");
}

void FieldReport::reject(std::string_view field, std::string_view found, std::string_view used) {
    Shared& s = *shared_;
    s.rejected = true;
    std::string line = "WARNING: " + s.table + ": " + prefix_ + std::string(field) + " holds " +
                       std::string(found) + "; " + std::string(used) + " is used";
    if (s.store && !s.kept) {
        // Once per load: the file is kept as it was read, before any save replaces it.
        s.kept = true;
        // `kept` is already set, so a copy that could not be made is not tried again for the next
        // bad field.
        if (auto copy = s.store->keepOriginal(s.table)) line += "; the file is kept as " + *copy;
    }
    s.log.line(line);
}

std::string describeValue(const json& value) {
    // Invalid UTF-8 is replaced, since the default handler of dump throws, and a damaged text must
    // not stop the load that is reporting it.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    switch (value.type()) {
        case json::value_t::string:
            return "the text " + text;
        case json::value_t::boolean:
            return text;
        case json::value_t::object:
            return "a table";
        case json::value_t::array:
            return "a list";
        case json::value_t::null:
            return "nothing";
        default:
            return "the number " + text;
    }
}

namespace {

// A JSON null counts as absent: the readers then give their fallback without a line, and the check
// functions leave the null where it is.
const json* fieldOf(const json& table, std::string_view field) {
    if (!table.is_object()) return nullptr;
    const auto it = table.find(field);
    return it == table.end() || it->is_null() ? nullptr : &*it;
}

std::string rangeText(int64_t lo, int64_t hi) {
    return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

// The whole number a value holds, held within [lo, hi] when `beyond` clamps; nothing when it
// holds none. `why` says what was wrong, empty when the value was used as it is.
std::optional<int64_t> wholeValue(const json& v, int64_t lo, int64_t hi, OutOfRange beyond,
                                  std::string& why) {
    why.clear();
    // -1: below, 1: above, 0: within.
    int side = 0;
    int64_t value = 0;
    // Tested first because is_number_integer is also true for unsigned numbers, and reading one
    // above 9223372036854775807 as int64_t would wrap it to a negative.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            side = 1;
        } else {
            value = static_cast<int64_t>(u);
        }
    } else if (v.is_number_integer()) {
        value = v.get<int64_t>();
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d)) {
            why = "not " + rangeText(lo, hi);
            return std::nullopt;
        }
        // Compared as doubles first: converting one beyond int64_t would be undefined.
        if (d < -9.0e18) {
            side = -1;
        } else if (d > 9.0e18) {
            side = 1;
        } else {
            // Within 9.0e18 either way the conversion is defined, as int64_t reaches about
            // 9.22e18. 11.0 becomes 11 here, while 11.5 was refused by the floor test.
            value = static_cast<int64_t>(d);
        }
    } else {
        why = "not " + rangeText(lo, hi);
        return std::nullopt;
    }
    // `side` may already be set, with `value` still 0. Without the test of `side`, a number too
    // big for int64_t and a `lo` of 1 would be taken as below the range and clamped to the wrong
    // end.
    if (side == 0 && value < lo) side = -1;
    if (side == 0 && value > hi) side = 1;
    if (side == 0) return value;
    why = "beyond " + rangeText(lo, hi);
    // `why` stays set in both cases, so the callers log a clamped value too. With 0 to 100, 250
    // gives 100 under clamp and nothing under fallback.
    if (beyond == OutOfRange::fallback) return std::nullopt;
    return side < 0 ? lo : hi;
}

}  // namespace

std::optional<int64_t> intValue(const json& value, std::string_view field, int64_t lo, int64_t hi,
                                FieldReport& report, OutOfRange beyond) {
    std::string why;
    const auto whole = wholeValue(value, lo, hi, beyond, why);
    if (!why.empty())
        report.reject(field, describeValue(value) + ", " + why,
                      whole ? std::to_string(*whole) : std::string("nothing"));
    return whole;
}

std::optional<int64_t> readOptionalInt(const json& table, std::string_view field, int64_t lo,
                                       int64_t hi, FieldReport& report, OutOfRange beyond) {
    const json* v = fieldOf(table, field);
    if (!v) return std::nullopt;
    std::string why;
    const auto value = wholeValue(*v, lo, hi, beyond, why);
    if (!why.empty())
        report.reject(field, describeValue(*v) + ", " + why,
                      value ? std::to_string(*value) : std::string("nothing"));
    return value;
}

int64_t readInt(const json& table, std::string_view field, int64_t fallback, int64_t lo, int64_t hi,
                FieldReport& report, OutOfRange beyond) {
    const json* v = fieldOf(table, field);
    if (!v) return fallback;
    std::string why;
    const auto value = wholeValue(*v, lo, hi, beyond, why);
    if (!why.empty())
        report.reject(field, describeValue(*v) + ", " + why,
                      std::to_string(value.value_or(fallback)));
    // The fallback is returned as given, not held to lo..hi, so a caller can pass one outside the
    // range to tell an absent field apart.
    return value.value_or(fallback);
}

namespace {
// Besides true and false, takes a whole 0 or 1 in either of the library's integer types; 1.0 and 2
// give nothing.
std::optional<bool> boolValue(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer() && !v.is_number_unsigned() &&
        (v.get<int64_t>() == 0 || v.get<int64_t>() == 1))
        return v.get<int64_t>() == 1;
    if (v.is_number_unsigned() && v.get<uint64_t>() <= 1) return v.get<uint64_t>() == 1;
    return std::nullopt;
}
}  // namespace

bool readBool(const json& table, std::string_view field, bool fallback, FieldReport& report) {
    const json* v = fieldOf(table, field);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    const auto value = boolValue(*v);
    report.reject(field, describeValue(*v) + ", not true or false",
                  value.value_or(fallback) ? "true" : "false");
    return value.value_or(fallback);
}

double readNumber(const json& table, std::string_view field, double fallback, double lo, double hi,
                  FieldReport& report) {
    const json* v = fieldOf(table, field);
    if (!v) return fallback;
    if (v->is_number()) {
        const double d = v->get<double>();
        if (std::isfinite(d) && d >= lo && d <= hi) return d;
    }
    json shown = fallback;
    report.reject(
        field,
        describeValue(*v) + ", not a number from " + json(lo).dump() + " to " + json(hi).dump(),
        shown.dump());
    return fallback;
}

std::optional<std::string> readString(const json& table, std::string_view field,
                                      FieldReport& report) {
    const json* v = fieldOf(table, field);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    report.reject(field, describeValue(*v) + ", not a text", "nothing");
    return std::nullopt;
}

const json* readObject(const json& table, std::string_view field, FieldReport& report) {
    const json* v = fieldOf(table, field);
    if (!v) return nullptr;
    if (v->is_object()) return v;
    report.reject(field, describeValue(*v) + ", not a table", "nothing");
    return nullptr;
}

const json* readList(const json& table, std::string_view field, FieldReport& report) {
    const json* v = fieldOf(table, field);
    if (!v) return nullptr;
    if (v->is_array()) return v;
    report.reject(field, describeValue(*v) + ", not a list", "nothing");
    return nullptr;
}

int64_t saturatingAdd(int64_t value, int64_t add, int64_t lo, int64_t hi) {
    int64_t sum = 0;
    // An overflow can only go the way `add` points, so its sign picks the end. Without overflow
    // the sum is still clamped: 95 plus 10 within 0 to 100 gives 100.
    if (__builtin_add_overflow(value, add, &sum)) sum = add > 0 ? hi : lo;
    return sum < lo ? lo : sum > hi ? hi : sum;
}

void checkIntField(json& table, std::string_view field, int64_t lo, int64_t hi, FieldReport& report,
                   OutOfRange beyond) {
    // Returning here also keeps the assignment below from creating a field that was absent, or
    // from throwing on a table that is no object.
    if (!fieldOf(table, field)) return;
    const auto value = readOptionalInt(table, field, lo, hi, report, beyond);
    if (value) {
        table[field] = *value;
    } else {
        table.erase(table.find(field));
    }
}

void checkBoolField(json& table, std::string_view field, FieldReport& report) {
    const json* v = fieldOf(table, field);
    if (!v || v->is_boolean()) return;
    const auto value = boolValue(*v);
    report.reject(field, describeValue(*v) + ", not true or false",
                  value ? (*value ? "true" : "false") : "nothing");
    if (value) {
        table[field] = *value;
    } else {
        table.erase(table.find(field));
    }
}

void checkNumberField(json& table, std::string_view field, double lo, double hi, double fallback,
                      FieldReport& report) {
    if (!fieldOf(table, field)) return;
    // The argument order differs from this function's own: readNumber takes the fallback before
    // the range. A good value is written back as a double, so a whole 5 is stored as 5.0.
    table[field] = readNumber(table, field, fallback, lo, hi, report);
}

json* checkObjectField(json& table, std::string_view field, FieldReport& report) {
    if (!fieldOf(table, field)) return nullptr;
    if (readObject(table, field, report)) return &*table.find(field);
    table.erase(table.find(field));
    return nullptr;
}

void checkBoolMap(json& table, std::string_view field, FieldReport& report) {
    json* map = checkObjectField(table, field, report);
    if (!map) return;
    FieldReport inner = report.nested(field);
    // The keys are copied first because checkBoolField may erase an entry, which would invalidate
    // an iterator standing on it.
    std::vector<std::string> keys;
    for (const auto& [key, value] : map->items()) keys.push_back(key);
    for (const auto& key : keys) checkBoolField(*map, key, inner);
}

void checkIntMap(json& table, std::string_view field, int64_t lo, int64_t hi, FieldReport& report,
                 OutOfRange beyond) {
    json* map = checkObjectField(table, field, report);
    if (!map) return;
    FieldReport inner = report.nested(field);
    std::vector<std::string> keys;
    for (const auto& [key, value] : map->items()) keys.push_back(key);
    // Entries are judged one by one: with a range of 0 to 10, {"0": 7, "1": "x"} keeps "0" and
    // loses "1".
    for (const auto& key : keys) checkIntField(*map, key, lo, hi, inner, beyond);
}

}  // namespace grimtrail
