/*
 * Checks the StandIn base class, which takes the place of a module by recording the calls made to
 * it. The two small modules below forward each operation to record() with its name and arguments.
 * The tests then read the result back as text from calls(), as numbers from callCount() and
 * totalCalls(), and as lines in the game's log. The last test asks the game's own objects for
 * their answers before any play has begun.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/stand-in.h"
#include "platform/display.h"
#include "presentation/backgrounds.h"
#include "rules/level-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/tutorial.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

// A module that is not built yet, declared the way the game declares one.
class PendingModule : public StandIn {
  public:
    // The name given here is what the log lines and standInText() show for this module.
    explicit PendingModule(Game& game) : StandIn(game, "pendingModule") {}
    void init(const std::shared_ptr<GroupObject>& a, const std::shared_ptr<GroupObject>& b) {
        record("init", a, b);
    }
    void showIcon() { record("showIcon"); }
    void setIconPos(double x, double y) { record("setIconPos", x, y); }
    void refresh() { record("refresh"); }
};

// A module not built yet whose operation takes a record of fields.
struct RecordsFields : StandIn {
    explicit RecordsFields(Game& game) : StandIn(game, "recorder") {}
    // The fields are recorded as compact JSON. nlohmann::json keeps object keys sorted, so the
    // expected text does not depend on the order in which the caller lists them.
    void logEvent(const std::string& category, const nlohmann::json& fields) {
        record("logEvent", category, fields);
    }
};

TEST(StandIn, RecordsEveryCallWithItsArgumentsInOrder) {
    testing::TestGame t;
    Game& game = *t.game;
    PendingModule pending(game);
    // Whole doubles are written without a decimal part, so 3 reads as "3" while 0.5 and -12.5 keep
    // theirs.
    pending.setIconPos(3, 0.5);
    pending.init(nullptr, nullptr);
    pending.setIconPos(-12.5, 40);
    RecordsFields recorder(game);
    recorder.logEvent("design", {{"event_id", "Time Attack:complete"}, {"level", 7}});

    EXPECT_EQ(pending.calls(), (std::vector<std::string>{
                                   "setIconPos(3, 0.5)",
                                   "init(nothing, nothing)",
                                   "setIconPos(-12.5, 40)",
                               }));
    EXPECT_EQ(pending.callCount("setIconPos"), 2);
    EXPECT_EQ(pending.callCount("refresh"), 0);
    // A stand-in passed as an argument reads as its singleton name.
    EXPECT_EQ(standInText(pending), "pendingModule");
    EXPECT_EQ(recorder.calls(),
              std::vector<std::string>{
                  R"(logEvent("design", {"event_id":"Time Attack:complete","level":7}))"});

    pending.clearCalls();
    EXPECT_TRUE(pending.calls().empty());
    // Clearing resets the counts along with the texts.
    EXPECT_EQ(pending.callCount("setIconPos"), 0);
}

// A long run calls its stand-ins millions of times: only the latest calls are kept as text, and
// the counts go on.
TEST(StandIn, KeepsTheLatestCallsAndCountsThemAll) {
    testing::TestGame t;
    PendingModule pending(*t.game);
    // Three times the limit plus 7 makes the list overflow repeatedly and stop away from a
    // multiple of the limit.
    const long long n = StandIn::kKeptCalls * 3 + 7;
    for (long long i = 0; i < n; ++i) pending.setIconPos(static_cast<double>(i), 0);
    pending.refresh();

    const auto calls = pending.calls();
    ASSERT_EQ(calls.size(), StandIn::kKeptCalls);
    // refresh() takes one of the kept places, leaving kKeptCalls - 1 for setIconPos. With a limit
    // of 10, n would be 37, the calls would run from 0 to 36, and the oldest one kept would be 37
    // - 10 + 1 = 28.
    EXPECT_EQ(calls.front(), "setIconPos(" + std::to_string(n - StandIn::kKeptCalls + 1) + ", 0)");
    EXPECT_EQ(calls[calls.size() - 2], "setIconPos(" + std::to_string(n - 1) + ", 0)");
    EXPECT_EQ(calls.back(), "refresh()");
    EXPECT_EQ(pending.callCount("setIconPos"), n);
    EXPECT_EQ(pending.callCount("refresh"), 1);
    EXPECT_EQ(pending.totalCalls(), n + 1);
}

TEST(StandIn, LogsEachOperationOnceSoItIsNotSilent) {
    testing::TestGame t;
    PendingModule pending(*t.game);
    // Counts whole lines equal to the given one; each comparison adds 0 or 1.
    const auto logged = [&](const std::string& line) {
        int n = 0;
        for (const auto& l : t.log.lines()) n += l == line;
        return n;
    };

    pending.showIcon();
    pending.showIcon();
    pending.refresh();
    // Clearing forgets the calls but not which operations were already logged. The showIcon()
    // after it is counted as 1 again, yet adds no second log line.
    pending.clearCalls();
    pending.showIcon();

    EXPECT_EQ(logged("stand-in: pendingModule.showIcon called"), 1);
    EXPECT_EQ(logged("stand-in: pendingModule.refresh called"), 1);
    EXPECT_EQ(pending.callCount("showIcon"), 1);
}

TEST(StandIn, AnswersNeutrally) {
    testing::TestGame t;
    Game& game = *t.game;
    // Before the game scene sets a mode the board is a plain one.
    EXPECT_FALSE(game.levelManager->isInArcadeMode());
    EXPECT_EQ(game.levelManager->getGameMode(), LevelManager::GAME_MODE_SCORE_PANIC);
    EXPECT_FALSE(game.swipeEngine->isStateReady());
    EXPECT_FALSE(game.swipeEngine->destroyArcadeTile(5));
    EXPECT_EQ(game.swipeEngine->getMaxBlockedTiles(), 0);

    const Color blend = game.colorManager->getGlobalBlendColor();
    // Neutral here means 1 in all four channels; a colour left at zero would fail.
    EXPECT_EQ(blend.r, 1);
    EXPECT_EQ(blend.g, 1);
    EXPECT_EQ(blend.b, 1);
    EXPECT_EQ(blend.a, 1);

    EXPECT_FALSE(game.swipeEngine->isShowingFirstTutorial);
}

}  // namespace
}  // namespace grimtrail
