/*
 * Reads the first table constructor in a Lua source text as JSON, without running any of the text.
 * readLegacyTable checks the size and cuts the text at a marker; Parser then pulls tokens one by
 * one from Lexer and descends recursively through nested tables, with a single token of look-ahead
 * in tok_. Its value and table steps start with their first token current and leave the token
 * after their last one current. The first problem ends the read: each step hands false or an empty
 * optional to its caller, and run picks the message to report.
 */
#include "persistence/legacy-reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <variant>
#include <vector>

namespace grimtrail {

namespace {

using nlohmann::json;

// Keywords such as "nil" arrive as Name; the parser tells them apart, because it alone knows the
// context.
enum class Tok { End, Name, String, Number, Symbol };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // name, string contents, or the symbol
    // Signed when the value fits int64_t, unsigned only for larger hexadecimal values, otherwise a
    // double. Never negative: a minus sign is a separate Symbol.
    json number;       // for Tok::Number
    int line = 1;
};

// Plain ASCII comparisons, so the result does not depend on the locale and bytes above 0x7F, which
// may be negative as char, are simply not name characters.
bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isNameChar(char c) {
    return isNameStart(c) || isDigit(c);
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// The value 0 to 15, or -1, which callers also use as the test for a hexadecimal digit: 'b' gives
// 98 - 97 + 10 = 11.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Separates values from field names inside a table: in {true, x = 1} the word "true" is an unkeyed
// value, while "x" has to be followed by '='.
bool isReserved(std::string_view s) {
    static constexpr std::string_view words[] = {
        "and",      "break",  "do",   "else", "elseif", "end",  "false", "for",
        "function", "goto",   "if",   "in",   "local",  "nil",  "not",   "or",
        "repeat",   "return", "then", "true", "until",  "while"};
    for (auto w : words) {
        if (s == w) return true;
    }
    return false;
}

// The character of a one-letter escape such as "\n", or -1.
int simpleEscape(char c) {
    switch (c) {
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        case '\\':
        case '"':
        case '\'':
            return c;
        default:
            return -1;
    }
}

// Splits the code point into six-bit groups behind a lead byte that tells the length. 0x20AC takes
// the three-byte branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, which is E2 82 AC. The caller has
// already limited cp to 0x10FFFF, so four bytes suffice.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reports the first problem; every step after one stops at once.
struct Failure {
    std::string message;
};

// Cuts the text into tokens from front to back. It keeps only a view, so the text must outlive it,
// while tokens own copies of their contents. Each reader below starts with pos_ on the first
// character of its token and leaves it just past the last; after a failure pos_ may be in
// mid-token, so next must not be called again.
class Lexer {
  public:
    explicit Lexer(std::string_view text) : s_(text) {}

    // The next token; false with the reason in `failure` when the text cannot be split.
    bool next(Token& tok) {
        if (!skipSpaceAndComments()) return false;
        // The reset clears what the previous token held and makes End the default, so next can be
        // called repeatedly at the end of the text and gives End each time.
        tok = Token{};
        // Taken before the token is read, so a string that spans several lines is reported at the
        // line where it starts.
        tok.line = line_;
        if (pos_ >= s_.size()) return true;
        const char c = s_[pos_];
        if (isNameStart(c)) {
            size_t start = pos_;
            while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
            tok.kind = Tok::Name;
            tok.text = std::string(s_.substr(start, pos_ - start));
            return true;
        }
        // A dot starts a number only before a digit: ".5" is a number, ".." and ".x" are not.
        if (isDigit(c) || (c == '.' && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1]))) {
            tok.kind = Tok::Number;
            return readNumber(tok.number);
        }
        if (c == '"' || c == '\'') {
            tok.kind = Tok::String;
            return readShortString(tok.text);
        }
        // "[[" or "[=[" opens a string; a '[' that opens no long bracket falls through and becomes
        // the symbol that starts a key, as in [1] = 5.
        if (c == '[') {
            size_t level = 0;
            if (longBracketLevel(pos_, level)) {
                tok.kind = Tok::String;
                return readLongBracket(level, &tok.text);
            }
        }
        tok.kind = Tok::Symbol;
        // Keep multi-character operators whole so that the error names them.
        static constexpr std::string_view ops[] = {
            "...", "..", "==", "~=", "<=", ">=", "//", "::", "<<", ">>"};
        // The first match wins, so "..." has to stand before ".." in the list.
        for (auto op : ops) {
            if (s_.substr(pos_, op.size()) == op) {
                tok.text = std::string(op);
                pos_ += op.size();
                return true;
            }
        }
        // Any other byte, even one that Lua does not know, becomes a one-character symbol;
        // rejecting it is left to the parser, which may also skip it while looking for the first
        // table.
        tok.text = std::string(1, c);
        ++pos_;
        return true;
    }

    int line() const { return line_; }
    Failure failure;

  private:
    // Returns false so that a reader can record the reason and leave in one statement.
    bool fail(const std::string& what) {
        failure.message = "line " + std::to_string(line_) + ": " + what;
        return false;
    }

    // A newline sequence (\n, \r, \r\n or \n\r) at pos_, consumed and counted.
    bool takeNewline() {
        if (pos_ >= s_.size() || (s_[pos_] != '\n' && s_[pos_] != '\r')) return false;
        char first = s_[pos_++];
        // The second character is taken only when it differs from the first: "\r\n" is one line
        // break, "\n\n" stays two.
        if (pos_ < s_.size() && (s_[pos_] == '\n' || s_[pos_] == '\r') && s_[pos_] != first) ++pos_;
        ++line_;
        return true;
    }

    bool skipSpaceAndComments() {
        while (pos_ < s_.size()) {
            // Tried before isSpace, which accepts line breaks too and would pass over them without
            // counting the line.
            if (takeNewline()) continue;
            const char c = s_[pos_];
            if (isSpace(c)) {
                ++pos_;
                continue;
            }
            if (c == '-' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '-') {
                pos_ += 2;
                size_t level = 0;
                // "--[[" opens a comment that may span lines, whereas "--[ note" runs only to the
                // end of its line. The line break itself is left for takeNewline to count.
                if (pos_ < s_.size() && s_[pos_] == '[' && longBracketLevel(pos_, level)) {
                    if (!readLongBracket(level, nullptr)) return false;
                    continue;
                }
                while (pos_ < s_.size() && s_[pos_] != '\n' && s_[pos_] != '\r') ++pos_;
                continue;
            }
            break;
        }
        return true;
    }

    // Whether an opening long bracket "[" "="* "[" starts at `at`; its level is the count of '='.
    bool longBracketLevel(size_t at, size_t& level) const {
        // For "[==[" at position 10, p stops at 13 on the second '[' and the level is 13 - 10 - 1
        // = 2. Nothing is consumed, so the caller can still treat the '[' as a symbol.
        size_t p = at + 1;
        while (p < s_.size() && s_[p] == '=') ++p;
        if (p < s_.size() && s_[p] == '[') {
            level = p - at - 1;
            return true;
        }
        return false;
    }

    // Reads up to the closing bracket of the same level, without handling escapes. `out` is null
    // for comments, whose text is passed over but whose lines still count.
    bool readLongBracket(size_t level, std::string* out) {
        const int startLine = line_;
        // Two brackets and `level` equals signs.
        pos_ += level + 2;
        takeNewline();  // a newline right after the opening bracket is not part of the text
        while (pos_ < s_.size()) {
            if (s_[pos_] == ']') {
                size_t p = pos_ + 1;
                while (p < s_.size() && s_[p] == '=') ++p;
                if (p < s_.size() && s_[p] == ']' && p - pos_ - 1 == level) {
                    pos_ = p + 1;
                    return true;
                }
                // Only this one ']' is consumed, because the next ']' may begin the real end. At
                // level 0, "a]=]]" yields "a]=": the first ']' leads to a level 1 bracket and is
                // kept as text, then "]]" closes.
                if (out) *out += ']';
                ++pos_;
                continue;
            }
            if (s_[pos_] == '\n' || s_[pos_] == '\r') {
                takeNewline();
                if (out) *out += '\n';
                continue;
            }
            if (out) *out += s_[pos_];
            ++pos_;
        }
        // Points the message at the opening bracket instead of at the end of the text.
        line_ = startLine;
        return fail("unfinished long string or comment");
    }

    // Decodes a quoted string without its quotes. The result is a sequence of bytes: \x and
    // decimal escapes can put any byte value into it, so it need not be valid UTF-8.
    bool readShortString(std::string& out) {
        const char quote = s_[pos_++];
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == quote) {
                ++pos_;
                return true;
            }
            if (c == '\n' || c == '\r') return fail("unfinished string");
            if (c != '\\') {
                out += c;
                ++pos_;
                continue;
            }
            ++pos_;
            // A backslash as the very last character leaves the loop for the failure at the end.
            if (pos_ >= s_.size()) break;
            c = s_[pos_];
            if (int e = simpleEscape(c); e >= 0) {
                out += static_cast<char>(e);
                ++pos_;
                continue;
            }
            switch (c) {
                case '\n':
                case '\r':
                    // A backslash before a line break puts one '\n' in the string, whichever
                    // newline style the file uses.
                    takeNewline();
                    out += '\n';
                    break;
                case 'z':
                    ++pos_;
                    // \z drops all white space that follows, line breaks included; they go through
                    // takeNewline so that later messages name the right line.
                    while (pos_ < s_.size() && (isSpace(s_[pos_]))) {
                        if (!takeNewline()) ++pos_;
                    }
                    break;
                case 'x': {
                    // Exactly two digits are needed: \x41 gives 4 * 16 + 1 = 65, 'A'. The step of
                    // 3 below covers the 'x' and both digits.
                    int hi = pos_ + 1 < s_.size() ? hexValue(s_[pos_ + 1]) : -1;
                    int lo = pos_ + 2 < s_.size() ? hexValue(s_[pos_ + 2]) : -1;
                    if (hi < 0 || lo < 0) return fail("invalid \\x escape in a string");
                    out += static_cast<char>(hi * 16 + lo);
                    pos_ += 3;
                    break;
                }
                case 'u': {
                    ++pos_;
                    if (pos_ >= s_.size() || s_[pos_] != '{') return fail("invalid \\u escape");
                    ++pos_;
                    uint32_t cp = 0;
                    int digits = 0;
                    while (pos_ < s_.size() && hexValue(s_[pos_]) >= 0) {
                        cp = cp * 16 + static_cast<uint32_t>(hexValue(s_[pos_++]));
                        // Checked after each digit, so cp is at most 0x10FFFF before it is
                        // multiplied by 16 and cannot overflow; the digit count limits leading
                        // zeros, which the range check would not notice.
                        if (++digits > 8 || cp > 0x10FFFF) return fail("\\u escape out of range");
                    }
                    if (digits == 0 || pos_ >= s_.size() || s_[pos_] != '}') {
                        return fail("invalid \\u escape");
                    }
                    ++pos_;
                    appendUtf8(out, cp);
                    break;
                }
                default: {
                    if (!isDigit(c)) return fail("invalid escape '\\" + std::string(1, c) + "'");
                    int value = 0;
                    // At most three digits belong to the escape: "\0651" is 'A' (65) followed by
                    // the character '1'.
                    for (int i = 0; i < 3 && pos_ < s_.size() && isDigit(s_[pos_]); ++i) {
                        value = value * 10 + (s_[pos_++] - '0');
                    }
                    if (value > 255) return fail("decimal escape above 255 in a string");
                    out += static_cast<char>(value);
                }
            }
        }
        return fail("unfinished string");
    }

    // Works in two passes: first it takes everything that could belong to the number, then it
    // checks that text as a whole. "12abc" is therefore one malformed number and not 12 followed
    // by a name.
    bool readNumber(json& out) {
        const size_t start = pos_;
        const bool hex =
            s_[pos_] == '0' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X');
        const char expChar = hex ? 'p' : 'e';
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            // A sign belongs to the number only right after the exponent letter; subtracting 32
            // gives the capital letter. "1e+5" is one token, but in "0x1e+5" the 'e' is a digit
            // and the token ends before '+'.
            if ((c == '+' || c == '-') && pos_ > start &&
                (s_[pos_ - 1] == expChar || s_[pos_ - 1] == expChar - 32)) {
                ++pos_;
            } else if (isNameChar(c) || c == '.') {
                ++pos_;
            } else {
                break;
            }
        }
        const std::string_view lit = s_.substr(start, pos_ - start);
        const std::string shown(lit.substr(0, 40));

        if (hex) {
            uint64_t value = 0;
            int significant = 0;
            if (lit.size() == 2) return fail("malformed number '" + shown + "'");
            for (char c : lit.substr(2)) {
                int d = hexValue(c);
                if (d < 0)
                    return fail("malformed or fractional hexadecimal number '" + shown + "'");
                // Leading zeros do not count towards the 16 digits that fill 64 bits, so value
                // cannot overflow below.
                if (value == 0 && d == 0) continue;
                if (++significant > 16) return fail("number too large '" + shown + "'");
                value = value * 16 + static_cast<uint64_t>(d);
            }
            // Values up to 0x7FFFFFFFFFFFFFFF are stored signed like decimal ones, so an unsigned
            // number always means one above that limit; numberKey and negate handle it separately.
            if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                out = static_cast<int64_t>(value);
            } else {
                out = value;
            }
            return true;
        }

        // digits [. digits] [e [+-] digits], with at least one digit before the exponent.
        size_t p = 0, mantissaDigits = 0;
        bool integral = true;
        while (p < lit.size() && isDigit(lit[p])) ++p, ++mantissaDigits;
        if (p < lit.size() && lit[p] == '.') {
            integral = false;
            ++p;
            while (p < lit.size() && isDigit(lit[p])) ++p, ++mantissaDigits;
        }
        if (mantissaDigits > 0 && p < lit.size() && (lit[p] == 'e' || lit[p] == 'E')) {
            integral = false;
            ++p;
            if (p < lit.size() && (lit[p] == '+' || lit[p] == '-')) ++p;
            size_t expDigits = 0;
            while (p < lit.size() && isDigit(lit[p])) ++p, ++expDigits;
            // An exponent without digits, as in "1e" or "1e+", moves p past the end so that the
            // length check below fails.
            if (expDigits == 0) p = lit.size() + 1;
        }
        if (mantissaDigits == 0 || p != lit.size()) return fail("malformed number '" + shown + "'");

        const char* first = lit.data();
        const char* last = lit.data() + lit.size();
        // A whole number that does not fit int64_t is not an error: 9223372036854775808 fails here
        // and is read below as a double.
        if (integral) {
            int64_t v = 0;
            auto r = std::from_chars(first, last, v);
            if (r.ec == std::errc() && r.ptr == last) {
                out = v;
                return true;
            }
        }
        double d = 0;
        auto r = std::from_chars(first, last, d);
        // The whole literal has to be used up; a value outside the range of double, such as 1e999,
        // is refused because JSON has no infinity.
        if (r.ec != std::errc() || r.ptr != last || !std::isfinite(d)) {
            return fail("number out of range '" + shown + "'");
        }
        out = d;
        return true;
    }

    std::string_view s_;
    size_t pos_ = 0;
    int line_ = 1;
};

using Key = std::variant<int64_t, std::string>;

// Recursive descent over literal tables only: calls, variables and operators are refused with a
// message, except for a minus before a number. Used once, for a single run.
class Parser {
  public:
    explicit Parser(std::string_view text) : lex_(text) {}

    // On success `error` is cleared and `trailing` describes unexpected text after the table; on
    // failure only `error` is written. Both pointers may be null.
    std::optional<json> run(std::string* error, std::string* trailing) {
        // Skip whatever comes before the first table constructor, token by token, so that
        // braces inside comments and texts are not mistaken for it.
        bool found = false;
        while (advance()) {
            if (tok_.kind == Tok::End) break;
            if (tok_.kind == Tok::Symbol && tok_.text == "{") {
                found = true;
                break;
            }
        }
        std::optional<json> result;
        // A failed advance leaves its reason in the lexer and not in failure_, so both are checked
        // before "no table found" is set, and the lexer's message goes first when the error is
        // reported.
        if (found)
            result = table(1);
        else if (failure_.empty() && lex_.failure.message.empty())
            failure_ = "no table found";
        if (!result && error) {
            *error = !lex_.failure.message.empty() ? lex_.failure.message : failure_;
        }
        if (result && error) error->clear();
        if (result && trailing) *trailing = tail();
        return result;
    }

  private:
    bool advance() { return lex_.next(tok_); }

    // What follows the table when it is more than the words that close the earlier release's
    // files ("return t end return init()"): where the first thing that is not begins.
    std::string tail() {
        while (tok_.kind != Tok::End) {
            // Any name passes, not just "return" and "end", so an assignment after the table is
            // noticed at its '=': "return t end x = 1" reports the '='.
            const bool closing =
                tok_.kind == Tok::Name || isSymbol("(") || isSymbol(")") || isSymbol(";");
            if (!closing) return "line " + std::to_string(tok_.line) + ": " + describe(tok_);
            // A text that cannot be split after the table does not undo the result; the lexer's
            // reason becomes the trailing note.
            if (!advance()) return lex_.failure.message;
        }
        return {};
    }

    // Keeps the first message. The nullopt it returns converts to the optional of any caller, so a
    // step can fail in one statement.
    std::nullopt_t fail(const std::string& what) {
        if (failure_.empty()) failure_ = "line " + std::to_string(tok_.line) + ": " + what;
        return std::nullopt;
    }

    // Names what was found for a message. Contents of texts and numbers are left out and names are
    // cut to 40 characters, which keeps a damaged file from filling the log.
    static std::string describe(const Token& t) {
        switch (t.kind) {
            case Tok::End:
                return "the end of the text";
            case Tok::Name:
                return "'" + t.text.substr(0, 40) + "'";
            case Tok::String:
                return "a text";
            case Tok::Number:
                return "a number";
            case Tok::Symbol:
                return "'" + t.text + "'";
        }
        return "?";
    }

    bool isSymbol(const char* s) const { return tok_.kind == Tok::Symbol && tok_.text == s; }

    // A key from a number: whole numbers stay numbers (so that lists can be told), any other
    // number becomes its text.
    static Key numberKey(const json& n) {
        if (n.is_number_integer()) {
            if (n.is_number_unsigned() &&
                n.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                return n.dump();
            }
            return n.get<int64_t>();
        }
        const double d = n.get<double>();
        // 2.0 and 2 are the same key, while 1.5 becomes "1.5". The bounds lie just inside the
        // range of int64_t, since casting a double beyond it is undefined.
        if (d == std::floor(d) && d >= -9.2e18 && d <= 9.2e18) return static_cast<int64_t>(d);
        return n.dump();
    }

    // Current token starts a value; on success the token after the value is current.
    std::optional<json> value(int depth) {
        if (tok_.kind == Tok::String) {
            json v = tok_.text;
            if (!advance()) return std::nullopt;
            return v;
        }
        if (tok_.kind == Tok::Number) {
            json v = tok_.number;
            if (!advance()) return std::nullopt;
            return v;
        }
        if (isSymbol("-")) {
            if (!advance()) return std::nullopt;
            // The minus is followed by its number, with or without space between; a second minus
            // never gets here, because "--" starts a comment.
            if (tok_.kind != Tok::Number) return fail("expected a number after '-'");
            json v = negate(tok_.number);
            if (!advance()) return std::nullopt;
            return v;
        }
        if (isSymbol("{")) return table(depth + 1);
        if (tok_.kind == Tok::Name) {
            if (tok_.text == "true" || tok_.text == "false") {
                json v = tok_.text == "true";
                if (!advance()) return std::nullopt;
                return v;
            }
            if (tok_.text == "nil") {
                if (!advance()) return std::nullopt;
                // A JSON null inside the optional, which is different from the empty optional of a
                // failure; table() turns it into a removed field.
                return json();  // absent
            }
            return fail("only literal values are read, not " + describe(tok_));
        }
        return fail("expected a value, found " + describe(tok_));
    }

    static json negate(const json& n) {
        if (n.is_number_unsigned()) {
            const uint64_t u = n.get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                return -static_cast<int64_t>(u);
            }
            // Beyond int64_t the negative value can only be held as a double, with its rounding.
            return -static_cast<double>(u);
        }
        if (n.is_number_integer())
            return -n.get<int64_t>();  // never INT64_MIN: it was read positive
        return -n.get<double>();
    }

    // Current token is the opening '{'; on success the token after the '}' is current.
    std::optional<json> table(int depth) {
        // Bounds the recursion between value and table, and with it the stack that a deeply nested
        // file can use. The outermost table has depth 1.
        if (depth > kLegacyMaxDepth) {
            return fail("tables nested deeper than " + std::to_string(kLegacyMaxDepth));
        }
        if (!advance()) return std::nullopt;
        std::map<Key, json> fields;  // null values are nil: they remove the key
        int64_t position = 1;
        // Needs no test for the end of the text: there value() fails with "expected a value", so
        // the loop cannot run on.
        while (!isSymbol("}")) {
            std::optional<Key> key;
            if (isSymbol("[")) {
                if (!advance()) return std::nullopt;
                // Any value is parsed here, even a table, and then refused unless it is a text or
                // a number.
                auto k = value(depth);
                if (!k) return std::nullopt;
                if (k->is_string()) {
                    key = k->get<std::string>();
                } else if (k->is_number()) {
                    key = numberKey(*k);
                } else {
                    return fail("only texts and numbers are read as keys");
                }
                if (!isSymbol("]")) return fail("expected ']', found " + describe(tok_));
                if (!advance()) return std::nullopt;
                if (!isSymbol("=")) return fail("expected '=', found " + describe(tok_));
                if (!advance()) return std::nullopt;
            } else if (tok_.kind == Tok::Name && !isReserved(tok_.text)) {
                // With one token of look-ahead the name has to be consumed before '=' can be seen,
                // so it is copied first. A name without '=' would be a variable, which has no
                // value here.
                std::string name = tok_.text;
                if (!advance()) return std::nullopt;
                if (!isSymbol("=")) {
                    return fail("only literal values are read, not '" + name.substr(0, 40) + "'");
                }
                if (!advance()) return std::nullopt;
                key = std::move(name);
            } else {
                // Only unkeyed values advance the count: in {5, x = 1, 7} the 5 gets key 1 and the
                // 7 gets key 2.
                key = position++;
            }
            auto v = value(depth);
            if (!v) return std::nullopt;
            if (v->is_null()) {
                // The position stays used up, so {1, nil, 3} keeps keys 1 and 3 and becomes an
                // object with "1" and "3", not a list. For a repeated key the last entry in the
                // text wins, and a nil there removes the earlier value.
                fields.erase(*key);
            } else {
                fields[*key] = std::move(*v);
            }
            // A separator before '}' is allowed, as in {1, 2,}, but {,} fails because the comma
            // stands where a value is expected.
            if (isSymbol(",") || isSymbol(";")) {
                if (!advance()) return std::nullopt;
            } else if (!isSymbol("}")) {
                return fail("expected ',', ';' or '}', found " + describe(tok_));
            }
        }
        if (!advance()) return std::nullopt;
        return build(std::move(fields));
    }

    // A list when the keys are exactly 1..n; otherwise an object with text keys, number keys
    // first, so that a text key equal to a number's text wins.
    static json build(std::map<Key, json> fields) {
        // An empty table gives no hint whether it was a list or a record; it is always read as an
        // object.
        if (fields.empty()) return json::object();
        const auto& firstKey = fields.begin()->first;
        const auto& lastKey = fields.rbegin()->first;
        // The map sorts number keys before texts, so a number at the end means there are no text
        // keys. Distinct whole numbers from 1 up to their own count leave no gap: keys 1, 2, 3
        // have size 3 and pass, keys 1 and 3 have size 2 and do not.
        if (std::holds_alternative<int64_t>(firstKey) && std::holds_alternative<int64_t>(lastKey) &&
            std::get<int64_t>(firstKey) == 1 &&
            std::get<int64_t>(lastKey) == static_cast<int64_t>(fields.size())) {
            json list = json::array();
            for (auto& [k, v] : fields) list.push_back(std::move(v));
            return list;
        }
        json obj = json::object();
        // Numbers come first in this order, so for {[1] = "a", ["1"] = "b"} the field "1" is
        // written twice and ends as "b".
        for (auto& [k, v] : fields) {
            if (std::holds_alternative<int64_t>(k)) {
                obj[std::to_string(std::get<int64_t>(k))] = std::move(v);
            } else {
                obj[std::get<std::string>(k)] = std::move(v);
            }
        }
        return obj;
    }

    Lexer lex_;
    Token tok_;
    std::string failure_;
};

}  // namespace

std::optional<nlohmann::json> readLegacyTable(std::string_view text, std::string* error,
                                              std::string* trailing) {
    if (trailing) trailing->clear();
    // Checked before any parsing, so that an oversized file costs neither time nor memory for
    // tokens.
    if (text.size() > kLegacyMaxBytes) {
        if (error) *error = "larger than " + std::to_string(kLegacyMaxBytes) + " bytes";
        return std::nullopt;
    }
    constexpr std::string_view marker = "local function init";
    // Tables before the marker are passed over in this way; without a marker the whole text is
    // searched. Lines in messages are counted from the start of the text that is left.
    if (size_t at = text.find(marker); at != std::string_view::npos) text = text.substr(at);
    return Parser(text).run(error, trailing);
}

}  // namespace grimtrail
