/*
 * Feeds Lua-style table texts to readLegacyTable and checks the JSON it returns or the reason it
 * gives for refusing. The cases sit in tables, and a loop runs them and names the failing one.
 * Accepted texts pin down how keys, numbers, strings and comments are turned into JSON; refused
 * ones show that code inside a table is an error and is not run. The size and nesting limits, the
 * line numbers in errors and the report on text after the table are checked as well.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "persistence/legacy-reader.h"

using namespace grimtrail;
using nlohmann::json;

namespace {

struct ReadCase {
    const char* what;
    std::string text;
    json expected;
};

// Only a fragment of the error is compared, so the words around it may change without breaking a
// case.
struct RefuseCase {
    const char* what;
    std::string text;
    const char* reason;  // a fragment of the error line
};

}  // namespace

TEST(LegacyReader, ReadsTheEarlierNotationAsData) {
    const ReadCase cases[] = {
        {"the earlier release's file shape",
         "local function init()\n"
         "  local t = {\n"
         "    firstRun = true, showedTutorial = false,\n"
         "    [\"showedGameContextHelp\"] = { [\"0\"] = true, [\"2\"] = true },\n"
         "    levelUpCount = 12,\n"
         "  }\n"
         "  return t\n"
         "end\n"
         "return init()\n",
         {{"firstRun", true},
          {"showedTutorial", false},
          {"showedGameContextHelp", {{"0", true}, {"2", true}}},
          {"levelUpCount", 12}}},
        {"text before the marker is not looked at",
         "{ decoy = 1 } -- old header\nlocal function init() return { real = 2 } end",
         {{"real", 2}}},
        {"no marker: the whole text", "return { a = 1 }", {{"a", 1}}},
        {"positional values make a list", "{ 'a', \"b\", 3 }", {"a", "b", 3}},
        {"keys [1]..[n] make a list", "{ [2] = 'b', [1] = 'a', [3] = 'c' }", {"a", "b", "c"}},
        {"board rows 0..6 become text keys",
         "{ [0] = {[0]=1,[1]=2}, [1] = 5, [6] = 9 }",
         {{"0", {{"0", 1}, {"1", 2}}}, {"1", 5}, {"6", 9}}},
        {"a list with a gap is a table", "{ 1, nil, 3 }", {{"1", 1}, {"3", 3}}},
        {"nil values are absent", "{ a = nil, b = 1, c = nil }", {{"b", 1}}},
        {"a later nil removes a key", "{ a = 1, a = nil }", json::object()},
        {"empty table", "{}", json::object()},
        {"numbers",
         "{ i = -7, f = 0.5, e = 1.5e3, h = 0xFF, H = 0X10, d = .25, m = - 2 }",
         {{"i", -7}, {"f", 0.5}, {"e", 1500.0}, {"h", 255}, {"H", 16}, {"d", 0.25}, {"m", -2}}},
        {"integers beyond 64 bits become reals",
         "{ n = 123456789012345678901234567890 }",
         {{"n", 1.2345678901234568e29}}},
        {"real and odd number keys",
         "{ [1.5] = 'x', [2.0] = 'y', [-1] = 'z' }",
         {{"1.5", "x"}, {"2", "y"}, {"-1", "z"}}},
        {"escapes",
         R"({ s = "a\n\t\\\"\'\65\x42\u{48}\z
                         end", q = 'it\'s' })",
         {{"s", "a\n\t\\\"'ABHend"}, {"q", "it's"}}},
        {"long brackets: first newline dropped, inner brackets kept",
         "{ s = [[\nline1\n]], t = [==[a]]b]==] }",
         {{"s", "line1\n"}, {"t", "a]]b"}}},
        {"comments and separators",
         "{ --[[ a long\ncomment { ]] a = 1; -- line comment }\n b = 2, --[==[ x ]==] }",
         {{"a", 1}, {"b", 2}}},
        {"braces inside texts and comments before the table",
         "local function init() -- {not this}\n local s = \"{nor this}\" return { ok = true } end",
         {{"ok", true}}},
        {"nested tables", "{ a = { b = { c = { 1, 2 } } } }", {{"a", {{"b", {{"c", {1, 2}}}}}}}},
        {"reserved words only as values", "{ t = true, f = false }", {{"t", true}, {"f", false}}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto t = readLegacyTable(c.text, &error);
        ASSERT_TRUE(t) << c.what << ": " << error;
        EXPECT_EQ(*t, c.expected) << c.what;
    }
}

TEST(LegacyReader, RefusesWhatIsNotLiteralDataAndRunsNothing) {
    // Some reasons name the place where reading stopped rather than the construct. In 1 + 2 the 1
    // is already a full value, so a separator is expected next; in --1 the rest of the line is a
    // comment, so the brace turns up where a value should be. The hex case is 2 to the power 64,
    // one more than 64 bits hold; unlike long decimal integers, it does not fall back to a real.
    const RefuseCase cases[] = {
        {"a call", "{ a = os.execute('touch /tmp/grimtrail-pwned') }", "only literal values"},
        {"a call as a positional value", "{ print('x') }", "only literal values"},
        {"a function", "{ a = function() return 1 end }", "only literal values"},
        {"a variable", "{ a = b }", "only literal values"},
        {"arithmetic", "{ a = 1 + 2 }", "expected ',', ';' or '}'"},
        {"concatenation", "{ a = 'x' .. 'y' }", "'..'"},
        {"unbalanced open", "{ a = { b = 1 }", "the end of the text"},
        {"unbalanced close first", "} { a = 1", "the end of the text"},
        {"no table", "return 42", "no table found"},
        {"empty text", "", "no table found"},
        {"deep nesting", std::string(100, '{') + std::string(100, '}'), "nested deeper than 32"},
        {"very deep nesting", std::string(1000000, '{'), "nested deeper than 32"},
        {"a real beyond range", "{ a = 1e999 }", "number out of range"},
        {"a hex number beyond 64 bits", "{ a = 0x10000000000000000 }", "number too large"},
        {"a malformed number", "{ a = 12abc }", "malformed number"},
        {"a double minus is a comment", "{ a = --1\n }", "expected a value"},
        {"an unfinished string", "{ a = 'abc }", "unfinished string"},
        {"a newline in a short string", "{ a = 'ab\ncd' }", "unfinished string"},
        {"an unfinished long string", "{ a = [[abc }", "unfinished long string"},
        {"an unfinished long comment", "{ --[[ a = 1 }", "unfinished long string or comment"},
        {"an invalid escape", "{ a = '\\q' }", "invalid escape"},
        {"a decimal escape above 255", "{ a = '\\256' }", "above 255"},
        {"a boolean key", "{ [true] = 1 }", "only texts and numbers"},
        {"a table key", "{ [{}] = 1 }", "only texts and numbers"},
        {"missing '='", "{ ['a'] 1 }", "expected '='"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(readLegacyTable(c.text, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // Several of the texts contain line breaks, but an error must stay on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line";
    }
    // The first case would have created this file if its call had been run.
    EXPECT_NE(::access("/tmp/grimtrail-pwned", F_OK), 0);

    std::string error;
    // The table after the blanks is valid, so only the size can be the reason for refusing it.
    EXPECT_FALSE(readLegacyTable(std::string(kLegacyMaxBytes + 1, ' ') + "{}", &error));
    EXPECT_NE(error.find("larger than"), std::string::npos);
    // Errors say where.
    readLegacyTable("{\n a = 1,\n b = c }", &error);
    // rfind with position 0 matches only at the start. The variable c stands on the third line of
    // the text.
    EXPECT_EQ(error.rfind("line 3:", 0), 0u) << error;
}

TEST(LegacyReader, NestingLimitIsExact) {
    // nested(3) gives {{{}}}, so the outermost table counts as level one.
    auto nested = [](int depth) { return std::string(depth, '{') + std::string(depth, '}'); };
    EXPECT_TRUE(readLegacyTable(nested(kLegacyMaxDepth)));
    EXPECT_FALSE(readLegacyTable(nested(kLegacyMaxDepth + 1)));
}

// The table is read either way; what follows it is told only when it is more than the words
// that close the earlier files.
TEST(LegacyReader, TellsWhatFollowsTheTable) {
    struct Case {
        const char* what;
        std::string text;
        const char* trailing;  // "" when nothing is told
    };
    // The words return, end and init() with its semicolon pass silently, as do comments. In the
    // assignment case the name t passes too, and the dot is the first thing told. Line numbers
    // count from the start of the whole text. The binary case gives its length because the text
    // ends in a zero byte: 10 characters with the line break, 2 bytes, and the literal's closing
    // zero make 13.
    const Case cases[] = {
        {"the earlier file's closing words",
         "local function init()\n local t = { a = 1 }\n return t\nend\nreturn init();", ""},
        {"nothing after the table", "{ a = 1 }", ""},
        {"a comment after the table", "{ a = 1 } -- saved\n--[[ by the game ]]", ""},
        {"a second table", "{ a = 1 }\n{ b = 2 }", "line 2: '{'"},
        {"a stray brace", "local function init() return { a = 1 } end }", "line 1: '}'"},
        {"a text", "{ a = 1 } 'x'", "line 1: a text"},
        {"binary bytes", std::string("{ a = 1 }\n\x01\xff", 13), "line 2: "},
        {"an unfinished string", "{ a = 1 } end \"abc", "line 1: unfinished string"},
        {"an assignment", "{ a = 1 }\nt.a = 2", "line 2: '.'"},
    };
    for (const auto& c : cases) {
        // Starting with text in it shows that the reader empties trailing when there is nothing to
        // tell.
        std::string error, trailing = "not cleared";
        auto t = readLegacyTable(c.text, &error, &trailing);
        ASSERT_TRUE(t) << c.what << ": " << error;
        EXPECT_EQ(*t, (json{{"a", 1}})) << c.what;
        // The empty case needs an exact comparison, since every string starts with "" and the
        // prefix check would pass for anything.
        if (*c.trailing == '\0') {
            EXPECT_EQ(trailing, "") << c.what;
        } else {
            EXPECT_EQ(trailing.rfind(c.trailing, 0), 0u) << c.what << ": " << trailing;
        }
    }
}
