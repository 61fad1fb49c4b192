// Fields read from files: whatever they hold, a read never throws or overflows, says which field
// was wrong, and keeps the file once before anything is dropped.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "persistence/checked-field.h"
#include "persistence/table-checks.h"
#include "platform/log.h"
#include "platform/table-store.h"
#include "support/files.h"
#include "support/test-game.h"

using namespace grimtrail;
using namespace grimtrail::testing;
using nlohmann::json;

// The value is read with fallback -7 and range 0 to 1000. Since -7 lies outside the range, a
// fallback cannot be mistaken for a clamped value.
TEST(CheckedField, WholeNumbersFromAnythingAFileHolds) {
    struct Case {
        const char* text;  // the field's JSON
        // Decides only what a number outside the range gives: the fallback or the nearer limit. A
        // value of the wrong type gives the fallback.
        OutOfRange beyond;
        int64_t expected;
        bool line;  // whether the field is reported
    };
    // 11.0 counts as whole, 11.5 does not. 18446744073709551615 is larger than an int64_t can
    // hold: a plain cast would make it -1, which clamps to 0, whereas the expected result is the
    // upper limit, 1000. The limit itself is in range, so 1000 passes unreported and 1001 does
    // not.
    const Case cases[] = {
        {"11", OutOfRange::fallback, 11, false},
        {"11.0", OutOfRange::fallback, 11, false},
        {"\"11\"", OutOfRange::fallback, -7, true},
        {"11.5", OutOfRange::fallback, -7, true},
        {"true", OutOfRange::fallback, -7, true},
        {"[1]", OutOfRange::fallback, -7, true},
        {"1e308", OutOfRange::fallback, -7, true},
        {"1e308", OutOfRange::clamp, 1000, true},
        {"-1e308", OutOfRange::clamp, 0, true},
        {"9223372036854775807", OutOfRange::clamp, 1000, true},
        {"18446744073709551615", OutOfRange::clamp, 1000, true},
        {"-9223372036854775808", OutOfRange::clamp, 0, true},
        {"-9223372036854775808", OutOfRange::fallback, -7, true},
        {"1000", OutOfRange::clamp, 1000, false},
        {"1001", OutOfRange::fallback, -7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new log and report for each case, so that the line count below belongs to this case
        // alone.
        Log log(false);
        FieldReport report(log, "state-data");
        const json table = json::parse(std::string("{\"count\":") + c.text + "}");
        EXPECT_EQ(readInt(table, "count", -7, 0, 1000, report, c.beyond), c.expected);
        // An assertion that stops the test, because the next check reads the first line.
        ASSERT_EQ(log.lines().size(), c.line ? 1u : 0u);
        if (c.line) {
            EXPECT_TRUE(log.lines()[0].starts_with("WARNING: state-data: count holds "))
                << log.lines()[0];
        }
        EXPECT_EQ(report.rejectedAny(), c.line);
    }
    // Absent, null, or no table at all: the fallback, quietly.
    Log log(false);
    FieldReport report(log, "state-data");
    EXPECT_EQ(readInt(json::object(), "count", 3, 0, 9, report), 3);
    EXPECT_EQ(readInt(json{{"count", nullptr}}, "count", 3, 0, 9, report), 3);
    EXPECT_EQ(readInt(json::array({1, 2}), "count", 3, 0, 9, report), 3);
    EXPECT_TRUE(log.lines().empty());
}

TEST(CheckedField, OtherTypesAndSaturation) {
    Log log(false);
    FieldReport report(log, "config-data");
    // 1 and 0 are accepted as true and false, yet still reported as not being booleans. All six
    // reads below therefore leave a line each.
    const json t = {{"on", 1}, {"off", 0}, {"word", "yes"}, {"volume", 7.5}, {"name", 3}};
    EXPECT_TRUE(readBool(t, "on", false, report));
    EXPECT_FALSE(readBool(t, "off", true, report));
    EXPECT_TRUE(readBool(t, "word", true, report));
    // 7.5 lies above the range 0 to 1, and the result is the fallback 0.8, not the limit 1.
    EXPECT_DOUBLE_EQ(readNumber(t, "volume", 0.8, 0, 1, report), 0.8);
    // These two readers take no fallback; a value of the wrong type gives an empty result.
    EXPECT_FALSE(readString(t, "name", report));
    EXPECT_FALSE(readObject(t, "word", report));
    EXPECT_EQ(log.lines().size(), 6u);

    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    // A plain max + 1 would overflow a signed integer, which is undefined, so the limit has to be
    // checked without forming that sum.
    EXPECT_EQ(saturatingAdd(max, 1, min, max), max);
    EXPECT_EQ(saturatingAdd(min, -1, min, max), min);
    // 999 + 5 would be 1004, so the sum stops at the upper bound, 1000.
    EXPECT_EQ(saturatingAdd(999, 5, 0, 1000), 1000);
    EXPECT_EQ(saturatingAdd(3, 4, 0, 1000), 7);
}

// A table's codec drops what it cannot use, keeps the file as it was (one copy, however many
// fields were wrong or however often it is loaded) and names each field.
TEST(CheckedField, ACheckedTableKeepsItsFileOnceAndNamesEachField) {
    TempDir dir;
    Log log(false);
    TableStore store(dir.path, log);
    // Five fields are wrong here: firstRun is a number, showedTutorial and year are strings,
    // levelUpCount is too large and day is far out of range. The other two, custom and month, must
    // come through untouched.
    const std::string original =
        R"({"firstRun":0,"showedTutorial":"yes","levelUpCount":2147483647,"custom":[1],)"
        R"("gaveDailyLoginItem":{"year":"2027","month":1,"day":1e308}})";
    writeFile(store.pathOf("state-data"), original);
    // Nothing is saved between the two loads, so the second meets the same five wrong fields: 2 x
    // 5 = 10 lines, but still one copy of the file.
    for (int load = 0; load < 2; ++load) {
        auto state = store.load("state-data");
        ASSERT_TRUE(state);
        FieldReport report(log, "state-data", &store);
        checkStateTable(*state, report);
        // A usable value is converted or limited (0 becomes false, 2147483647 becomes 1000000000),
        // and an unusable one is removed, not replaced by a default. Inside the nested record only
        // the wrong members go, so month stays.
        EXPECT_EQ(*state, json::parse(R"({"firstRun":false,"levelUpCount":1000000000,)"
                                      R"("custom":[1],"gaveDailyLoginItem":{"month":1}})"));
    }
    ASSERT_EQ(log.lines().size(), 10u);
    for (const char* field : {"firstRun", "showedTutorial", "levelUpCount",
                              "gaveDailyLoginItem.year", "gaveDailyLoginItem.day"}) {
        int named = 0;
        // The colon before and the word after the name make the match cover the whole dotted path.
        for (const auto& l : log.lines())
            named += l.find(": " + std::string(field) + " holds ") != std::string::npos;
        EXPECT_EQ(named, 2) << field;
    }
    EXPECT_NE(
        log.lines()[0].find("the file is kept as " + store.pathOf("state-data") + ".corrupt-1"),
        std::string::npos)
        << log.lines()[0];
    EXPECT_EQ(slurp(store.pathOf("state-data") + ".corrupt-1"), original);
    EXPECT_FALSE(std::filesystem::exists(store.pathOf("state-data") + ".corrupt-2"));
    // Once the game saves the checked table, the kept copy still holds what the player had.
    ASSERT_TRUE(store.save("state-data", {{"firstRun", false}}));
    EXPECT_EQ(slurp(store.pathOf("state-data") + ".corrupt-1"), original);
}
