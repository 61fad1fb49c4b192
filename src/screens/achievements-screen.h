// The achievements screen of the game's own game service: the game's 28 achievements in its own
// order, in a section per mode and one for the level counts, each with a tick when the service
// has it unlocked, opened over the menu by `sgs.showAchievements`.
#pragma once
#include <string>

#include "screens/service-screen.h"
#include "services/sgs.h"

namespace grimtrail {

class AchievementsScreen : public ServiceScreen {
  public:
    explicit AchievementsScreen(Game& game) : ServiceScreen(game) {}

  protected:
    std::string title() const override { return "Achievements"; }
    const char* listName() const override { return "achievements"; }
    void fill(ScrollView& list, const ModalRequest& request) override;
};

// The line the screen shows for an achievement under its section's heading: "Played a game",
// "Reached level 20", "Completed 50 levels".
std::string achievementTitle(const Sgs::Achievement& achievement);
// The heading of the achievement's section: its mode's name, or "All modes" for the level
// counts.
std::string achievementSection(Game& game, const Sgs::Achievement& achievement);

}  // namespace grimtrail
