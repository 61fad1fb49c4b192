// The board itself: its cells and shared indices, resets, states and standing rules. The other
// parts of the engine live beside it: swipe-engine-fill, -save, -paths, -refill, -special and
// -shuffle.
#include "board/swipe-engine.h"

#include "board/board-context.h"
#include "board/swipe-engine-detail.h"
#include "board/swipe-utils.h"
#include "kiv/timer.h"
#include "platform/log.h"
#include "platform/sprite.h"

namespace grimtrail {

using namespace engine_detail;

// Builds, empties and checks the grid of cells. init stores the layers and the delegate, then
// makes the cells through resetBoard(true); a later reset can keep the cells and only empty them.
// A reset also raises the life counter and cancels the set-up and cross timers, so that work begun
// on the old board does not reach the new one. Other code finds cells through cellAt, isBoardReady
// tells whether the board has settled, and checkInvariants compares the counters, the path and the
// sprites with the cells.
BoardEngine::BoardEngine(BoardContext& g)
    : game(g), silent_(std::make_unique<SilentBoardDelegate>()) {}

BoardEngine::~BoardEngine() {
    // Whatever is still pending finds no engine.
    life_.reset();
}

// Falls back to the silent delegate, so callers can report without a null check.
BoardEngineDelegate& BoardEngine::reportTo() {
    return delegate ? *delegate : *silent_;
}

// Hands out the cell's own index object, not a copy.
std::shared_ptr<SwipeIndex> BoardEngine::indexAt(int row, int col) const {
    auto cell = cellAt(row, col);
    return cell ? cell->index : nullptr;
}

// Null means off the board, or a slot not built yet.
SwipeCellPtr BoardEngine::cellAt(int row, int col) const {
    if (row < 0 || row >= BOARD_ROWS || col < 0 || col >= BOARD_COLS) return nullptr;
    return board[row][col];
}

SwipeCellPtr BoardEngine::cellForInput(int row, int col, const char* what) const {
    SwipeCellPtr cell = cellAt(row, col);
    if (!cell)
        game.log.line(std::string("ERROR: ") + what + " at row " + std::to_string(row) +
                      ", column " + std::to_string(col) + " is off the board; ignored");
    return cell;
}

void BoardEngine::init(int matchMinimum, BoardEngineDelegate* boardDelegate,
                       const GroupPtr& boardLayer, const GroupPtr& gameLayer,
                       const GroupPtr& effectsLayer) {
    matchMin = matchMinimum;
    delegate = boardDelegate;
    boardGroup = boardLayer;
    group = gameLayer;
    effectsGroup = effectsLayer;
    // The layers and the delegate are stored before this, so the reset already works with the new
    // ones.
    resetBoard(true);
    game.swipeUtils->setupBoardPosition();
}

// With build false, the cells and their indices survive and are only emptied; with build true, new
// objects take their place and pointers to the old ones no longer lead to the board.
void BoardEngine::resetBoard(bool build) {
    ++*life_;
    // Set before the clean-up: in this state pieceMoved deletes an arriving piece and
    // boardShuffled reports nothing.
    state = ENGINE_STATE_INIT;
    game.kivtimer->cancel(setupTimer_);
    game.kivtimer->cancel(crossTimer_);
    setupTimer_.reset();
    crossTimer_.reset();
    // A path still held goes with the board.
    selectingList.iterate([this](int, const std::shared_ptr<SwipeIndex>& index) {
        // Done while the old cells are still in place, since the path holds only indices.
        if (auto cell = getCell(*index)) cell->deselect(true);
    });
    // Pieces on a shuffle move are tracked in this list, so they are deleted through it and not
    // left to the cells.
    for (auto& piece : movingPieces_) piece->deleteAll();
    movingPieces_.clear();

    auto clearCells = [this] {
        for (auto& row : board) {
            for (auto& cell : row) {
                if (!cell) continue;
                cell->reset(true);
                cell->hideConnectArrow();
                game.swipeUtils->deleteSprite(cell->bg);
                cell->bg.reset();
                cell->isKeepingSpecialPiece = false;
                cell->isFirstAppear = false;
                cell->callback = nullptr;
                cell->multiDestroyCount = cell->multiDestroyPiecesCount = 0;
            }
        }
    };
    if (build) {
        // The old cells are emptied before their pointers are overwritten, so that their sprites
        // go too. On the first build the slots are null and are skipped.
        clearCells();
        for (int r = 0; r < BOARD_ROWS; ++r) {
            for (int c = 0; c < BOARD_COLS; ++c) {
                auto cell = std::make_shared<SwipeCell>(game);
                cell->engine = this;
                cell->index = std::make_shared<SwipeIndex>(r, c, this);
                board[r][c] = cell;
            }
        }
    }
    clearCells();
    selectingList = {};
    spawningSpecialPiecesList = {};
    maxLockCoverPieces = 0;
    maxFrozenPieces = 0;
    specialPieceValueWillDrop.reset();
    dropPiecesCount = spawnPiecesCount = 0;
    isSpawningPieces = false;
    clearBoardPiecesCount = 0;
    shouldReshuffleBoard = false;
    shuffleCompletesFill_ = false;
    shuffleList.clear();
    crossDestroyList.clear();
    seekersCount = 0;
    randomDestroyCount = 0;
}

// ---- states and checks ----

bool BoardEngine::isBoardReady(bool requireReadyState) const {
    // Without requireReadyState only the cells are tested. A null cell counts as not ready, so a
    // board that was never built is not ready either.
    if (requireReadyState && state != ENGINE_STATE_READY) return false;
    for (const auto& row : board)
        for (const auto& cell : row)
            if (!cell || !cell->isReady()) return false;
    return true;
}

// Changes nothing and returns one text per broken rule; an empty list means every rule tested here
// holds.
std::vector<std::string> BoardEngine::checkInvariants() const {
    std::vector<std::string> out;
    auto where = [](int r, int c) {
        return " at (" + std::to_string(r) + ", " + std::to_string(c) + ")";
    };
    int cells = 0, tiles = 0, locks = 0, ice = 0;
    auto countCovers = [&](const SwipePiece& piece, const std::string& at) {
        if (piece.locked) ++locks;
        if (piece.frozen) ++ice;
        if (piece.locked && piece.frozen) out.push_back("a lock and ice on one piece" + at);
        if ((piece.locked || piece.frozen) && !isOrdinary(piece.value))
            out.push_back("a cover on value " + std::to_string(piece.value) + at);
    };
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            const SwipeCellPtr& cell = board[r][c];
            if (!cell) continue;
            ++cells;
            if (!isValidValue(cell->value))
                out.push_back("value " + std::to_string(cell->value) + where(r, c));
            if (cell->isContainTile()) ++tiles;
            if (cell->piece) countCovers(*cell->piece, where(r, c));
        }
    }
    // Covers on moving pieces are counted as well; without them the cover limits below could look
    // too high in the middle of a shuffle.
    for (const auto& piece : movingPieces_) countCovers(*piece, " on a shuffle move");
    if (cells != CELLS) out.push_back(std::to_string(cells) + " cells instead of 49");
    // The checks below dereference every cell, so they cannot run with one missing.
    if (cells != CELLS) return out;
    if (game.swipeUtils->hasGreyTiles() && tilesCount != tiles)
        out.push_back("tilesCount " + std::to_string(tilesCount) + " but " + std::to_string(tiles) +
                      " grey tiles");
    // The counter may be lower than the covers on the board but not higher: 3 with two locks is
    // reported, 1 with two locks is not.
    if (maxLockCoverPieces > locks)
        out.push_back("maxLockCoverPieces " + std::to_string(maxLockCoverPieces) + " but " +
                      std::to_string(locks) + " locks");
    if (maxFrozenPieces > ice)
        out.push_back("maxFrozenPieces " + std::to_string(maxFrozenPieces) + " but " +
                      std::to_string(ice) + " ice covers");
    if (dropPiecesCount < 0) out.push_back("dropPiecesCount is " + std::to_string(dropPiecesCount));
    std::array<bool, CELLS> onPath{};
    for (const auto& index : selectingList.toVector()) {
        if (!index || !SwipeUtils::isValidPieceIndex(*index)) {
            out.push_back("a path entry off the board");
            continue;
        }
        onPath[cellNumber(index->row, index->col)] = true;
    }
    for (int k = 0; k < CELLS; ++k) {
        const SwipeCell& cell = *board[k / BOARD_COLS][k % BOARD_COLS];
        // Catches both mismatches: a cell that is selecting but not on the path, and a path cell
        // that is not selecting.
        if (cell.isSelecting != onPath[k])
            out.push_back(std::string(cell.isSelecting ? "isSelecting off the path"
                                                       : "a path cell not selecting") +
                          where(k / BOARD_COLS, k % BOARD_COLS));
    }
    // Sprites are compared only on a settled board with no path held, as moving pieces are rightly
    // away from their cells.
    if (isBoardReady(true) && selectingList.length() == 0) {
        for (int k = 0; k < CELLS; ++k) {
            const SwipeCell& cell = *board[k / BOARD_COLS][k % BOARD_COLS];
            if (!cell.piece || !cell.piece->sprite) continue;
            const Point p = cell.position();
            const Point s = cell.piece->getPosition();
            // The small tolerance lets rounding in the coordinates pass.
            if (std::fabs(p.x - s.x) > 1e-6 || std::fabs(p.y - s.y) > 1e-6)
                out.push_back("a piece sprite off its cell's centre" +
                              where(k / BOARD_COLS, k % BOARD_COLS));
        }
    }
    return out;
}

}  // namespace grimtrail
