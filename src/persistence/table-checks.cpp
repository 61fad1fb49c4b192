/*
 * Holds each loaded table to the types and ranges written here, changing the JSON in place. The
 * table functions name their fields to the helpers of checked-field.h; a nested block is fetched
 * with checkObjectField, and its fields are then checked through a report nested under the block's
 * name. A null block skips only its own fields. Counters, scores and reached levels pass
 * OutOfRange::clamp and are held at the range's end, while other whole numbers take
 * checkIntField's default handling.
 */
#include "persistence/table-checks.h"

#include <string>
#include <vector>

namespace grimtrail {

using nlohmann::json;

namespace {
// Used as -kAnyInt too, so a signed field may run from -2147483647 to 2147483647, which fits a
// 32-bit int.
constexpr int64_t kAnyInt = 2147483647;

// The ranges are loose enough for parts counted from 0 or from 1: month takes 0 to 12, wday 0 to 7
// and yday 0 to 366. Each part is judged alone, so a day 31 in a 30-day month passes.
void checkDate(json& state, FieldReport& report) {
    json* date = checkObjectField(state, "gaveDailyLoginItem", report);
    if (!date) return;
    FieldReport inner = report.nested("gaveDailyLoginItem");
    checkIntField(*date, "year", 0, 9999, inner);
    checkIntField(*date, "month", 0, 12, inner);
    checkIntField(*date, "day", 0, 31, inner);
    checkIntField(*date, "hour", 0, 23, inner);
    checkIntField(*date, "min", 0, 59, inner);
    checkIntField(*date, "sec", 0, 61, inner);
    checkIntField(*date, "wday", 0, 7, inner);
    checkIntField(*date, "yday", 0, 366, inner);
    checkBoolField(*date, "isdst", inner);
}
}  // namespace

void checkStateTable(json& state, FieldReport& report) {
    for (const char* flag : {"firstRun", "showedTutorial", "isShowGameplayTut", "isShowZenModeTut",
                             "didRateApp", "didLikeTovalo", "didLikeApp", "didFollowTwitter"})
        checkBoolField(state, flag, report);
    checkBoolMap(state, "showedGameContextHelp", report);
    checkIntField(state, "levelUpCount", 0, kMaxSavedCount, report, OutOfRange::clamp);
    checkIntField(state, "rewardCheckCount", 0, kMaxSavedCount, report, OutOfRange::clamp);
    checkDate(state, report);
}

void checkConfigTable(json& config, FieldReport& report) {
    checkBoolField(config, "music", report);
    checkBoolField(config, "sfx", report);
    // The 0.8 equals SoundConfig::DEFAULT_VOLUME but is written out here, so a change to one must
    // be made to the other.
    checkNumberField(config, "musicVolume", 0, 1, 0.8, report);
    checkNumberField(config, "sfxVolume", 0, 1, 0.8, report);
}

void checkAuditTable(json& audit, FieldReport& report) {
    checkBoolMap(audit, "playedMode", report);
    // One range covers every value of the map, whatever its key: a saved 2000000 becomes 1000000.
    checkIntMap(audit, "maxLevelReached", 0, kMaxSavedLevel, report, OutOfRange::clamp);
    checkIntMap(audit, "reportedReachedLevel", 0, kMaxSavedLevel, report, OutOfRange::clamp);
    checkIntField(audit, "levelsPlayed", 0, kMaxSavedCount, report, OutOfRange::clamp);
    checkIntField(audit, "reportedPlayedLevel", 0, kMaxSavedCount, report, OutOfRange::clamp);
    checkBoolMap(audit, "achievementsUnlocked", report);
    checkBoolMap(audit, "localAchievementsUnlocked", report);
}

void checkInventoryTable(json& inventory, FieldReport& report) {
    json* items = checkObjectField(inventory, "items", report);
    if (!items) return;
    FieldReport inner = report.nested("items");
    // The keys are copied first because checkObjectField may remove an entry of the wrong type,
    // and erasing from the object while walking it would invalidate the iterator.
    std::vector<std::string> keys;
    for (const auto& [key, value] : items->items()) keys.push_back(key);
    for (const auto& key : keys) {
        json* item = checkObjectField(*items, key, inner);
        if (!item) continue;
        FieldReport fields = inner.nested(key);
        checkIntField(*item, "id", 0, kAnyInt, fields);
        checkIntField(*item, "quantity", 0, kMaxSavedCount, fields, OutOfRange::clamp);
    }
}

void checkSavedGameTable(json& record, FieldReport& report) {
    if (json* level = checkObjectField(record, "levelData", report)) {
        FieldReport r = report.nested("levelData");
        // The level starts at 1 and is not clamped, unlike the score below it.
        checkIntField(*level, "level", 1, kMaxSavedLevel, r);
        checkIntField(*level, "score", 0, kMaxSavedScore, r, OutOfRange::clamp);
        checkIntField(*level, "remainingTime", -kAnyInt, kAnyInt, r);
        checkBoolField(*level, "gameOver", r);
        if (json* bones = checkObjectField(*level, "collectibleItems", r)) {
            FieldReport b = r.nested("collectibleItems");
            // Copied before checking for the same reason as the inventory keys. Apart from
            // "steps", keys without the "item" prefix are left unchecked.
            std::vector<std::string> keys;
            for (const auto& [key, value] : bones->items())
                if (key.starts_with("item")) keys.push_back(key);
            for (const auto& key : keys) checkIntField(*bones, key, 0, kMaxSavedCount, b);
            checkIntField(*bones, "steps", 0, kMaxSavedCount, b);
        }
        if (json* flasks = checkObjectField(*level, "collectibleAnyItems", r)) {
            FieldReport f = r.nested("collectibleAnyItems");
            checkIntField(*flasks, "itemAnyQty", 0, kMaxSavedCount, f);
        }
        if (json* panic = checkObjectField(*level, "scorePanicMode", r)) {
            FieldReport p = r.nested("scorePanicMode");
            checkIntField(*panic, "score", 0, kMaxSavedScore, p, OutOfRange::clamp);
        }
    }
    if (json* points = checkObjectField(record, "pointData", report)) {
        FieldReport p = report.nested("pointData");
        checkIntField(*points, "levelPoints", 0, kMaxSavedScore, p, OutOfRange::clamp);
    }
    checkObjectField(record, "boardData", report);
}

}  // namespace grimtrail
