/*
 * Holds leaderboard scores, achievement percentages and a sign-in flag in memory, with a saved
 * table behind each. A start, init or initAmazon, has to come first: it sets `service_` and loads
 * the tables, and neither works a second time. Each score, unlock or screen request then passes
 * through accept, which logs it and decides whether it goes further. Accepted scores and
 * percentages go to recordScore or recordAchievement, which change the map in memory and save the
 * whole table only if something changed.
 */
#include "services/local-game-services.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/modal-request.h"
#include "persistence/checked-field.h"
#include "persistence/table-checks.h"
#include "platform/log.h"
#include "platform/table-store.h"

namespace grimtrail {

namespace {

// Dumping the text as a JSON string adds the quotes and escapes control characters, so an
// identifier with a line break still fills one log line. The replace handler swaps invalid UTF-8
// for a replacement character, where the default handler would throw.
std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A whole percentage is written without decimals: 100.0 gives "100", while 33.5 differs from its
// rounded 34 and gives "33.500000".
std::string percentText(double percent) {
    const double whole = std::round(percent);
    return whole == percent ? std::to_string(static_cast<long long>(whole))
                            : std::to_string(percent);
}

}  // namespace

const char* serviceName(LocalGameServices::Service service) {
    switch (service) {
        case LocalGameServices::Service::gameCenter:
            return "Game Center";
        case LocalGameServices::Service::googlePlay:
            return "Google Play game services";
        case LocalGameServices::Service::amazon:
            return "Amazon game services";
        case LocalGameServices::Service::desktop:
            return "desktop game services";
    }
    // Reached only by a value outside the enumeration; leaving out a default case lets a compiler
    // warn about a service without a name.
    return "game services";
}

LocalGameServices::LocalGameServices(Game& game) : game_(game) {}

void LocalGameServices::note(const std::string& request) {
    // The oldest request leaves before the new one enters, so the list never grows past
    // kKeptRequests.
    if (requests_.size() == kKeptRequests) requests_.pop_front();
    requests_.push_back(request);
}

bool LocalGameServices::accept(const std::string& request, bool amazonRequest) {
    // Noted ahead of the checks, so requests() also holds what is dropped below.
    note(request);
    // This check has to come first, since the later ones read the value of `service_`.
    if (!service_) {
        game_.log.line("game services: " + request + " before the client started; dropped");
        return false;
    }
    const std::string prefix = std::string(serviceName(*service_)) + ": " + request;
    // The request's kind must match the started client's: submitScore passes true, so on Google
    // Play true meets false and it is dropped, as is requestSetHighScore on Amazon.
    if (amazonRequest != (*service_ == Service::amazon)) {
        game_.log.line(prefix + " is not a request of this client; dropped");
        return false;
    }
    if (!isConnected()) {
        game_.log.line(prefix + " with nobody signed in; not recorded");
        return false;
    }
    game_.log.line(prefix);
    return true;
}

bool LocalGameServices::isConnected() const {
    if (!service_) return false;
    // Only Google Play depends on the sign-in flag; any other started service counts as connected.
    return *service_ != Service::googlePlay || signedIn_;
}

void LocalGameServices::load() {
    TableStore& store = *game_.tableStore;
    leaderboards_.clear();
    achievements_.clear();
    // Whatever a damaged table holds that is not a score or a percentage is left out with one
    // line, the file kept first (the next save replaces it); the store keeps aside a file that
    // does not parse at all.
    // A file that holds no table of fields (a list) is the player's too: kept, and begun afresh.
    const auto fields = [&](const char* name, std::optional<nlohmann::json>& table,
                            FieldReport& report) -> const nlohmann::json* {
        // All three reads share one `loaded` value and the returned pointer points into it, so
        // each table must be used up before the next call overwrites it.
        table = store.load(name);
        if (!table) return nullptr;
        if (table->is_object()) return &*table;
        report.reject("the file", describeValue(*table) + ", not a table of fields",
                      "an empty table");
        return nullptr;
    };
    std::optional<nlohmann::json> loaded;
    FieldReport boards(game_.log, LEADERBOARDS_TABLE, &store);
    if (const nlohmann::json* table = fields(LEADERBOARDS_TABLE, loaded, boards)) {
        for (const auto& [board, scores] : table->items()) {
            std::vector<long long>& kept = leaderboards_[board];
            const nlohmann::json* list = readList(*table, board, boards);
            for (size_t i = 0; list && i < list->size(); ++i) {
                const std::string at = board + "[" + std::to_string(i) + "]";
                if (const auto s = intValue((*list)[i], at, 0, kMaxSavedScore, boards))
                    kept.push_back(*s);
            }
            // recordScore searches these lists by halving and needs them best first and at most
            // ten long, so the order and length found in the file are not relied on: 5, 900, 40
            // becomes 900, 40, 5.
            std::stable_sort(kept.begin(), kept.end(), std::greater<>());
            if (kept.size() > kBestScores) kept.resize(kBestScores);
        }
    }
    FieldReport unlocked(game_.log, ACHIEVEMENTS_TABLE, &store);
    if (const nlohmann::json* table = fields(ACHIEVEMENTS_TABLE, loaded, unlocked)) {
        for (const auto& [id, percent] : table->items()) {
            (void)percent;
            // The fallback of -1 lies outside the range of 0 to 100, so an entry that yields it
            // fails the next test and is left out.
            const double value = readNumber(*table, id, -1, 0, 100, unlocked);
            if (value >= 0) achievements_[id] = value;
        }
    }
    FieldReport player(game_.log, PLAYER_TABLE, &store);
    if (const nlohmann::json* table = fields(PLAYER_TABLE, loaded, player))
        signedIn_ = readBool(*table, "signedIn", false, player);
}

void LocalGameServices::init(Service service, InitListener listener) {
    const std::string request = std::string("init(") + serviceName(service) + ")";
    if (service == Service::amazon) {
        game_.log.line("game services: " + request + ": Amazon's client starts with its flags");
        return;
    }
    if (service_) {
        game_.log.line("game services: " + request + ": already started; ignored");
        return;
    }
    // Set before the listener is called, because the listener may send requests at once and accept
    // drops them while no service is set.
    service_ = service;
    note(request);
    game_.log.line(std::string(serviceName(service)) + ": " + request);
    load();
    if (listener) {
        InitEvent event;
        // Filled in after load, so on Google Play it already reflects a sign-in remembered from an
        // earlier run.
        event.data = InitData{.isConnected = isConnected()};
        listener(event);
    }
}

void LocalGameServices::initAmazon(AmazonFlags flags) {
    // The flags only shape the text of the request; recording does not depend on them.
    const std::string request = std::string("init(leaderboards ") +
                                (flags.leaderboards ? "on" : "off") + ", achievements " +
                                (flags.achievements ? "on" : "off") + ", whispersync " +
                                (flags.whispersync ? "on" : "off") + ")";
    if (service_) {
        game_.log.line("game services: " + request + ": already started; ignored");
        return;
    }
    service_ = Service::amazon;
    note(request);
    game_.log.line(std::string(serviceName(*service_)) + ": " + request);
    load();
}

void LocalGameServices::login(bool userInitiated) {
    const std::string request =
        std::string("login(") + (userInitiated ? "with" : "without") + " user interaction)";
    // Login notes itself and does not go through accept, which would drop it while nobody is
    // signed in, the very state it is meant to end.
    note(request);
    if (!service_ || *service_ != Service::googlePlay) {
        game_.log.line("game services: " + request + " to a client without logins; dropped");
        return;
    }
    game_.log.line(std::string(serviceName(*service_)) + ": " + request);
    // No sign-in screen exists here: asked with user interaction, the local player signs in.
    if (!userInitiated || signedIn_) return;
    // The saved flag is what load reads at the next start, so the player stays signed in across
    // runs.
    signedIn_ = true;
    game_.tableStore->save(PLAYER_TABLE, {{"signedIn", true}});
}

void LocalGameServices::recordScore(const std::string& leaderboardId, long long score) {
    // Refused before the map is touched, so a bad score does not create an empty board.
    if (score < 0) {
        game_.log.line("game services: a score below 0 is no score; not recorded");
        return;
    }
    std::vector<long long>& best = leaderboards_[leaderboardId];
    // An equal score does not push an earlier one down.
    const auto at = std::upper_bound(best.begin(), best.end(), score, std::greater<>());
    // On a full board whose tenth score is 50, a new 50 or 40 gets position 10 and nothing is
    // saved; a 60 goes in ahead and the resize below cuts the last one off.
    if (static_cast<size_t>(at - best.begin()) >= kBestScores) return;
    best.insert(at, score);
    if (best.size() > kBestScores) best.resize(kBestScores);
    nlohmann::json table = nlohmann::json::object();
    // The table is rebuilt from every board, not just the changed one, because a save replaces the
    // stored table.
    for (const auto& [board, scores] : leaderboards_) table[board] = scores;
    game_.tableStore->save(LEADERBOARDS_TABLE, table);
}

void LocalGameServices::recordAchievement(const std::string& achievementId, double percent) {
    // Infinity has to be caught before the cap below, which would turn it into 100 and so into an
    // unlock.
    if (!std::isfinite(percent) || percent < 0) {
        game_.log.line("game services: " + quoted(achievementId) +
                       " updated to no percentage; not recorded");
        return;
    }
    percent = std::min(percent, 100.0);
    // Progress never goes back, and an unlock sent again changes nothing.
    const auto it = achievements_.find(achievementId);
    // With 60 stored, 40 is ignored and 80 replaces it. A first report of 0 is still stored, as
    // there is no entry to compare with.
    if (it != achievements_.end() && it->second >= percent) return;
    achievements_[achievementId] = percent;
    nlohmann::json table = nlohmann::json::object();
    for (const auto& [id, p] : achievements_) table[id] = p;
    game_.tableStore->save(ACHIEVEMENTS_TABLE, table);
}

void LocalGameServices::requestSetHighScore(const std::string& category, long long value) {
    if (accept(
            "setHighScore(category " + quoted(category) + ", value " + std::to_string(value) + ")",
            false))
        recordScore(category, value);
}

void LocalGameServices::requestUnlockAchievement(const std::string& identifier) {
    if (accept("unlockAchievement(identifier " + quoted(identifier) + ")", false))
        recordAchievement(identifier, 100);
}

void LocalGameServices::submitScore(const std::string& leaderboardId, long long score) {
    if (accept("submitScore(" + quoted(leaderboardId) + ", " + std::to_string(score) + ")", true))
        recordScore(leaderboardId, score);
}

void LocalGameServices::updateAchievement(const std::string& achievementId, double percent) {
    if (accept("updateAchievement(" + quoted(achievementId) + ", " + percentText(percent) + ")",
               true))
        recordAchievement(achievementId, percent);
}

void LocalGameServices::openScreen(const SceneParams& params, const char* screen) {
    // `params` carries the overlay to open and, for a single board, its identifier; a failure to
    // open is only logged, not returned to the caller.
    ModalRequest request;
    request.options.effect = SceneEffect::zoomOutInFade;
    request.options.time = MODAL_ZOOM_MS;
    request.options.isModal = true;
    request.options.params = params;
    if (!showModal(game_, std::move(request)))
        game_.log.line(std::string("game services: the ") + screen + " screen could not open");
}

void LocalGameServices::showLeaderboards() {
    if (accept("show(leaderboards)", false))
        openScreen({.target = ModalTarget::leaderboard}, "leaderboard");
}

void LocalGameServices::showLeaderboard(const std::string& leaderboardId) {
    if (!accept("showLeaderboardOverlay(" + quoted(leaderboardId) + ")", true)) return;
    SceneParams params;
    params.target = ModalTarget::leaderboard;
    params.leaderboard = leaderboardId;
    openScreen(params, "leaderboard");
}

void LocalGameServices::showAchievements() {
    // The kind is taken from the started service, so accept's check of the kind passes for both
    // clients. Before a start it is false, and accept drops the request at its first check.
    const bool amazon = service_ && *service_ == Service::amazon;
    if (accept(amazon ? "showAchievementsOverlay()" : "show(achievements)", amazon))
        openScreen({.target = ModalTarget::achievements}, "achievements");
}

std::vector<long long> LocalGameServices::bestScores(const std::string& leaderboardId) const {
    const auto it = leaderboards_.find(leaderboardId);
    return it == leaderboards_.end() ? std::vector<long long>{} : it->second;
}

bool LocalGameServices::isUnlocked(const std::string& achievementId) const {
    const auto it = achievements_.find(achievementId);
    // Partial progress does not count: 99.5 is still locked.
    return it != achievements_.end() && it->second >= 100;
}

}  // namespace grimtrail
