// The points earned in the current level against the level's points requirement
// (`pointsManager`); in "Score Panic" their share drives the progress meter. The point block of
// the saved game holds them.
#pragma once
#include <optional>

#include "persistence/saved-game.h"

namespace grimtrail {

class Game;

class PointsManager {
  public:
    explicit PointsManager(Game& game) : game_(game) {}

    int level = 0;
    int levelPoints = 0;
    int requiredPoints = 0;

    // Starts the level's points at 0 and computes its requirement.
    void init(int levelNo);
    // 1000 + 200 × (level − 1), computed once per init.
    int calcPointsToFinishLevel();
    // Books count × SCORE_PER_PIECE, half as much again for a perfect path
    // (an absent flag is no perfect path), and returns it.
    int trackPoints(int count, std::optional<bool> perfect = std::nullopt);
    // floor(levelPoints / requiredPoints × 100); 0 without points; may pass 100.
    int getProgress() const;

    PointBlock getSavePointData() const;
    // A block without `levelPoints`, or with more than an int holds, is reported and leaves the
    // points as they are.
    void loadData(const PointBlock& block);

  private:
    Game& game_;
};

}  // namespace grimtrail
