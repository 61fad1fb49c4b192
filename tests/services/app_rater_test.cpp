// The rating prompt and the store links: which options the prompt offers and when, the store
// page each build opens, the links the game refuses to hand on, and the rating dialog played
// by touch from a launch: each choice remembered, its page opened, and the list refilled a
// second later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/app.h"
#include "game/config.h"
#include "game/settings.h"
#include "persistence/game-save.h"
#include "screens/dialog.h"
#include "services/app-rater.h"
#include "support/display-find.h"
#include "support/flow-game.h"
#include "support/tables-json.h"
#include "support/test-game.h"

namespace grimtrail::testing {
namespace {

using nlohmann::json;
using Frames = std::vector<std::string>;

Frames frames(const std::vector<RateOption>& options) {
    Frames out;
    for (const auto& o : options) out.push_back(o.frame);
    return out;
}

TEST(AppRater, OffersTheOptionsNotTakenOnlyAtMultiplesOfTen) {
    const Frames all = {"rate-app", "like-tovalo", "like-grimtrail", "follow-tovalo"};
    struct Case {
        const char* what;
        json state;
        std::optional<Frames> offered;
    };
    const json allTaken = {{"didRateApp", true},
                           {"didLikeTovalo", true},
                           {"didLikeApp", true},
                           {"didFollowTwitter", true}};
    json allTakenAt20 = allTaken;
    allTakenAt20["rewardCheckCount"] = 20;
    const Case cases[] = {
        {"no counter yet", json::object(), std::nullopt},
        {"at 0", {{"rewardCheckCount", 0}}, std::nullopt},
        {"at 7", {{"rewardCheckCount", 7}}, std::nullopt},
        {"at 15", {{"rewardCheckCount", 15}}, std::nullopt},
        {"below 0", {{"rewardCheckCount", -10}}, std::nullopt},
        {"not a number", {{"rewardCheckCount", "10"}}, std::nullopt},
        {"at 10", {{"rewardCheckCount", 10}}, all},
        {"at 30, a flag that is not true", {{"rewardCheckCount", 30}, {"didLikeApp", "yes"}}, all},
        {"at 10, rated",
         {{"rewardCheckCount", 10}, {"didRateApp", true}},
         Frames{"like-tovalo", "like-grimtrail", "follow-tovalo"}},
        {"at 20, all taken", allTakenAt20, std::nullopt},
    };
    // A phone: the desktop has no store page and is never offered the rating.
    const DeviceConfig phone = findDevicePreset("iphone-4")->config;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame t(1, phone);
        t.game->state = stateOf(c.state);
        const auto offered = t.game->AppRater->checkOptions();
        ASSERT_EQ(offered.has_value(), c.offered.has_value());
        if (offered) {
            EXPECT_EQ(frames(*offered), *c.offered);
        }
        EXPECT_TRUE(t.game->state.rewardCheckCount.has_value()) << "created when looked at";
    }
    TestGame t(1, phone);
    t.game->state = stateOf({{"didRateApp", false}, {"didFollowTwitter", true}});
    const auto listed = t.game->AppRater->getAvailableOptions();
    EXPECT_EQ(frames(listed), (Frames{"rate-app", "like-tovalo", "like-grimtrail"}));
    EXPECT_EQ(listed[0].id, AppRaterService::REWARD_ID_RATE_APP);
    EXPECT_EQ(listed[1].id, AppRaterService::REWARD_ID_LIKE_TOVALO);
    EXPECT_EQ(listed[2].id, AppRaterService::REWARD_ID_LIKE_APP);

    // The desktop (and a store whose page is not set) has nothing to rate on: the other three
    // are offered, and once they are taken the prompt gives nothing.
    TestGame desk(1, findDevicePreset("desktop")->config);
    desk.game->state = stateOf({{"rewardCheckCount", 10}});
    EXPECT_EQ(frames(*desk.game->AppRater->checkOptions()),
              (Frames{"like-tovalo", "like-grimtrail", "follow-tovalo"}));
    desk.game->state = stateOf({{"rewardCheckCount", 10},
                                {"didLikeTovalo", true},
                                {"didLikeApp", true},
                                {"didFollowTwitter", true}});
    EXPECT_FALSE(desk.game->AppRater->checkOptions());
    TestGame unset(1, phone);
    unset.game->app->rateAppUrl.clear();
    EXPECT_EQ(frames(unset.game->AppRater->getAvailableOptions()),
              (Frames{"like-tovalo", "like-grimtrail", "follow-tovalo"}));
}

// The store page of the build, handed to the platform with one line; a platform without a
// store opens nothing.
TEST(AppLinks, OpenRateAppPageOpensTheBuildsStorePage) {
    struct Case {
        const char* what;
        DeviceConfig device;
        std::vector<std::string> opened;
    };
    const Settings& s = builtInSettings();
    const Case cases[] = {
        {"Amazon", findDevicePreset("kindle")->config, {s.rateAppUrlAmazon}},
        // An Amazon build opens its own store even where Google Play is there too.
        {"Amazon on a device with other stores",
         makeDeviceConfig("Pixel", "Android", "device", "amazon", 1080, 1920),
         {s.rateAppUrlAmazon}},
        {"Google Play", findDevicePreset("android-720")->config, {s.rateAppUrlAndroid}},
        {"iOS", findDevicePreset("iphone-5")->config, {s.rateAppUrl}},
        {"the desktop", findDevicePreset("desktop")->config, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame t(1, c.device);
        std::vector<std::string> opened;
        t.engine->device().openURLHook = [&](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        t.game->app->openRateAppPage();
        EXPECT_EQ(opened, c.opened);
        for (const auto& url : c.opened) EXPECT_TRUE(t.log.contains("open link: " + url));
        if (c.opened.empty()) {
            EXPECT_FALSE(t.log.contains("open link:"));
        }
    }
}

// Only http, https and the stores' links reach the platform; anything else is refused with a
// line, and a headless run (no way to open links) only logs.
TEST(AppLinks, RefusesLinksThatAreNoWebOrStoreLinks) {
    TestGame t;
    std::vector<std::string> opened;
    t.engine->device().openURLHook = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    for (const std::string url :
         {"javascript:alert(1)", "file:///etc/passwd", "/usr/bin/xterm", "https://a.example/ x",
          "market://details?id=a\n--x", "ftp://a.example/", "", "https://a.example/\"q"}) {
        SCOPED_TRACE(url);
        t.log.clear();
        EXPECT_FALSE(t.game->app->openURL(url));
        ASSERT_EQ(t.log.lines().size(), 1u);
        EXPECT_TRUE(t.log.lines()[0].starts_with("open link: refused \""));
        EXPECT_EQ(t.log.lines()[0].find('\n'), std::string::npos);
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(t.game->app->openURL("amzn://apps/android?p=a.b"));
    EXPECT_EQ(opened, (std::vector<std::string>{"amzn://apps/android?p=a.b"}));

    t.engine->device().openURLHook = nullptr;
    t.log.clear();
    EXPECT_FALSE(t.game->app->openURL("https://a.example/"));
    EXPECT_EQ(t.log.lines(), (std::deque<std::string>{"open link: https://a.example/"}));

    // A settings file whose link is not one of those keeps the built-in link, with a line.
    std::vector<std::string> problems;
    const Settings read = parseSettings(R"({"links": {"fbUrl": "file:///etc/passwd"}})", problems);
    EXPECT_EQ(read.fbUrl, builtInSettings().fbUrl);
    EXPECT_NE(std::find_if(problems.begin(), problems.end(),
                           [](const std::string& p) {
                               return p.starts_with("settings: links.fbUrl is not a link");
                           }),
              problems.end());
}

// The rating dialog's choices in the order listed, as a finger finds them.
Frames shownChoices(FlowGame& g) {
    Frames out;
    for (const char* f : {"rate-app", "like-tovalo", "like-grimtrail", "follow-tovalo"})
        if (g.shows(f)) out.push_back(f);
    std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
        return findButton(g.engine->stage().root(), a)->contentBounds().y <
               findButton(g.engine->stage().root(), b)->contentBounds().y;
    });
    return out;
}

// A player back in the menu after the 10th completed level, who once rated the game: the
// prompt asks its question and lists the other three; each chosen is saved at once, its page
// opened, and gone from the list a second later; after the last the dialog closes and the
// menu goes on.
TEST(AppRaterFlow, TheDialogRemembersEachChoiceAndRefillsASecondLater) {
    TempDir docs;
    FlowGame g(docs.path, -1, false, [](Game& game) {
        game.state.rewardCheckCount = 10;
        game.state.didRateApp = true;
    });
    ASSERT_TRUE(g.runUntil([&] { return g.shows("like-tovalo"); }, 5000)) << "no prompt";
    ASSERT_TRUE(g.runUntil([&] { return !g.engine->stage().isChangingScene(); }, 1000));
    g.frames(20);
    EXPECT_EQ(shownChoices(g), (Frames{"like-tovalo", "like-grimtrail", "follow-tovalo"}));
    EXPECT_TRUE(showsText(g.engine->stage().root(), Dialog::RATING_QUESTION)) << "no question";

    const App& app = *g.game->app;
    const struct {
        const char* frame;
        std::optional<bool> PlayerState::*flag;
        std::string url;
        Frames left;
    } choices[] = {
        {"like-grimtrail",
         &PlayerState::didLikeApp,
         app.fbAppUrl,
         {"like-tovalo", "follow-tovalo"}},
        {"like-tovalo", &PlayerState::didLikeTovalo, app.fbUrl, {"follow-tovalo"}},
        {"follow-tovalo", &PlayerState::didFollowTwitter, app.twitterUrl, {}},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.frame);
        const Frames before = shownChoices(g);
        ASSERT_TRUE(g.press(c.frame));
        EXPECT_EQ(g.game->state.*c.flag, true);
        EXPECT_EQ(g.game->GameData->loadState().value_or(PlayerState()).*c.flag, true) << "saved";
        EXPECT_TRUE(g.game->engine.log().contains("open link: " + c.url));
        g.advance(900);
        EXPECT_EQ(shownChoices(g), before) << "not yet refilled";
        g.advance(200);
        EXPECT_EQ(shownChoices(g), c.left);
    }
    // After the last choice the dialog closes instead of staying an empty frame.
    ASSERT_TRUE(g.runUntil([&] { return g.overlay() == nullptr; }, 1000));
    EXPECT_TRUE(g.shows("play-button"));
}

}  // namespace
}  // namespace grimtrail::testing
