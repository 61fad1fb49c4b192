// The libc++ that comes with this emscripten has std::from_chars and std::to_chars for whole
// numbers only, and the game reads and writes decimal numbers with them (particle descriptions,
// the earlier release's saves, log lines). The web build includes this first in every C++ file:
// the same calls for a double. Reading keeps from_chars' own grammar (an optional '-', digits with
// an optional point, an optional exponent; no spaces, no '+', no hexadecimal), so a file reads
// the same in the browser as on the desktop; writing gives the shortest text that reads back.
#pragma once
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* p = first;
    if (p != last && *p == '-') ++p;
    int digits = 0;
    while (p != last && digit(*p)) ++p, ++digits;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && digit(*p)) ++p, ++digits;
    }
    if (digits == 0) return {first, errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exponent = q;
        while (q != last && digit(*q)) ++q;
        if (q != exponent) p = q;
    }
    const string text(first, p);
    errno = 0;
    const double v = strtod(text.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(v)) return {p, errc::result_out_of_range};
    value = v;
    return {p, errc()};
}

inline to_chars_result to_chars(char* first, char* last, double value) {
    char text[40];
    for (int precision = 1; precision <= 17; ++precision) {
        snprintf(text, sizeof text, "%.*g", precision, value);
        if (strtod(text, nullptr) == value || std::isnan(value)) break;
    }
    const size_t n = strlen(text);
    if (static_cast<size_t>(last - first) < n) return {last, errc::value_too_large};
    memcpy(first, text, n);
    return {first + n, errc()};
}

}  // namespace std
