// The typed global tables against the files they come from and go to: a file goes back out as
// it came in, byte for byte, with the fields this release does not know; a new player's tables
// are written exactly as before; damaged fields are dropped with a line, never kept.
#include <gtest/gtest.h>

#include <string>

#include "persistence/table-codec.h"
#include "platform/log.h"

using namespace grimtrail;
using nlohmann::json;

namespace {

// Decodes `text` as the table `which` and encodes it again.
std::string roundTrip(const std::string& which, const std::string& text, Log& log) {
    FieldReport report(log, which);
    const json in = json::parse(text);
    if (which == "state") return encodePlayerState(decodePlayerState(in, report)).dump();
    if (which == "gameConfig") return encodeSoundConfig(decodeSoundConfig(in, report)).dump();
    return encodeAuditTable(decodeAuditTable(in, report)).dump();
}

TEST(TableCodec, EveryFieldAndEveryUnknownOneGoesBackOutAsItCameIn) {
    const struct {
        const char* table;
        const char* text;
    } cases[] = {
        {"state",
         R"({"didFollowTwitter":true,"didLikeApp":false,"didLikeTovalo":true,"didRateApp":false,)"
         R"("firstRun":true,"gaveDailyLoginItem":{"day":23,"era":"ce","hour":9,"isdst":false,)"
         R"("min":5,"month":12,"sec":0,"wday":3,"yday":356,"year":2026},"isShowGameplayTut":false,)"
         R"("isShowZenModeTut":true,"later":{"nested":[1,2.5,"x",null]},"levelUpCount":1000000000,)"
         R"("rewardCheckCount":0,"showedGameContextHelp":{"0":true,"3":false,"9":true},)"
         R"("showedTutorial":true})"},
        {"state", R"({})"},
        {"gameConfig", R"({"music":false,"musicVolume":0.30000000000000004,"sfx":true,)"
                       R"("sfxVolume":1.0,"theme":"dark"})"},
        {"audit",
         R"({"achievementsUnlocked":{"gt_a_arcade_10":true},"levelsPlayed":51,)"
         R"("localAchievementsUnlocked":{},"maxLevelReached":{"0":23,"7":60},"other":-1.5e+300,)"
         R"("playedMode":{"2":true},"reportedPlayedLevel":0,"reportedReachedLevel":{"1":4}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Log log(false);
        EXPECT_EQ(roundTrip(c.table, c.text, log), c.text);
        EXPECT_TRUE(log.lines().empty());
    }
}

// What a new player's files held before the tables had types.
TEST(TableCodec, TheDefaultsAreWrittenAsTheyAlwaysWere) {
    EXPECT_EQ(encodePlayerState(PlayerState::defaults()).dump(),
              R"({"firstRun":true,"isShowGameplayTut":true,"isShowZenModeTut":true,)"
              R"("showedGameContextHelp":{},"showedTutorial":false})");
    EXPECT_EQ(encodeSoundConfig(SoundConfig::defaults()).dump(),
              R"({"music":true,"musicVolume":0.8,"sfx":true,"sfxVolume":0.8})");
    EXPECT_EQ(encodeAuditTable(AuditTable::defaults()).dump(),
              R"({"achievementsUnlocked":{},"levelsPlayed":0,"maxLevelReached":{},)"
              R"("playedMode":{},"reportedPlayedLevel":0,"reportedReachedLevel":{}})");
}

TEST(TableCodec, DamagedFieldsAreDroppedOrHeldInRangeWithALineEach) {
    Log log(false);
    FieldReport report(log, "state");
    const PlayerState s = decodePlayerState(
        json::parse(R"({"firstRun":1,"showedTutorial":"yes","levelUpCount":1e12,)"
                    R"("rewardCheckCount":-3,"showedGameContextHelp":{"0":true,"1":"no"},)"
                    R"("gaveDailyLoginItem":[2026,12,23]})"),
        report);
    EXPECT_EQ(s.firstRun, true);  // 1 is taken as true
    EXPECT_FALSE(s.showedTutorial);
    EXPECT_EQ(s.levelUpCount, 1000000000);  // a counter is held at its end
    EXPECT_EQ(s.rewardCheckCount, 0);
    EXPECT_EQ(s.showedGameContextHelp, (std::map<std::string, bool>{{"0", true}}));
    EXPECT_FALSE(s.gaveDailyLoginItem);
    EXPECT_TRUE(s.extra.fields.empty()) << "nothing damaged is kept to be written back";
    EXPECT_EQ(log.lines().size(), 6u);
    EXPECT_TRUE(log.contains("state: showedGameContextHelp.1 holds")) << log.lines()[0];
}

}  // namespace
