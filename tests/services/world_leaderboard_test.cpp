// The shared leaderboard's side in the game, without a network: a build with no way to the
// server is offline and keeps every finished game queued across launches; a damaged queue
// file is kept before what is unusable in it is left out; a new name keeps the player's id.
#include <gtest/gtest.h>

#include <filesystem>

#include "persistence/game-save.h"
#include "services/world-leaderboard.h"
#include "support/files.h"
#include "support/test-game.h"

using namespace grimtrail;
using namespace grimtrail::testing;

namespace {

// Builds the log of one finished game in the shape `enqueue` is given here: a single session whose
// summary carries the mode and the score.
nlohmann::json finishedGame(int mode, long long score) {
    // `json::array` is spelled out because a bare brace list of string-keyed pairs would become an
    // object, not a list holding one session.
    return {
        {"sessions", nlohmann::json::array({{{"player", "p"},
                                             {"seed", 7},
                                             {"nonce", 1},
                                             {"summary", {{"mode", mode}, {"score", score}}}}})}};
}

}  // namespace

TEST(WorldLeaderboard, WithoutAWayToTheServerGamesStayQueuedAcrossLaunches) {
    TempDir documents;
    // Each pass destroys its TestGame while the folder outlives it, so the second launch can know
    // the first game only from disk: the count goes 0 to 1, then 1 to 2.
    for (int launch = 1; launch <= 2; ++launch) {
        TestGame t(1, {}, {}, documents.path);
        WorldLeaderboard& w = *t.game->worldLeaderboard;
        w.configure("http://127.0.0.1:1");
        w.connect(nullptr);
        EXPECT_EQ(w.status(), WorldLeaderboard::Status::offline);
        EXPECT_EQ(w.queuedGames(), static_cast<size_t>(launch - 1));
        w.enqueue(finishedGame(launch, 100 * launch));
        // Game time passes before the recount, so a queued game must also survive running frames
        // while offline.
        t.advance(100);
        EXPECT_EQ(w.queuedGames(), static_cast<size_t>(launch));
    }
    const auto q = nlohmann::json::parse(slurp(documents.path + "/score-queue.json"));
    // This has to stop the test on failure, since indexing a missing element of a const json is
    // undefined.
    ASSERT_EQ(q["games"].size(), 2u);
    // Entries keep the order they were queued in: index 1 is launch 2, scoring 100 * 2 = 200.
    EXPECT_EQ(q["games"][1]["score"], 200);
    EXPECT_EQ(q["games"][1]["log"], finishedGame(2, 200));
}

TEST(WorldLeaderboard, NothingIsQueuedWithoutAServerAndADamagedEntryIsKeptAside) {
    TempDir documents;
    {
        // The inner block ends this game before the queue file is written by hand below.
        TestGame t(1, {}, {}, documents.path);
        t.game->worldLeaderboard->configure("");
        t.game->worldLeaderboard->enqueue(finishedGame(0, 5));
        EXPECT_FALSE(std::filesystem::exists(documents.path + "/score-queue.json"));
    }
    // Of the two entries, the first has mode 9 and an empty log and the second is well formed,
    // hence the expected count of 1.
    writeFile(documents.path + "/score-queue.json",
              nlohmann::json{{"games",
                              {{{"mode", 9}, {"score", 1}, {"log", {}}},
                               {{"mode", 1}, {"score", 50}, {"log", finishedGame(1, 50)}}}}}
                  .dump());
    TestGame t(1, {}, {}, documents.path);
    t.game->worldLeaderboard->configure("http://127.0.0.1:1");
    EXPECT_EQ(t.game->worldLeaderboard->queuedGames(), 1u);
    EXPECT_TRUE(std::filesystem::exists(documents.path + "/score-queue.json.corrupt-1"))
        << "the file as it was is kept for the player";
}

TEST(WorldLeaderboard, ANewNameKeepsThePlayersIdAndIsSaved) {
    TestGame t;
    WorldLeaderboard& w = *t.game->worldLeaderboard;
    // Taken before the rename, as a copy, so there is an id and a name to compare with.
    const PlayerIdentity before = t.game->GameData->loadOrCreatePlayer();
    const std::string name = w.renamePlayer();
    EXPECT_NE(name, before.name);
    EXPECT_TRUE(GameSave::validPlayerName(name));
    // `rfind` with position 0 can match only at the start, making this a prefix check.
    EXPECT_EQ(name.rfind("Ghost ", 0), 0u);
    // Loaded again instead of trusting the returned name, which shows that the rename reached the
    // player's stored identity.
    const PlayerIdentity after = t.game->GameData->loadOrCreatePlayer();
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.name, name);
}
