// `state`: the player's progress flags, saved whole to "state-data" right after each change. A
// field absent from a loaded file stays absent (each reader says what absence means), so every
// field is optional; `defaults()` is what a new player starts with.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "persistence/extra-fields.h"

namespace grimtrail {

// The local date and time on which the daily bonus was last given.
struct LocalDateRecord {
    std::optional<int64_t> year, month, day, hour, min, sec, wday, yday;
    std::optional<bool> isdst;
    ExtraFields extra;
    bool operator==(const LocalDateRecord&) const = default;

    // The fields as the file names them, walked by the codec both ways.
    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v("year", self.year);
        v("month", self.month);
        v("day", self.day);
        v("hour", self.hour);
        v("min", self.min);
        v("sec", self.sec);
        v("wday", self.wday);
        v("yday", self.yday);
        v("isdst", self.isdst);
    }
};

struct PlayerState {
    std::optional<bool> firstRun;
    std::optional<bool> showedTutorial;
    // Keyed by the mode's decimal text: true once that mode's help was shown at a game's start.
    std::optional<std::map<std::string, bool>> showedGameContextHelp;
    std::optional<bool> isShowGameplayTut;
    std::optional<bool> isShowZenModeTut;
    std::optional<int64_t> levelUpCount;
    std::optional<int64_t> rewardCheckCount;
    std::optional<bool> didRateApp;
    std::optional<bool> didLikeTovalo;
    std::optional<bool> didLikeApp;
    std::optional<bool> didFollowTwitter;
    std::optional<LocalDateRecord> gaveDailyLoginItem;
    ExtraFields extra;

    // showedGameContextHelp, made empty when absent (and so saved with the next save).
    std::map<std::string, bool>& helpShownByMode() {
        if (!showedGameContextHelp) showedGameContextHelp.emplace();
        return *showedGameContextHelp;
    }

    static PlayerState defaults() {
        PlayerState s;
        s.firstRun = true;
        s.showedTutorial = false;
        s.showedGameContextHelp.emplace();
        s.isShowGameplayTut = true;
        s.isShowZenModeTut = true;
        return s;
    }
    bool operator==(const PlayerState&) const = default;

    // The fields as the file names them, walked by the codec both ways.
    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v("firstRun", self.firstRun);
        v("showedTutorial", self.showedTutorial);
        v("showedGameContextHelp", self.showedGameContextHelp);
        v("isShowGameplayTut", self.isShowGameplayTut);
        v("isShowZenModeTut", self.isShowZenModeTut);
        v("levelUpCount", self.levelUpCount);
        v("rewardCheckCount", self.rewardCheckCount);
        v("didRateApp", self.didRateApp);
        v("didLikeTovalo", self.didLikeTovalo);
        v("didLikeApp", self.didLikeApp);
        v("didFollowTwitter", self.didFollowTwitter);
        v("gaveDailyLoginItem", self.gaveDailyLoginItem);
    }
};

}  // namespace grimtrail
