// The rating prompt (`AppRater`): when the menu offers it, which options it lists, and what
// each option does.
//
// Until the module is built this is a stand-in that records its calls and offers nothing; its
// option ids are the real ones.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/stand-in.h"

namespace grimtrail {

class Game;

// One option of the rating prompt: its id and its frame on the dialog sheet.
struct RateOption {
    int id = 0;
    std::string frame;
};

class AppRaterService : public StandIn {
  public:
    static constexpr int REWARD_ID_LIKE_TOVALO = 1;
    static constexpr int REWARD_ID_RATE_APP = 2;
    static constexpr int REWARD_ID_FOLLOW_TWITTER = 3;
    static constexpr int REWARD_ID_LIKE_APP = 5;

    explicit AppRaterService(Game& game);

    std::vector<RateOption> getAvailableOptions();
    // The options to offer now, or nothing.
    std::optional<std::vector<RateOption>> checkOptions();
    void show(const std::optional<std::vector<RateOption>>& options,
              const std::function<void()>& onSceneClose);
};

// How an option reads in a recorded call.
std::string standInText(const RateOption& option);

}  // namespace grimtrail
