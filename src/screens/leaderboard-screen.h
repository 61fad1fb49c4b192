// The leaderboard screen of the game's own game service: the four modes' tables, each with its
// ten best scores by rank, opened over the menu by `sgs.showLeaderboard`. A table without a
// score says so. Asked for one leaderboard, the screen opens scrolled to its table.
#pragma once
#include <string>

#include "screens/service-screen.h"

namespace grimtrail {

class LeaderboardScreen : public ServiceScreen {
  public:
    static constexpr const char* kTarget = "leaderboard";
    static constexpr const char* kNoScores = "No scores yet";

    explicit LeaderboardScreen(Game& game) : ServiceScreen(game) {}

  protected:
    std::string title() const override { return "Leaderboards"; }
    const char* listName() const override { return "leaderboards"; }
    void fill(ScrollView& list, const ModalRequest& request) override;
};

}  // namespace grimtrail
