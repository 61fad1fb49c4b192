/*
 * Translates the game's progress into leaderboard and achievement identifiers and sends it to the
 * one game-services client it owns. init chooses `store_` from the device, sets the identifiers
 * that store uses and starts the client; later calls switch on `store_` to pick the request that
 * client accepts. The report functions write the audit first and then go through
 * reportAchievement, which unlocks and saves, so progress is recorded even where there is no
 * store. Identifiers live in `modeIds_` for each mode and in separate fields for the totals of
 * played levels.
 */
#include "services/sgs.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "game/settings.h"
#include "persistence/checked-field.h"
#include "persistence/game-save.h"
#include "persistence/table-checks.h"
#include "platform/log.h"
#include "rules/modes/game-mode.h"
#include "services/local-game-services.h"

namespace grimtrail {

namespace {

// An absent text is printed as null, which keeps it distinct from an empty one.
nlohmann::json orNull(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// The names of a mode that has an entry of identifiers.
ModeServiceIds idsOf(int mode) {
    // Neither the mode nor its identifiers are checked, so `mode` must be one that has an entry,
    // such as a key of `modeIds_`.
    return *findGameMode(mode)->serviceIds();
}

int thresholdIndex(int threshold) {
    // 10 gives 0 and 50 gives 4. The division drops the remainder, so 35 gives 2 just like 30;
    // reachedLevelField rejects such values itself.
    return threshold / 10 - 1;
}

// One of the audit's maps, made empty when first written to.
template <typename Map>
Map& madeIfAbsent(std::optional<Map>& map) {
    if (!map) map.emplace();
    return *map;
}

// A count of `audit`: absent counts as 0, and one beyond the counters' range is held at its end.
long long count(const std::optional<int64_t>& value) {
    return std::clamp<int64_t>(value.value_or(0), 0, kMaxSavedCount);
}

}  // namespace

std::map<int, Sgs::ModeIds> Sgs::modesWithIds() {
    std::map<int, ModeIds> ids;
    // Indexing alone adds the entry; setDefaultIds writes the names into it later.
    for (const GameMode* mode : allGameModes())
        if (mode->serviceIds()) ids[mode->number()];
    return ids;
}

Sgs::ModeIds& Sgs::idsNamed(const char* field) {
    for (auto& [mode, ids] : modeIds_)
        if (std::string_view(idsOf(mode).field) == field) return ids;
    // The table of the modes always holds the four whose identifiers have names of their own.
    std::abort();
}

// The default names are set here so that identifiers can be read before init has run.
Sgs::Sgs(Game& game) : game_(game), client_(std::make_unique<LocalGameServices>(game)) {
    setDefaultIds();
}

// Defined where LocalGameServices is a complete type, which unique_ptr needs in order to delete
// the client.
Sgs::~Sgs() = default;

// Pairs each setting's name with a pointer to the string it sets, so a caller changes the
// identifiers by writing through the pointers. They point into `modeIds_` and stay good as long as
// its entries do. A mode whose field is ARCADE gives LEADERBOARD_ID_ARCADE,
// ACHIEVEMENT_ID_ARCADE_MODE and names such as ACHIEVEMENT_ID_ARCADE_REACHED_LEVEL_10.
// LEADERBOARD_ID itself is not in the list.
std::vector<std::pair<std::string, std::string*>> Sgs::namedFields() {
    std::vector<std::pair<std::string, std::string*>> fields;
    for (auto& [mode, ids] : modeIds_)
        fields.emplace_back(std::string("LEADERBOARD_ID_") + idsOf(mode).field, &ids.leaderboard);
    for (auto& [mode, ids] : modeIds_)
        fields.emplace_back(std::string("ACHIEVEMENT_ID_") + idsOf(mode).field + "_MODE",
                            &ids.playedMode);
    for (const auto& [mode, ids] : modeIds_) {
        for (int level : REACHED_LEVEL_THRESHOLDS) {
            fields.emplace_back(std::string("ACHIEVEMENT_ID_") + idsOf(mode).field +
                                    "_REACHED_LEVEL_" + std::to_string(level),
                                reachedLevelField(mode, level));
        }
    }
    // Must stand in the order of PLAYED_LEVELS_THRESHOLDS, because one index picks both the number
    // in the name and the field.
    std::string* levels[] = {&ACHIEVEMENT_ID_PLAYED_50_LEVELS, &ACHIEVEMENT_ID_PLAYED_100_LEVELS,
                             &ACHIEVEMENT_ID_PLAYED_200_LEVELS, &ACHIEVEMENT_ID_PLAYED_300_LEVELS};
    for (int i = 0; i < 4; ++i) {
        fields.emplace_back(
            "ACHIEVEMENT_ID_PLAYED_" + std::to_string(PLAYED_LEVELS_THRESHOLDS[i]) + "_LEVELS",
            levels[i]);
    }
    return fields;
}

void Sgs::setDefaultIds() {
    LEADERBOARD_ID = "gt_leaderboard_highscores";
    for (auto& [m, ids] : modeIds_) {
        ids.leaderboard = idsOf(m).defaultLeaderboard;
        const std::string mode = idsOf(m).word;
        ids.playedMode = "gt_a_" + mode;
        // The result is written through unchecked: every threshold has to be a multiple of 10 from
        // 10 to 50, or reachedLevelField returns null. A mode word of arcade and a level of 20
        // would give gt_a_arcade_20.
        for (int level : REACHED_LEVEL_THRESHOLDS)
            *reachedLevelField(m, level) = "gt_a_" + mode + "_" + std::to_string(level);
    }
    ACHIEVEMENT_ID_PLAYED_50_LEVELS = "gt_a_levels_50";
    ACHIEVEMENT_ID_PLAYED_100_LEVELS = "gt_a_levels_100";
    ACHIEVEMENT_ID_PLAYED_200_LEVELS = "gt_a_levels_200";
    ACHIEVEMENT_ID_PLAYED_300_LEVELS = "gt_a_levels_300";
}

void Sgs::setAmazonIds() {
    for (auto& [m, ids] : modeIds_) {
        // On Amazon a board's identifier is the bare word of its mode, without the prefix the
        // defaults carry.
        ids.leaderboard = idsOf(m).word;
        const std::string mode = idsOf(m).word;
        ids.playedMode = "played_" + mode;
        for (int level : REACHED_LEVEL_THRESHOLDS)
            *reachedLevelField(m, level) = "reached_" + mode + "_lv_" + std::to_string(level);
    }
    // Scores sent without a board go to the arcade board here, not to the separate high-score
    // board that setDefaultIds names.
    LEADERBOARD_ID = LEADERBOARD_ID_ARCADE;
    ACHIEVEMENT_ID_PLAYED_50_LEVELS = "played_lv_50";
    ACHIEVEMENT_ID_PLAYED_100_LEVELS = "played_lv_100";
    ACHIEVEMENT_ID_PLAYED_200_LEVELS = "played_lv_200";
    ACHIEVEMENT_ID_PLAYED_300_LEVELS = "played_lv_300";
}

void Sgs::setGooglePlayIds() {
    // The settings hold every name: the reader keeps the built-in placeholder for any entry the
    // file lacks or spoils.
    const auto& ids = game_.settings->googlePlayIds;
    for (auto& [name, field] : namedFields()) {
        const auto it = ids.find(name);
        // An entry that is missing or empty leaves the field as it was, so setDefaultIds must have
        // run before; the log line then names the identifier that stays in use.
        if (it != ids.end() && !it->second.empty()) {
            *field = it->second;
        } else {
            game_.log.line("sgs: no Google Play identifier for " + name + "; " + *field +
                           " is used");
        }
    }
    LEADERBOARD_ID = LEADERBOARD_ID_ARCADE;
}

std::string* Sgs::reachedLevelField(int mode, int threshold) {
    const auto ids = modeIds_.find(mode);
    const int i = thresholdIndex(threshold);
    // 5 gives index -1 and 60 gives 5, both outside the five slots; 35 would land in the slot of
    // 30 and is stopped by the remainder. The mode is tested here too, before its entry is used.
    if (ids == modeIds_.end() || i < 0 || i > 4 || threshold % 10 != 0) return nullptr;
    return &ids->second.reachedLevel[i];
}

std::string* Sgs::playedModeField(int mode) {
    const auto ids = modeIds_.find(mode);
    // Null tells the caller that the mode has no achievement; reportPlayedGameMode relies on this.
    return ids == modeIds_.end() ? nullptr : &ids->second.playedMode;
}

const std::string* Sgs::reachedLevelId(int mode, int threshold) const {
    // Casting const away lets both versions share one lookup. It changes nothing, since the lookup
    // only searches, and the caller gets a pointer to const.
    return const_cast<Sgs*>(this)->reachedLevelField(mode, threshold);
}

const std::string* Sgs::playedModeId(int mode) const {
    return const_cast<Sgs*>(this)->playedModeField(mode);
}

// Built anew on each call from the current identifiers, so a list taken before init can differ
// from one taken after it.
std::vector<Sgs::Achievement> Sgs::achievements() const {
    std::vector<Achievement> list;
    for (const auto& [m, ids] : modeIds_) {
        // Played-mode entries have no threshold and carry 0; the entries for total levels below
        // belong to no single mode and carry -1.
        list.push_back({ids.playedMode, Achievement::Kind::playedMode, m, 0});
        for (int level : REACHED_LEVEL_THRESHOLDS)
            list.push_back({*reachedLevelId(m, level), Achievement::Kind::reachedLevel, m, level});
    }
    const std::string* levels[] = {
        &ACHIEVEMENT_ID_PLAYED_50_LEVELS, &ACHIEVEMENT_ID_PLAYED_100_LEVELS,
        &ACHIEVEMENT_ID_PLAYED_200_LEVELS, &ACHIEVEMENT_ID_PLAYED_300_LEVELS};
    for (int i = 0; i < 4; ++i)
        list.push_back(
            {*levels[i], Achievement::Kind::playedLevels, -1, PLAYED_LEVELS_THRESHOLDS[i]});
    return list;
}

void Sgs::print(const char* call, nlohmann::json fields) const {
    // Printing is optional: with no receiver set, the call ends here.
    if (!printEvent) return;
    // `fields` has to be a JSON object, as the call's name is added as one more key; indexing a
    // list or a plain value by text would throw.
    fields["call"] = call;
    printEvent(eventLine("sgs", std::move(fields)));
}

// ---- the operations ----

void Sgs::init() {
    print("init", nlohmann::json::object());
    // Starts from the defaults each time, since the Game Center and desktop branches set no names
    // and Google Play falls back on them.
    setDefaultIds();
    const DeviceConfig& device = game_.deviceConfig;
    LocalGameServices& client = *client_;
    // Tested ahead of Android, so a device that answers yes to both gets Amazon's client.
    if (device.isAmazonStore()) {
        store_ = Store::amazon;
        client.initAmazon({true, true, false});
        setAmazonIds();
    } else if (device.isiOS()) {
        store_ = Store::gameCenter;
        client.init(LocalGameServices::Service::gameCenter);
    } else if (device.isAndroid()) {
        store_ = Store::googlePlay;
        setGooglePlayIds();
        // The client calls the listener inside its init and does not keep it, so capturing the
        // client by reference is enough.
        client.init(LocalGameServices::Service::googlePlay,
                    [&client](const LocalGameServices::InitEvent& event) {
                        // On a first run nobody is connected, so login is asked with user
                        // interaction and signs the local player in. On later runs the remembered
                        // sign-in makes it login(false), which changes nothing.
                        if (!event.data) return;
                        // The sign-in screen's answer is not waited for: a player who declines
                        // simply records nothing.
                        client.login(!client.isConnected());
                    });
    } else if (device.platform == desktopPlatformName() || device.isWeb()) {
        // The desktop and the browser have no store, so the game's own service is their game
        // service, asked the way the phones' platform client is, with the default identifiers.
        store_ = Store::desktop;
        client.init(LocalGameServices::Service::desktop);
    } else {
        store_ = Store::none;
        game_.log.line("sgs: no game service on " + device.platform +
                       "; scores and achievements are kept in the audit only");
    }
}

std::optional<std::string> Sgs::leaderboardOf(int mode) const {
    const auto ids = modeIds_.find(mode);
    // A mode without identifiers yields no board; if that result is handed on to submitScore, the
    // score goes to LEADERBOARD_ID.
    if (ids == modeIds_.end()) return std::nullopt;
    return ids->second.leaderboard;
}

std::optional<std::string> Sgs::getLeaderboardId(int mode) {
    std::optional<std::string> id = leaderboardOf(mode);
    print("getLeaderboardId", {{"mode", mode}, {"leaderboard", orNull(id)}});
    return id;
}

void Sgs::submitScore(const std::optional<std::string>& leaderboardId, int score) {
    const std::string board = leaderboardId.value_or(LEADERBOARD_ID);
    // The request names the board the score lands on.
    print("submitScore", {{"leaderboard", board}, {"score", score}});
    // The two kinds of client take differently named requests, and the client drops one that is
    // not its own, so this choice must match the start made in init.
    switch (store_) {
        case Store::amazon:
            client_->submitScore(board, score);
            break;
        case Store::gameCenter:
        case Store::googlePlay:
        case Store::desktop:
            client_->requestSetHighScore(board, score);
            break;
        case Store::none:
            break;
    }
}

void Sgs::unlockAchievement(const std::string& achievementId) {
    print("unlockAchievement", {{"achievement", achievementId}});
    switch (store_) {
        case Store::amazon:
            // Amazon's client knows progress, not unlocks, so an unlock is sent as 100 percent.
            client_->updateAchievement(achievementId, 100);
            break;
        case Store::gameCenter:
        case Store::googlePlay:
        case Store::desktop:
            client_->requestUnlockAchievement(achievementId);
            break;
        case Store::none:
            break;
    }
}

void Sgs::reportAchievement(const std::string& achievementId) {
    print("reportAchievement", {{"achievement", achievementId}});
    AuditTable& audit = game_.audit;
    // Marked on every call, even when already set; the unlock is sent again as well, and the
    // client ignores a percentage that is no higher than the stored one.
    madeIfAbsent(audit.localAchievementsUnlocked)[achievementId] = true;
    madeIfAbsent(audit.achievementsUnlocked)[achievementId] = true;
    unlockAchievement(achievementId);
    // This save also carries the audit changes the other report functions made just before calling
    // here. A report that reaches no achievement changes the audit in memory only.
    game_.GameData->saveAudit(game_.audit);
}

void Sgs::reportPlayedGameMode(int mode) {
    print("reportPlayedGameMode", {{"mode", mode}});
    // Recorded for any mode, with or without an achievement, under its number as text: mode 2
    // becomes the key "2".
    madeIfAbsent(game_.audit.playedMode)[std::to_string(mode)] = true;
    if (const std::string* id = playedModeId(mode)) reportAchievement(*id);
}

void Sgs::reportReachedLevel(int level, int mode) {
    print("reportReachedLevel", {{"level", level}, {"mode", mode}});
    std::map<std::string, int64_t>& maxLevels = madeIfAbsent(game_.audit.maxLevelReached);
    const std::string key = std::to_string(mode);
    const auto known = maxLevels.find(key);
    long long reached =
        count(known == maxLevels.end() ? std::nullopt : std::optional<int64_t>(known->second));
    // Only a higher level is written, so a shorter game later does not lower the record.
    if (level > reached) {
        reached = level;
        maxLevels[key] = level;
    }
    // The record above is kept for every mode, but only modes with identifiers have achievements
    // to report.
    if (!modeIds_.count(mode)) return;
    for (int threshold : REACHED_LEVEL_THRESHOLDS) {
        // Compares the best level ever, not the one just played: with a best of 34 and a level of
        // 12 now, a threshold of 30 is still reported. An unlock that was dropped earlier thus
        // gets another chance.
        if (reached >= threshold) reportAchievement(*reachedLevelId(mode, threshold));
    }
}

void Sgs::reportPlayedLevel(int levels) {
    print("reportPlayedLevel", {{"count", levels}});
    // `levels` is added to the stored count, which is brought into range first; the sum is held
    // between 0 and kMaxSavedCount instead of overflowing.
    const long long played =
        saturatingAdd(count(game_.audit.levelsPlayed), levels, 0, kMaxSavedCount);
    game_.audit.levelsPlayed = played;
    const std::string* ids[] = {&ACHIEVEMENT_ID_PLAYED_50_LEVELS, &ACHIEVEMENT_ID_PLAYED_100_LEVELS,
                                &ACHIEVEMENT_ID_PLAYED_200_LEVELS,
                                &ACHIEVEMENT_ID_PLAYED_300_LEVELS};
    for (int i = 0; i < 4; ++i) {
        // Every threshold up to the total is reported, not just the one newly passed: 95 played
        // and 10 more make 105, which reports 50 and 100 but not 200.
        if (played >= PLAYED_LEVELS_THRESHOLDS[i]) reportAchievement(*ids[i]);
    }
}

void Sgs::showLeaderboard(const std::optional<std::string>& leaderboardId) {
    print("showLeaderboard", {{"leaderboard", orNull(leaderboardId)}});
    switch (store_) {
        case Store::amazon:
            // Amazon's client shows one board at a time, so a call that names none needs the
            // default.
            client_->showLeaderboard(leaderboardId.value_or(LEADERBOARD_ID));
            break;
        case Store::gameCenter:
        case Store::googlePlay:
        case Store::desktop:
            // The platform's screen of all leaderboards, whatever was asked for.
            client_->showLeaderboards();
            break;
        case Store::none:
            game_.log.line("sgs: no game service here to show the leaderboards");
            break;
    }
}

void Sgs::showAchievements() {
    print("showAchievements", nlohmann::json::object());
    // Without a store the client was never started, so the call ends here with its own log line.
    // Otherwise the client itself picks the form of request its service takes, and no switch is
    // needed.
    if (store_ == Store::none) {
        game_.log.line("sgs: no game service here to show the achievements");
        return;
    }
    client_->showAchievements();
}

}  // namespace grimtrail
