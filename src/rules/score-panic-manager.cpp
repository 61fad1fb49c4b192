#include "rules/score-panic-manager.h"

#include <algorithm>
#include <cmath>

namespace grimtrail {

int ScorePanicManager::getProgress() const {
    // After reset there is no target yet; points earned then must not divide by zero.
    if (score <= 0 || attackScore <= 0) return 0;
    return static_cast<int>(std::floor(static_cast<double>(score) / attackScore * 100));
}

int ScorePanicManager::getTimeLimitForLevel(int level) {
    return std::min(75 + 5 * level, 300);
}

}  // namespace grimtrail
