// The rating prompt (`AppRater`): when the menu offers it, which options it lists, and what
// each option does. An option the player has taken is remembered in `state` and not offered
// again.
//
// The prompt's counter `state.rewardCheckCount` grows by one with every completed level (the
// level manager counts it beside `levelUpCount`), so the menu offers the prompt when it shows
// after the 10th, 20th, ... completed level.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace grimtrail {

class Game;

// One option of the rating prompt: its id and its frame on the dialog sheet.
struct RateOption {
    int id = 0;
    std::string frame;
    bool operator==(const RateOption&) const = default;
};

class AppRaterService {
  public:
    static constexpr int REWARD_ID_LIKE_TOVALO = 1;
    static constexpr int REWARD_ID_RATE_APP = 2;
    static constexpr int REWARD_ID_FOLLOW_TWITTER = 3;
    static constexpr int REWARD_ID_LIKE_APP = 5;
    // The dialog lists what is left a second after a choice: the player is back from the
    // page by then, or the list is right when they come back.
    static constexpr double REFILL_DELAY_MS = 1000;
    static constexpr double DIALOG_TRANSITION_MS = 300;

    explicit AppRaterService(Game& game);

    // The options not taken yet, in the order rate, like the maker, like the game, follow.
    std::vector<RateOption> getAvailableOptions();
    // The options to offer now, or nothing: only when the counter is a multiple of 10 above 0
    // and something is left to offer.
    std::optional<std::vector<RateOption>> checkOptions();
    // Opens the rating dialog; `onSceneClose` runs when it has closed. The dialog lists the
    // options still available each time it fills its list, so `options` (those checkOptions
    // found) and what it shows are one list.
    void show(const std::optional<std::vector<RateOption>>& options,
              const std::function<void()>& onSceneClose);
    // The dialog's choice: remembered and saved, its page opened, and `refill` called a second
    // later. An id that is no option does nothing.
    void onOptionChosen(int id, const std::function<void()>& refill);

  private:
    Game& game_;
};

}  // namespace grimtrail
