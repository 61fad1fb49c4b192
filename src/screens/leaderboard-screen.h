// The leaderboard screen of the game's own game service: the four modes' tables, each with its
// ten best scores on this device by rank, opened over the menu by `sgs.showLeaderboard`. With a
// leaderboard server set, each mode first shows the world's best scores and the player's rank
// there, and the screen says plainly when the server cannot be reached; the tables fill in as
// its answers come. A table without a score says so. Asked for one leaderboard, the screen
// opens scrolled to its table.
#pragma once
#include <string>

#include "screens/service-screen.h"

namespace grimtrail {

class LeaderboardScreen : public ServiceScreen {
  public:
    static constexpr const char* kNoScores = "No scores yet";
    static constexpr const char* kOffline = "Offline";
    static constexpr const char* kOfflineText = "The server cannot be reached";
    static constexpr const char* kWaiting = "Asking the leaderboard server...";
    static constexpr const char* kWorld = "World";
    static constexpr const char* kLocal = "On this device";
    static constexpr const char* kNotRanked = "You have no ranked game yet";

    explicit LeaderboardScreen(Game& game) : ServiceScreen(game) {}
    void destroy(GroupObject& view) override;

  protected:
    std::string title() const override { return "Leaderboards"; }
    const char* listName() const override { return "leaderboards"; }
    void fill(ScrollView& list, const ModalRequest& request) override;

  private:
    void fillTables(ScrollView& list, bool scrollToWanted);
    // The world's answers came: the list is laid out again where it stood.
    void refill();
    std::string wanted_;
};

}  // namespace grimtrail
