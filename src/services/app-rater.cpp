/*
 * Decides when the rating prompt is due and carries out what the player picks in it. One table
 * ties each option's id to its frame and to the flag in the saved state, so listing an option and
 * marking it as taken use the same field. A choice comes back from the dialog as text, is turned
 * into an id, recorded and saved, and only then opens its page.
 */
#include "services/app-rater.h"

#include <charconv>

#include "game/app.h"
#include "game/game.h"
#include "game/modal-request.h"
#include "kiv/timer.h"
#include "persistence/game-save.h"
#include "platform/log.h"

namespace grimtrail {

namespace {

// `flag` points to a member of PlayerState rather than to a value, so the constant table works
// with whichever state it is applied to.
struct OptionRow {
    int id;
    const char* frame;
    std::optional<bool> PlayerState::*flag;
};

// In the order the dialog lists them.
constexpr OptionRow kOptions[] = {
    {AppRaterService::REWARD_ID_RATE_APP, "rate-app", &PlayerState::didRateApp},
    {AppRaterService::REWARD_ID_LIKE_TOVALO, "like-tovalo", &PlayerState::didLikeTovalo},
    {AppRaterService::REWARD_ID_LIKE_APP, "like-grimtrail", &PlayerState::didLikeApp},
    {AppRaterService::REWARD_ID_FOLLOW_TWITTER, "follow-tovalo", &PlayerState::didFollowTwitter},
};

}  // namespace

AppRaterService::AppRaterService(Game& game) : game_(game) {}

std::vector<RateOption> AppRaterService::getAvailableOptions() {
    const PlayerState& state = game_.state;
    std::vector<RateOption> options;
    // Where the build has no store page (the desktop) there is nothing to rate on: the option
    // is not offered rather than offered to do nothing.
    const bool canRate = !game_.app->rateAppPageUrl().empty();
    for (const OptionRow& row : kOptions) {
        if (row.id == REWARD_ID_RATE_APP && !canRate) continue;
        // A flag that was never set counts as not taken. The parentheses are needed, since
        // `.value_or` would otherwise bind to `row.flag`.
        if (!(state.*row.flag).value_or(false)) options.push_back({row.id, row.frame});
    }
    return options;
}

std::optional<std::vector<RateOption>> AppRaterService::checkOptions() {
    // Created when first looked at, and so saved with the next save of `state`.
    std::optional<int64_t>& counter = game_.state.rewardCheckCount;
    if (!counter) counter = 0;
    const long long count = *counter;
    // Zero is ruled out separately because 0 % 10 is 0 too: 10 and 20 pass, 0 and 15 do not. The
    // counter is not changed here, so asking again at 10 gives the same answer.
    if (count <= 0 || count % 10 != 0) return std::nullopt;
    auto options = getAvailableOptions();
    if (options.empty()) return std::nullopt;
    return options;
}

void AppRaterService::show(const std::optional<std::vector<RateOption>>& options,
                           const std::function<void()>& onSceneClose) {
    ModalRequest request;
    request.options.effect = SceneEffect::zoomOutInFade;
    request.options.time = DIALOG_TRANSITION_MS;
    request.options.isModal = true;
    request.options.params.dialog = DialogId::appRater;
    request.onSceneClose = onSceneClose;
    // The handler keeps `this`, so the service has to outlive the dialog.
    request.onClick = [this](const std::string& id, std::function<void()> refill) {
        int value = 0;
        const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
        // The whole text must be a number: "2" is taken, while "2x" stops before its end and an
        // empty text is an error. The log line quotes at most 20 characters of it.
        if (error != std::errc() || end != id.data() + id.size()) {
            game_.log.line("AppRater: \"" + id.substr(0, 20) + "\" is no option; nothing done");
            return;
        }
        onOptionChosen(value, refill);
    };
    showModal(game_, std::move(request));
}

void AppRaterService::onOptionChosen(int id, const std::function<void()>& refill) {
    const OptionRow* row = nullptr;
    // Runs through the whole table and keeps the match; the ids differ, so there is at most one.
    for (const OptionRow& r : kOptions) row = r.id == id ? &r : row;
    if (!row) {
        game_.log.line("AppRater: " + std::to_string(id) + " is no option; nothing done");
        return;
    }
    // Taken the moment it is chosen, whether or not its page opens.
    game_.state.*row->flag = true;
    // Saved before the page opens, so the choice is on record even if the player does not return
    // to the game.
    game_.GameData->saveState(game_.state);
    App& app = *game_.app;
    switch (id) {
        case REWARD_ID_RATE_APP:
            app.openRateAppPage();
            break;
        case REWARD_ID_LIKE_TOVALO:
            app.openURL(app.fbUrl);
            break;
        case REWARD_ID_LIKE_APP:
            app.openURL(app.fbAppUrl);
            break;
        case REWARD_ID_FOLLOW_TWITTER:
            app.openURL(app.twitterUrl);
            break;
        // Not reached for an unknown id, which has already returned above; a new row in the table
        // needs its own case here, or choosing it would only set its flag.
        default:
            break;
    }
    // An empty `refill` is not scheduled, as calling an empty std::function throws.
    if (refill) game_.kivtimer->performWithDelay(REFILL_DELAY_MS, refill);
}

}  // namespace grimtrail
