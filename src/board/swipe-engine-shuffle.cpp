// The move test and the shuffle of a board without moves.
#include "board/swipe-engine.h"

#include <algorithm>

#include "board/swipe-engine-detail.h"
#include "game/game.h"

namespace grimtrail {

using namespace engine_detail;

// Looks for a cell that can be the middle of a match: with matchMin at 3, a cell of value 4 needs
// two neighbours of value 4. Frozen pieces count neither as the middle nor as neighbours, since
// they cannot be selected; locked ones do count.
bool BoardEngine::checkAvailableMoves() const {
    const int need = matchMin - 1;
    for (int c = BOARD_COLS - 1; c >= 0; --c) {
        for (int r = BOARD_ROWS - 1; r >= 0; --r) {
            const SwipeCell& cell = *board[r][c];
            if (cell.isContainFrozenPiece()) continue;
            const int v = cell.value;
            if (v > MAX_PIECES) continue;
            int count = 0;
            for (const int n : NEIGHBOURS[cellNumber(r, c)]) {
                if (n < 0) continue;
                const SwipeCell& other = *board[n / BOARD_COLS][n % BOARD_COLS];
                if (other.value == v && !other.isContainFrozenPiece()) ++count;
            }
            if (count >= need) return true;
        }
    }
    return false;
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
