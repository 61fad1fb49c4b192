// Many swipes and special pieces through the real input path of the board demo, on the virtual
// clock, with the board's standing rules checked after every frame: a bot playing for a while.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "board/swipe-cell.h"
#include "board/swipe-constants.h"
#include "board/swipe-engine.h"
#include "board/swipe-index.h"
#include "board/swipe-utils.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"
#include "screens/board-demo.h"
#include "support/test-game.h"

namespace grimtrail::testing {
namespace {

// Plays by queuing touches and running the frames itself. Its time passes through frame(), so each
// of its frames gets the invariant check. It owns its random numbers but only refers to the game
// and the board, which must outlive it.
struct Bot {
    TestGame& t;
    BoardEngine& board;
    Random rng;
    std::vector<std::string> problems;

    Point screenOf(int row, int col) {
        const Point* p = t.game->swipeUtils->getPiecePos(row, col);
        return {t.game->kiv->centerPosX(p->x), t.game->kiv->centerPosY(p->y)};
    }

    void frame() {
        t.engine->runFrame(false);
        for (const auto& v : board.checkInvariants()) {
            // A broken rule may show up again in each later frame; 20 messages are enough to find
            // it and keep the output short.
            if (problems.size() < 20)
                problems.push_back("at " + std::to_string(t.engine->nowMs()) + " ms: " + v);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // A walk over like neighbours from a random cell, as long as it goes (up to `want`).
    std::vector<std::pair<int, int>> findPath(size_t want) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            int r = static_cast<int>(rng.uniform(0, BOARD_ROWS - 1));
            int c = static_cast<int>(rng.uniform(0, BOARD_COLS - 1));
            const int v = board.cellAt(r, c)->value;
            // Only plain colours can start a walk; empty cells, special pieces and blocked cells
            // cost an attempt.
            if (v < 1 || v > MAX_PIECES) continue;
            std::vector<std::pair<int, int>> path{{r, c}};
            while (path.size() < want) {
                std::vector<std::pair<int, int>> next;
                for (int dr = -1; dr <= 1; ++dr) {
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int nr = r + dr, nc = c + dc;
                        if (nr < 0 || nc < 0 || nr >= BOARD_ROWS || nc >= BOARD_COLS) continue;
                        if (!isNeighborCell(r, c, nr, nc) || board.cellAt(nr, nc)->value != v)
                            continue;
                        // No cell is used twice. This also rules out the current cell, which the
                        // offsets 0, 0 bring up.
                        if (std::find(path.begin(), path.end(), std::make_pair(nr, nc)) !=
                            path.end())
                            continue;
                        next.push_back({nr, nc});
                    }
                }
                if (next.empty()) break;
                // Assigns the chosen neighbour to r and c, so the next round looks around the new
                // end of the path.
                std::tie(r, c) = next[static_cast<size_t>(
                    rng.uniform(0, static_cast<int64_t>(next.size()) - 1))];
                path.push_back({r, c});
            }
            // The walk never turns back, so it can end at two cells although a longer path exists;
            // then another start is tried. An empty result means 40 failed tries, not proof that
            // no move is left.
            if (path.size() >= 3) return path;
        }
        return {};
    }

    void swipe(const std::vector<std::pair<int, int>>& path) {
        // The finger goes down, visits one cell at a time and lifts on the last one. Frames run
        // between the touches so that the cells are handled in turn: a path of 5 takes 1 + 8 + 1 =
        // 10 frames. The path must not be empty.
        const Point first = screenOf(path[0].first, path[0].second);
        t.engine->input().queueTouch(TouchPhase::began, first.x, first.y);
        frame();
        for (size_t i = 1; i < path.size(); ++i) {
            const Point p = screenOf(path[i].first, path[i].second);
            t.engine->input().queueTouch(TouchPhase::moved, p.x, p.y);
            frames(2);
        }
        const Point last = screenOf(path.back().first, path.back().second);
        t.engine->input().queueTouch(TouchPhase::ended, last.x, last.y);
        frame();
    }

    void doubleTap(int row, int col) {
        const Point p = screenOf(row, col);
        for (int i = 0; i < 2; ++i) {
            t.engine->input().queueTouch(TouchPhase::began, p.x, p.y);
            frames(3);
            t.engine->input().queueTouch(TouchPhase::ended, p.x, p.y);
            frames(3);
        }
    }

    // Runs frames until the board takes touches again, at most `ms`.
    bool settle(double ms) {
        const double end = t.engine->nowMs() + ms;
        while (t.engine->nowMs() < end) {
            // One frame runs before the board is asked, even when it is ready already. The limit
            // counts game time, not real time.
            frame();
            if (board.isBoardReady(true)) return true;
        }
        return false;
    }
};

TEST(BoardSoak, HundredsOfSwipesAndSpecialPiecesKeepTheBoardSound) {
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // The game and the bot both get numbers that depend on the mode alone, so each run starts
        // from the same values.
        TestGame t(100 + mode);
        SceneOptions options;
        options.params = {{"mode", mode}};
        t.engine->stage().registerScene(BoardDemoScene::kName,
                                        [&] { return std::make_unique<BoardDemoScene>(*t.game); });
        t.engine->stage().gotoScene(BoardDemoScene::kName, options);
        auto* scene =
            static_cast<BoardDemoScene*>(t.engine->stage().getScene(BoardDemoScene::kName));
        ASSERT_NE(scene->boardEngine(), nullptr);
        Bot bot{t, *scene->boardEngine(), Random(7 + mode), {}};
        ASSERT_TRUE(bot.settle(5000)) << "the first board never became ready";

        int swipes = 0, specials = 0, stuck = 0, destroyed = 0;
        // Five turns in a row without a ready board end the run early; a turn that recovers sets
        // the count back to 0.
        for (int turn = 0; turn < 300 && stuck < 5; ++turn) {
            // Now and then fire a special piece that is on the board.
            bool fired = false;
            // On about one turn in four the first special piece in row order is fired. If the
            // board has none, the turn falls through to a swipe.
            if (bot.rng.uniform(1, 4) == 1) {
                for (int r = 0; r < BOARD_ROWS && !fired; ++r) {
                    for (int c = 0; c < BOARD_COLS && !fired; ++c) {
                        const int v = bot.board.cellAt(r, c)->value;
                        if (v > MAX_PIECES && v != BLOCKED_VALUE) {
                            bot.doubleTap(r, c);
                            fired = true;
                            ++specials;
                        }
                    }
                }
            }
            if (!fired) {
                const auto path = bot.findPath(static_cast<size_t>(bot.rng.uniform(3, 12)));
                if (path.empty()) {
                    bot.frames(30);  // the controller shuffles a board without moves
                } else {
                    bot.swipe(path);
                    ++swipes;
                    // A path of three or more like pieces is destroyed: the board is busy now.
                    destroyed += !bot.board.isBoardReady(true);
                }
            }
            stuck = bot.settle(8000) ? 0 : stuck + 1;
        }
        EXPECT_LT(stuck, 5) << "the board stopped taking touches";
        // At least about three quarters of the 300 turns try a swipe, so 150 leaves room for turns
        // without a path.
        EXPECT_GT(swipes, 150);
        // Whole-number arithmetic: with 201 swipes, 603 / 4 gives 150, so at least 151 must have
        // destroyed their path.
        EXPECT_GT(destroyed, swipes * 3 / 4) << "swipes that destroyed their path";
        std::printf("mode %d: %d swipes (%d destroyed), %d special pieces, %.0f s of play\n", mode,
                    swipes, destroyed, specials, t.engine->nowMs() / 1000);
        EXPECT_GT(specials, 0);
        EXPECT_TRUE(bot.problems.empty()) << ::testing::PrintToString(bot.problems);
    }
}

}  // namespace
}  // namespace grimtrail::testing
