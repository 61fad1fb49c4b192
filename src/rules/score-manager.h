// The game score over all levels of a game (`scoreManager`): shown in the HUD, sent to the
// mode's leaderboard and quoted when the game is over.
#pragma once
#include <limits>

namespace grimtrail {

class ScoreManager {
  public:
    int score = 0;

    void init() { score = 0; }
    int getScore() const { return score; }
    void setScore(int value) { score = value; }
    // Held within an int: a score taken back from a file may stand near its end.
    void updateScore(int delta) {
        if (__builtin_add_overflow(score, delta, &score))
            score = delta > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
};

}  // namespace grimtrail
