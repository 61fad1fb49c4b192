// The target score of "Score Panic" (`scorePanicManager`): each level asks for 900 + 100 × L
// points, earned against the countdown; the level manager adds every award and completes the
// level when the progress reaches 100.
#pragma once

namespace grimtrail {

class LevelManager;

class ScorePanicManager {
  public:
    LevelManager* observer = nullptr;
    int attackScore = 0;
    int score = 0;

    void init(LevelManager& levelObserver) { observer = &levelObserver; }
    void reset() { attackScore = 0, score = 0; }
    void setAttackScoreForLevel(int level) { attackScore = 900 + 100 * level; }
    int getAttackScore() const { return attackScore; }
    void setScore(int value) { score = value; }
    int getScore() const { return score; }
    void addScore(int points) { score += points; }
    // floor(score / attackScore × 100); 0 without points or without a target.
    int getProgress() const;
    // min(75 + 5 × level, 300) seconds.
    static int getTimeLimitForLevel(int level);
};

}  // namespace grimtrail
