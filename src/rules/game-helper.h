// Score, level points, mode objectives, the level countdown and the progress meter.
#pragma once

namespace grimtrail {

class Game;

class ScoreManager {
  public:
    explicit ScoreManager(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

class PointsManager {
  public:
    explicit PointsManager(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

class CollectibleItemManager {
  public:
    explicit CollectibleItemManager(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

class ScorePanicManager {
  public:
    explicit ScorePanicManager(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

class ProgressMeter {
  public:
    explicit ProgressMeter(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

class LevelTimer {
  public:
    explicit LevelTimer(Game& game) : game_(game) {}

  private:
    [[maybe_unused]] Game& game_;
};

}  // namespace grimtrail
