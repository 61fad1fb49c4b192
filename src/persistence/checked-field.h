// Reading the fields of tables that come from files. A file may hold anything (a hand edit, a
// damaged disk, an earlier release), so every field is read through these: checked for type and
// range, never throwing and never overflowing, with one log line naming the table and the field
// and the fallback used otherwise. A report made for a freshly loaded file keeps the file as it
// was, once, before the first thing is dropped, since the next save replaces it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace grimtrail {

class Log;
class TableStore;

class FieldReport {
  public:
    // `table` names the table in the lines. Without `store` nothing is kept (a table already in
    // memory); with it, the file of `table` is kept as "<file>.corrupt-N" before the first line.
    FieldReport(Log& log, std::string table, TableStore* store = nullptr);

    // A field that is nested: its lines say "<prefix>.<field>", and it shares this report's copy.
    FieldReport nested(std::string_view prefix);

    // One line: the field, what it held, and what is used instead.
    void reject(std::string_view field, std::string_view found, std::string_view used);
    // Whether any field was rejected, here or in a nested report.
    bool rejectedAny() const { return shared_->rejected; }

  private:
    struct Shared {
        Log& log;
        std::string table;
        TableStore* store;
        bool rejected = false;
        bool kept = false;
    };
    FieldReport(std::shared_ptr<Shared> shared, std::string prefix);

    std::shared_ptr<Shared> shared_;
    std::string prefix_;
};

// What to do with a whole number outside its range: counters are held at the nearest end (the
// player keeps most of what was counted), anything else takes its fallback.
enum class OutOfRange { fallback, clamp };

// A short description of a JSON value for log lines ("the text \"11\"", "the number 1e+308").
std::string describeValue(const nlohmann::json& value);

// A value already taken out of its table (a list's entry), named `field` in the line: a whole
// number from lo to hi, or nothing with a line.
std::optional<int64_t> intValue(const nlohmann::json& value, std::string_view field, int64_t lo,
                                int64_t hi, FieldReport& report,
                                OutOfRange beyond = OutOfRange::fallback);

// A whole number from lo to hi. Whole numbers written as floats (11.0) are taken as they are;
// texts, fractions, infinities and anything else give the fallback. Absent: the fallback,
// quietly. A table that is no object reads as one without fields.
int64_t readInt(const nlohmann::json& table, std::string_view field, int64_t fallback, int64_t lo,
                int64_t hi, FieldReport& report, OutOfRange beyond = OutOfRange::fallback);
// As readInt, but nothing when absent or unusable.
std::optional<int64_t> readOptionalInt(const nlohmann::json& table, std::string_view field,
                                       int64_t lo, int64_t hi, FieldReport& report,
                                       OutOfRange beyond = OutOfRange::fallback);
// true or false; 0 and 1 are taken as false and true, with a line.
bool readBool(const nlohmann::json& table, std::string_view field, bool fallback,
              FieldReport& report);
// A finite number from lo to hi.
double readNumber(const nlohmann::json& table, std::string_view field, double fallback, double lo,
                  double hi, FieldReport& report);
// A text; nothing when absent or not a text.
std::optional<std::string> readString(const nlohmann::json& table, std::string_view field,
                                      FieldReport& report);
// A nested object; nullptr when absent or not an object.
const nlohmann::json* readObject(const nlohmann::json& table, std::string_view field,
                                 FieldReport& report);
// A nested list; nullptr when absent or not a list.
const nlohmann::json* readList(const nlohmann::json& table, std::string_view field,
                               FieldReport& report);

// Adds without overflow, holding the sum within [lo, hi]: counters loaded from files may already
// stand at the end of their range.
int64_t saturatingAdd(int64_t value, int64_t add, int64_t lo, int64_t hi);

// The same checks applied to a table in place, for the codecs of whole tables: a field that is
// present and unusable is replaced by what the reader above gives (clamped, converted) or, when
// that is its fallback, removed, or set to `fallback` when one is given.
void checkIntField(nlohmann::json& table, std::string_view field, int64_t lo, int64_t hi,
                   FieldReport& report, OutOfRange beyond = OutOfRange::fallback);
void checkBoolField(nlohmann::json& table, std::string_view field, FieldReport& report);
void checkNumberField(nlohmann::json& table, std::string_view field, double lo, double hi,
                      double fallback, FieldReport& report);
// An object field; a field of another type is removed. Nothing else about its content.
nlohmann::json* checkObjectField(nlohmann::json& table, std::string_view field,
                                 FieldReport& report);
// An object field whose every value must be true or false (or a whole number within lo..hi):
// the others are removed.
void checkBoolMap(nlohmann::json& table, std::string_view field, FieldReport& report);
void checkIntMap(nlohmann::json& table, std::string_view field, int64_t lo, int64_t hi,
                 FieldReport& report, OutOfRange beyond = OutOfRange::fallback);

}  // namespace grimtrail
