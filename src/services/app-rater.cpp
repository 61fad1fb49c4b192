#include "services/app-rater.h"

namespace grimtrail {

std::string standInText(const RateOption& option) {
    std::string text = "{";
    text += std::to_string(option.id);
    text += ", ";
    text += standInText(option.frame);
    text += '}';
    return text;
}

AppRaterService::AppRaterService(Game& game) : StandIn(game, "AppRater") {}

std::vector<RateOption> AppRaterService::getAvailableOptions() {
    record("getAvailableOptions");
    return {};
}
std::optional<std::vector<RateOption>> AppRaterService::checkOptions() {
    record("checkOptions");
    return std::nullopt;
}
void AppRaterService::show(const std::optional<std::vector<RateOption>>& options,
                           const std::function<void()>& onSceneClose) {
    record("show", options, onSceneClose);
}

}  // namespace grimtrail
