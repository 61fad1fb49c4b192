#include "common/utils.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace grimtrail {

Utils::Utils(Random& random) : random_(random) {}

double Utils::calcDistance(double x1, double y1, double x2, double y2) const {
    return std::hypot(x2 - x1, y2 - y1);
}

double Utils::calcAngleRotation(double x1, double y1, double x2, double y2) const {
    return std::atan2(y2 - y1, x2 - x1) * 180.0 / std::numbers::pi;
}

std::string Utils::commaVvalue(double value) const {
    char buf[64];
    // Whole values that a double holds exactly are written as plain digits, like whole numbers.
    if (std::isfinite(value) && value == std::floor(value) &&
        std::fabs(value) < 9.007199254740992e15) {
        std::snprintf(buf, sizeof buf, "%.0f", value);
    } else {
        std::snprintf(buf, sizeof buf, "%.14g", value);
    }
    return commaText(buf);
}

std::string Utils::commaText(const std::string& text) {
    auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    size_t first = 0;
    while (first < text.size() && !isDigit(text[first])) ++first;
    if (first == text.size()) return text;

    const size_t runBegin = first + 1;
    size_t runEnd = runBegin;
    while (runEnd < text.size() && isDigit(text[runEnd])) ++runEnd;

    std::string run = text.substr(runBegin, runEnd - runBegin);
    // Insert from the right so that the positions still to come stay valid.
    for (size_t k = run.size(); k >= 3; k -= 3) run.insert(k - 3, 1, ',');
    return text.substr(0, runBegin) + run + text.substr(runEnd);
}

}  // namespace grimtrail
