#include "persistence/table-codec.h"

#include <string>

#include "persistence/table-checks.h"

namespace grimtrail {

using nlohmann::json;

namespace {

// Each take* moves a checked field out of `table` into its member; what the checks left of
// another type (nothing, after them) stays behind with the unknown fields and is kept.
void take(json& table, const char* key, std::optional<bool>& out) {
    auto it = table.find(key);
    if (it == table.end() || !it->is_boolean()) return;
    out = it->get<bool>();
    table.erase(it);
}

void take(json& table, const char* key, std::optional<int64_t>& out) {
    auto it = table.find(key);
    if (it == table.end() || !it->is_number_integer()) return;
    out = it->get<int64_t>();
    table.erase(it);
}

void take(json& table, const char* key, std::optional<double>& out) {
    auto it = table.find(key);
    if (it == table.end() || !it->is_number()) return;
    out = it->get<double>();
    table.erase(it);
}

template <typename V>
void take(json& table, const char* key, std::optional<std::map<std::string, V>>& out) {
    auto it = table.find(key);
    if (it == table.end() || !it->is_object()) return;
    std::map<std::string, V> map;
    for (const auto& [k, v] : it->items()) {
        if constexpr (std::is_same_v<V, bool>) {
            if (!v.is_boolean()) return;
            map.emplace(k, v.template get<bool>());
        } else {
            if (!v.is_number_integer()) return;
            map.emplace(k, v.template get<V>());
        }
    }
    out = std::move(map);
    table.erase(it);
}

ExtraFields rest(const json& table) {
    ExtraFields extra;
    for (const auto& [k, v] : table.items()) extra.fields.emplace(k, v.dump());
    return extra;
}

json withExtra(const ExtraFields& extra) {
    json out = json::object();
    for (const auto& [k, text] : extra.fields) {
        json v = json::parse(text, nullptr, false);
        if (!v.is_discarded()) out[k] = std::move(v);
    }
    return out;
}

template <typename T>
void put(json& out, const char* key, const std::optional<T>& value) {
    if (value) out[key] = *value;
}

LocalDateRecord decodeDate(json table) {
    LocalDateRecord d;
    take(table, "year", d.year);
    take(table, "month", d.month);
    take(table, "day", d.day);
    take(table, "hour", d.hour);
    take(table, "min", d.min);
    take(table, "sec", d.sec);
    take(table, "wday", d.wday);
    take(table, "yday", d.yday);
    take(table, "isdst", d.isdst);
    d.extra = rest(table);
    return d;
}

json encodeDate(const LocalDateRecord& d) {
    json out = withExtra(d.extra);
    put(out, "year", d.year);
    put(out, "month", d.month);
    put(out, "day", d.day);
    put(out, "hour", d.hour);
    put(out, "min", d.min);
    put(out, "sec", d.sec);
    put(out, "wday", d.wday);
    put(out, "yday", d.yday);
    put(out, "isdst", d.isdst);
    return out;
}

}  // namespace

PlayerState decodePlayerState(json table, FieldReport& report) {
    PlayerState s;
    if (!table.is_object()) return s;
    checkStateTable(table, report);
    take(table, "firstRun", s.firstRun);
    take(table, "showedTutorial", s.showedTutorial);
    take(table, "showedGameContextHelp", s.showedGameContextHelp);
    take(table, "isShowGameplayTut", s.isShowGameplayTut);
    take(table, "isShowZenModeTut", s.isShowZenModeTut);
    take(table, "levelUpCount", s.levelUpCount);
    take(table, "rewardCheckCount", s.rewardCheckCount);
    take(table, "didRateApp", s.didRateApp);
    take(table, "didLikeTovalo", s.didLikeTovalo);
    take(table, "didLikeApp", s.didLikeApp);
    take(table, "didFollowTwitter", s.didFollowTwitter);
    if (auto it = table.find("gaveDailyLoginItem"); it != table.end() && it->is_object()) {
        s.gaveDailyLoginItem = decodeDate(std::move(*it));
        table.erase(it);
    }
    s.extra = rest(table);
    return s;
}

json encodePlayerState(const PlayerState& s) {
    json out = withExtra(s.extra);
    put(out, "firstRun", s.firstRun);
    put(out, "showedTutorial", s.showedTutorial);
    put(out, "showedGameContextHelp", s.showedGameContextHelp);
    put(out, "isShowGameplayTut", s.isShowGameplayTut);
    put(out, "isShowZenModeTut", s.isShowZenModeTut);
    put(out, "levelUpCount", s.levelUpCount);
    put(out, "rewardCheckCount", s.rewardCheckCount);
    put(out, "didRateApp", s.didRateApp);
    put(out, "didLikeTovalo", s.didLikeTovalo);
    put(out, "didLikeApp", s.didLikeApp);
    put(out, "didFollowTwitter", s.didFollowTwitter);
    if (s.gaveDailyLoginItem) out["gaveDailyLoginItem"] = encodeDate(*s.gaveDailyLoginItem);
    return out;
}

SoundConfig decodeSoundConfig(json table, FieldReport& report) {
    SoundConfig c;
    if (!table.is_object()) return c;
    checkConfigTable(table, report);
    take(table, "music", c.music);
    take(table, "sfx", c.sfx);
    take(table, "musicVolume", c.musicVolume);
    take(table, "sfxVolume", c.sfxVolume);
    c.extra = rest(table);
    return c;
}

json encodeSoundConfig(const SoundConfig& c) {
    json out = withExtra(c.extra);
    put(out, "music", c.music);
    put(out, "sfx", c.sfx);
    put(out, "musicVolume", c.musicVolume);
    put(out, "sfxVolume", c.sfxVolume);
    return out;
}

AuditTable decodeAuditTable(json table, FieldReport& report) {
    AuditTable a;
    if (!table.is_object()) return a;
    checkAuditTable(table, report);
    take(table, "playedMode", a.playedMode);
    take(table, "maxLevelReached", a.maxLevelReached);
    take(table, "levelsPlayed", a.levelsPlayed);
    take(table, "reportedReachedLevel", a.reportedReachedLevel);
    take(table, "reportedPlayedLevel", a.reportedPlayedLevel);
    take(table, "achievementsUnlocked", a.achievementsUnlocked);
    take(table, "localAchievementsUnlocked", a.localAchievementsUnlocked);
    a.extra = rest(table);
    return a;
}

json encodeAuditTable(const AuditTable& a) {
    json out = withExtra(a.extra);
    put(out, "playedMode", a.playedMode);
    put(out, "maxLevelReached", a.maxLevelReached);
    put(out, "levelsPlayed", a.levelsPlayed);
    put(out, "reportedReachedLevel", a.reportedReachedLevel);
    put(out, "reportedPlayedLevel", a.reportedPlayedLevel);
    put(out, "achievementsUnlocked", a.achievementsUnlocked);
    put(out, "localAchievementsUnlocked", a.localAchievementsUnlocked);
    return out;
}

}  // namespace grimtrail
