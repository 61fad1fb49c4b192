// The board engine's hot paths: the move test on a board without moves (every cell scanned),
// the perfect-group flood fill, and one whole swipe, destruction and refill on the virtual clock
// with drawing off.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/board-engine-delegate.h"
#include "board/swipe-engine.h"
#include "game/game.h"
#include "kiv/timer.h"
#include "persistence/saved-game-codec.h"
#include "platform/engine.h"
#include "presentation/datablock.h"
#include "rules/swipe-engine-delegate.h"

using namespace grimtrail;

namespace {

// What the controller does that matters here: the refill 500 ms after a destruction.
class BenchDelegate : public SilentBoardDelegate {
  public:
    BoardEngine* engine = nullptr;
    Game* game = nullptr;
    void piecesDestroyed(bool, int, std::optional<int>, std::optional<bool>) override {
        game->kivtimer->performWithDelay(500, [this] { engine->spawnNewPieces(); });
    }
};

// No cell has a like neighbour.
const std::array<const char*, 7> kNoMoveRows = {"1313131", "3232323", "2121212", "1313131",
                                                "3232323", "2121212", "1313131"};

nlohmann::json boardJson(const std::array<std::string, 7>& rows) {
    nlohmann::json board = nlohmann::json::object();
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            board[std::to_string(r)][std::to_string(c)] = {{"value", rows[r][c] - '0'}};
    return {{"piecesGroup", 1}, {"board", board}};
}

struct Bench {
    Log log{false};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Game> game;
    GroupPtr boardLayer, gameLayer, effectsLayer;
    BenchDelegate delegate;
    std::unique_ptr<BoardEngine> board;

    Bench() {
        EngineConfig cfg;
        cfg.assetRoot = GRIMTRAIL_TEST_ASSETS;
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(),
                                          std::make_unique<NullBackend>(), cfg, log);
        GameOptions o;
        o.seed = 3;
        game = std::make_unique<Game>(*engine, o);
        game->datablock->loadGameAssets();
        boardLayer = engine->newGroup();
        gameLayer = engine->newGroup();
        effectsLayer = engine->newGroup();
        board = std::make_unique<BoardEngine>(game->boardContext);
        delegate.engine = board.get();
        delegate.game = game.get();
        board->init(3, &delegate, boardLayer, gameLayer, effectsLayer);
    }
    void load(const std::array<std::string, 7>& rows) {
        board->loadGame(decodeBoardBlock(boardJson(rows)), false);
        engine->advance(600);
    }
};

std::array<std::string, 7> noMoveRows() {
    std::array<std::string, 7> rows;
    for (int r = 0; r < 7; ++r) rows[r] = kNoMoveRows[r];
    return rows;
}

void BM_checkAvailableMoves_noMove(benchmark::State& state) {
    Bench b;
    b.load(noMoveRows());
    for (auto _ : state) benchmark::DoNotOptimize(b.board->checkAvailableMoves());
    if (b.board->checkAvailableMoves()) state.SkipWithError("the board has a move");
}
BENCHMARK(BM_checkAvailableMoves_noMove);

void BM_countPerfectMatch(benchmark::State& state) {
    Bench b;
    // A group of 14: columns 0 and 1 in one colour.
    auto rows = noMoveRows();
    for (int r = 0; r < 7; ++r) rows[r][0] = rows[r][1] = '4';
    b.load(rows);
    for (auto _ : state) benchmark::DoNotOptimize(b.board->countPerfectMatch(SwipeIndex(3, 0)));
    if (b.board->countPerfectMatch(SwipeIndex(3, 0)) != 14) state.SkipWithError("group size");
}
BENCHMARK(BM_countPerfectMatch);

// Draws a path of six along the bottom row, releases it, and runs the clock until the refill
// has settled (1400 ms, 84 frames): the falls of six columns and six new pieces.
void BM_swipeDestroyRefillCycle(benchmark::State& state) {
    Bench b;
    auto rows = noMoveRows();
    for (int c = 0; c < 6; ++c) rows[6][c] = '4';
    for (auto _ : state) {
        state.PauseTiming();
        b.load(rows);
        state.ResumeTiming();
        for (int c = 0; c < 6; ++c) b.board->selectPieceAtIndex(SwipeIndex(6, c));
        b.board->deselectPiece(true);
        b.engine->advance(1400);
    }
    if (!b.board->isBoardReady(true)) state.SkipWithError("the board did not settle");
}
BENCHMARK(BM_swipeDestroyRefillCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
