// The move test and the shuffle of a board without moves.
#include "board/swipe-engine.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "board/board-context.h"
#include "board/swipe-engine-detail.h"
#include "platform/random.h"

namespace grimtrail {

using namespace engine_detail;

namespace {

// The bot, the fill, every refill and the shuffle ask for the move test, so it works on one bit
// per cell (bit row * 7 + col): for each direction, the cells whose neighbour that way is in a
// set are the set shifted by the neighbour's distance in cell numbers, which is one of two
// numbers by the column's parity. Each direction is a list of (distance, cells) pairs.
struct Shift {
    int distance = 0;  // neighbour's cell number minus the cell's
    uint64_t cells = 0;
};
struct DirectionShifts {
    std::array<Shift, 2> shifts{};
    int count = 0;
};

constexpr auto SHIFTS = [] {
    std::array<DirectionShifts, HEX_DIRECTIONS> table{};
    for (int d = 0; d < HEX_DIRECTIONS; ++d) {
        for (int k = 0; k < CELLS; ++k) {
            const int n = NEIGHBOURS[k][d];
            if (n < 0) continue;
            DirectionShifts& ds = table[d];
            int i = 0;
            while (i < ds.count && ds.shifts[i].distance != n - k) ++i;
            if (i == ds.count) {
                // A hex grid in offset rows has two distances per direction; a third would
                // be a broken table, and the test below would then miss moves.
                if (ds.count == 2) throw "more than two neighbour distances in one direction";
                ds.shifts[ds.count++].distance = n - k;
            }
            ds.shifts[i].cells |= uint64_t(1) << k;
        }
    }
    return table;
}();

// The cells whose neighbour in direction d is in `set`.
constexpr uint64_t neighbourOf(uint64_t set, const DirectionShifts& ds) {
    uint64_t out = 0;
    for (int i = 0; i < ds.count; ++i) {
        const int dist = ds.shifts[i].distance;
        out |= (dist >= 0 ? set >> dist : set << -dist) & ds.shifts[i].cells;
    }
    return out;
}

}  // namespace

bool BoardEngine::checkAvailableMoves() const {
    const int need = matchMin - 1;
    // A cell counts when it holds no frozen piece and its value is at most MAX_PIECES; a
    // neighbour counts when it holds no frozen piece and the same value. Values from 1 to
    // MAX_PIECES get a set of cells each; the others (only empty cells, between a fall and its
    // landing) are counted one by one.
    std::array<uint64_t, MAX_PIECES + 1> colour{};
    std::array<int, CELLS> rest{};
    int restCount = 0;
    for (int k = 0; k < CELLS; ++k) {
        const SwipeCell& cell = *board[k / BOARD_COLS][k % BOARD_COLS];
        const int v = cell.value;
        if (v > MAX_PIECES || cell.isContainFrozenPiece()) continue;
        if (v >= 1)
            colour[v] |= uint64_t(1) << k;
        else
            rest[restCount++] = k;
    }
    if (need <= 0) {
        for (const uint64_t set : colour)
            if (set) return true;
        return restCount > 0;
    }
    if (need > HEX_DIRECTIONS) return false;
    for (int v = 1; v <= MAX_PIECES; ++v) {
        const uint64_t set = colour[v];
        if (!set) continue;
        // A count in bit slices: for each cell, at least one, two, ... like neighbours.
        std::array<uint64_t, HEX_DIRECTIONS + 1> atLeast{};
        atLeast[0] = ~uint64_t(0);
        for (const DirectionShifts& ds : SHIFTS) {
            const uint64_t like = neighbourOf(set, ds);
            for (int c = need; c >= 1; --c) atLeast[c] |= atLeast[c - 1] & like;
        }
        if (set & atLeast[need]) return true;
    }
    for (int i = 0; i < restCount; ++i) {
        const int k = rest[i];
        const int v = board[k / BOARD_COLS][k % BOARD_COLS]->value;
        int count = 0;
        for (const int n : NEIGHBOURS[k]) {
            if (n < 0) continue;
            const SwipeCell& other = *board[n / BOARD_COLS][n % BOARD_COLS];
            if (other.value == v && !other.isContainFrozenPiece()) ++count;
        }
        if (count >= need) return true;
    }
    return false;
}

std::vector<MoveCell> BoardEngine::findAvailableMove() const {
    if (matchMin > 3) return {};
    auto counts = [this](int k) {
        const SwipeCell& cell = *board[k / BOARD_COLS][k % BOARD_COLS];
        return isOrdinary(cell.value) && !cell.isContainFrozenPiece();
    };
    for (int c = BOARD_COLS - 1; c >= 0; --c) {
        for (int r = BOARD_ROWS - 1; r >= 0; --r) {
            const int k = cellNumber(r, c);
            if (!counts(k)) continue;
            const int v = board[r][c]->value;
            std::vector<MoveCell> like;
            for (const int n : NEIGHBOURS[k]) {
                if (n < 0 || !counts(n) || board[n / BOARD_COLS][n % BOARD_COLS]->value != v)
                    continue;
                like.push_back({n / BOARD_COLS, n % BOARD_COLS});
            }
            if (like.size() < 2) continue;
            return {like[0], {r, c}, like[1]};
        }
    }
    return {};
}

// The new arrangement is worked out on a plain array first and tested there; the pieces are sent
// off afterwards. The cells keep their values until pieceMoved writes them, so nothing may read
// the board as settled before boardShuffled.
void BoardEngine::shuffleBoard() {
    state = ENGINE_STATE_SHUFFLE_BOARD;
    shouldReshuffleBoard = false;
    struct Entry {
        int from = 0;  // cell number the entry comes from
        int value = 0;
        bool hasFrozenPiece = false;
    };
    std::array<Entry, CELLS> at{};
    for (int k = 0; k < CELLS; ++k) {
        const SwipeCell& cell = *board[k / BOARD_COLS][k % BOARD_COLS];
        // After the swaps, at[p] tells which cell's piece ends up in p. If at[8].from is 3, the
        // piece from (0, 3) moves to (1, 1).
        at[k] = {k, cell.value, cell.isContainFrozenPiece()};
    }
    for (int r = BOARD_ROWS - 1; r >= 0; --r) {
        for (int c = BOARD_COLS - 1; c >= 0; --c) {
            const int p = cellNumber(r, c);
            if (at[p].value == BLOCKED_VALUE) continue;
            const int qr = static_cast<int>(game.random.uniform(1, BOARD_ROWS)) - 1;
            const int qc = static_cast<int>(game.random.uniform(1, BOARD_COLS)) - 1;
            const int q = cellNumber(qr, qc);
            // Both sides of a swap must be unblocked, so blocked cells stay where they are.
            if (q != p && at[q].value != BLOCKED_VALUE) std::swap(at[p], at[q]);
        }
    }
    bool match = false;
    for (int p = 0; p < CELLS && !match; ++p) {
        const Entry& e = at[p];
        if (e.hasFrozenPiece) continue;
        int count = 0;
        for (const int n : NEIGHBOURS[p]) {
            if (n < 0) continue;
            const Entry& f = at[n];
            if (!f.hasFrozenPiece && e.value <= MAX_PIECES && f.value == e.value) ++count;
        }
        match = count >= matchMin;
    }
    // The moves are still carried out; boardShuffled then reports noVailableMoves again instead of
    // releasing the board.
    if (!match) shouldReshuffleBoard = true;

    shuffleList.clear();
    for (int p = 0; p < CELLS; ++p) {
        if (at[p].from == p) continue;
        const int from = at[p].from;
        movePiece(board[from / BOARD_COLS][from % BOARD_COLS], p / BOARD_COLS, p % BOARD_COLS,
                  true);
    }
    // A draw that moved nothing is finished at once.
    if (shuffleList.length() == 0) boardShuffled();
}

// Registers the target cell as awaited and holds on to the piece in movingPieces_, because its
// cell may be given another piece while it is still on its way. A cell without a piece is passed
// over.
void BoardEngine::movePiece(const SwipeCellPtr& cell, int row, int col, bool) {
    const SwipeCellPtr target = cellAt(row, col);
    if (!cell || !target || !cell->piece) return;
    shuffleList.add(target);
    movingPieces_.push_back(cell->piece);
    cell->movePieceToIndex(target->index, this);
}

// The arriving piece brings its value along, and cell and piece are linked afresh. On a board
// already taken down, the piece is deleted and the shuffle is not continued.
void BoardEngine::pieceMoved(const SwipePiecePtr& piece) {
    std::erase(movingPieces_, piece);
    if (state == ENGINE_STATE_INIT) {
        piece->deleteAll();
        return;
    }
    const SwipeCellPtr cell = piece->desIndex ? getCell(*piece->desIndex) : nullptr;
    if (!cell) return;
    cell->piece = piece;
    cell->value = piece->value;
    piece->index = cell->index;
    cellMoved(cell);
}

// The last awaited cell to be ticked off ends the shuffle.
void BoardEngine::cellMoved(const SwipeCellPtr& cell) {
    shuffleList.remove(cell);
    if (shuffleList.length() == 0) boardShuffled();
}

void BoardEngine::boardShuffled() {
    if (state == ENGINE_STATE_INIT) return;
    // The state stays at shuffling and shuffleCompletesFill_ is left set, so a repeated shuffle
    // can still finish the fill that started it.
    if (shouldReshuffleBoard) {
        reportTo().noVailableMoves();
        return;
    }
    state = ENGINE_STATE_READY;
    if (shuffleCompletesFill_) {
        // Cleared before the report, so a later shuffle during play ends with doneNoMoves.
        shuffleCompletesFill_ = false;
        reportTo().boardFilled();
    } else {
        reportTo().doneNoMoves();
    }
}

}  // namespace grimtrail
