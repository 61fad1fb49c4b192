#include "rules/points-manager.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/game.h"
#include "platform/log.h"
#include "rules/swipe-engine-delegate.h"

namespace grimtrail {

void PointsManager::init(int levelNo) {
    level = levelNo;
    levelPoints = 0;
    // Zero marks the requirement as not yet computed; without this reset the next call would
    // return the previous level's value.
    requiredPoints = 0;
    calcPointsToFinishLevel();
}

int PointsManager::calcPointsToFinishLevel() {
    // Level 1 needs 1000 points, level 4 needs 1000 + 200 × 3 = 1600.
    if (requiredPoints == 0) requiredPoints = 1000 + 200 * (level - 1);
    return requiredPoints;
}

int PointsManager::trackPoints(int count, std::optional<bool> perfect) {
    int points = count * SwipeEngineDelegate::SCORE_PER_PIECE;
    // SCORE_PER_PIECE is even, so the bonus of one half stays a whole number.
    if (perfect.value_or(false)) points = points * 3 / 2;
    // Held within an int: points taken back from a file may stand near its end.
    if (__builtin_add_overflow(levelPoints, points, &levelPoints))
        levelPoints =
            points > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return points;
}

int PointsManager::getProgress() const {
    // Before `init` the requirement is 0 and must not become a divisor; negative points, which a
    // saved block may hold, also read as 0 %.
    if (levelPoints <= 0 || requiredPoints == 0) return 0;
    // The division comes first: 290 of 1000 is 28 %, where 290 × 100 / 1000 rounded would be 29.
    return static_cast<int>(std::floor(static_cast<double>(levelPoints) / requiredPoints * 100));
}

PointBlock PointsManager::getSavePointData() const {
    PointBlock block;
    block.levelPoints = levelPoints;
    return block;
}

void PointsManager::loadData(const PointBlock& block) {
    if (!block.levelPoints) {
        game_.log.line("ERROR: the saved points hold no level points; the level's points stay " +
                       std::to_string(levelPoints));
        return;
    }
    const int64_t value = *block.levelPoints;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        game_.log.line("ERROR: the saved level points are out of range; the level's points stay " +
                       std::to_string(levelPoints));
        return;
    }
    levelPoints = static_cast<int>(value);
}

}  // namespace grimtrail
