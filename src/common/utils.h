// Shuffling, distance, direction angle and the thousands separator used in score texts (`utils`).
#pragma once
#include <concepts>
#include <string>
#include <utility>
#include <vector>

#include "platform/random.h"

namespace grimtrail {

class Utils {
  public:
    explicit Utils(Random& random);

    // Fisher-Yates from the end, positions counted from 1: for i from n down to 2 swap the
    // elements at i and a uniform j in 1..i. Every draw comes from the game's one generator, so
    // a seed replays the same order.
    template <typename T>
    std::vector<T>& shuffleArray(std::vector<T>& array) {
        for (int64_t i = static_cast<int64_t>(array.size()); i >= 2; --i) {
            const int64_t j = random_.uniform(1, i);
            std::swap(array[static_cast<size_t>(i - 1)], array[static_cast<size_t>(j - 1)]);
        }
        return array;
    }

    double calcDistance(double x1, double y1, double x2, double y2) const;
    // Degrees from the first point towards the second, -180..180; with y growing downwards 90
    // points down, which is the display's clockwise rotation.
    double calcAngleRotation(double x1, double y1, double x2, double y2) const;

    // The number as text with commas between groups of three digits: 1234567 -> "1,234,567".
    template <std::integral I>
    std::string commaVvalue(I value) const {
        return commaText(std::to_string(value));
    }
    // Whole reals are written without a decimal point; the digits after the point are never
    // grouped: 1234.5 -> "1,234.5".
    std::string commaVvalue(double value) const;

    // Groups the digit run that follows the first digit of `text` and leaves the rest alone.
    // A text without any digit comes back unchanged.
    static std::string commaText(const std::string& text);

  private:
    Random& random_;
};

}  // namespace grimtrail
