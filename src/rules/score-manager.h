// The game score over all levels of a game (`scoreManager`): shown in the HUD, sent to the
// mode's leaderboard and quoted when the game is over.
#pragma once

namespace grimtrail {

class ScoreManager {
  public:
    int score = 0;

    void init() { score = 0; }
    int getScore() const { return score; }
    void setScore(int value) { score = value; }
    void updateScore(int delta) { score += delta; }
};

}  // namespace grimtrail
