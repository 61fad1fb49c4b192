// Swipe paths: drawing, releasing and destroying them, and what a destroyed cell does to its
// neighbours.
#include "board/board-events.h"
#include "board/swipe-engine.h"

#include <algorithm>

#include "board/board-context.h"
#include "board/swipe-engine-detail.h"
#include "platform/random.h"

namespace grimtrail {

using namespace engine_detail;

// Builds the player's path, then destroys or drops it on release. selectPieceAt lengthens
// selectingList by a neighbour of equal value or takes its last step back, and deselectPiece
// decides what becomes of the list. Each destroyed cell is reported by cellWillDestroy, may give
// up its tile to tileDestroyed and can free frozen neighbours. A long path also queues a special
// piece, which newPieceForCell places during a refill.
bool BoardEngine::selectPieceAt(int row, int col) {
    const SwipeCellPtr cell = cellForInput(row, col, "a touch");
    if (!cell) return false;
    if (!isBoardReady(true)) return false;
    if (!canSelectValue(cell->value) || cell->isContainFrozenPiece()) return false;
    const int n = selectingList.length();
    // List positions start at 1, so n - 1 is the cell before the last. With a path A, B, C,
    // touching B removes C and hides the arrow that led from B to C.
    if (n > 1 && selectingList.objectAtIndex(n - 1)->isEqual(*cell->index)) {
        getCell(*selectingList.getLast())->deselect(true);
        selectingList.pop();
        getCell(*selectingList.getLast())->hideConnectArrow();
        game.boardEvents.send(PathChanged{selectingList.length()});
        return true;
    }
    if (n > 0) {
        if (cell->isSelecting) return false;
        const SwipeCellPtr last = getCell(*selectingList.getLast());
        if (!last->index->isNeighbor(*cell->index) || last->value != cell->value) return false;
        last->showConnectArrow(group, *cell);
        selectingList.add(cell->index);
        cell->doSelect(group);
        // Cells that joined before the path reached matchMin are not shaking yet, so the whole
        // path is told to shake.
        if (selectingList.length() >= matchMin) {
            selectingList.iterate([this](int, const std::shared_ptr<SwipeIndex>& index) {
                getCell(*index)->shake();
            });
        }
        game.boardEvents.send(PathChanged{selectingList.length()});
        return true;
    }
    selectingList.add(cell->index);
    cell->doSelect(group);
    game.boardEvents.send(PathChanged{selectingList.length()});
    return true;
}

// Returns true only when the path was destroyed. A path that is too short, not committed or
// refused by the tutorial is just deselected.
bool BoardEngine::deselectPiece(bool commit) {
    const int n = selectingList.length();
    bool allowed = true;
    if (reportTo().isShowingFirstTutorial && !reportTo().checkTutRequireCount(n)) allowed = false;
    if (commit && n >= matchMin && allowed) {
        bool perfect = false;
        // Perfect means that the path took every connected cell of its value: 7 cells out of a
        // group of 8 do not count. This must be tested before destroy changes the cells.
        if (n >= 7) perfect = countPerfectMatch(*selectingList.objectAtIndex(1)) == n;
        int count = n;
        int lastValue = 0;
        const auto path = selectingList.toVector();
        // Emptied before the first destroy, so calls made from the loop find no selection under
        // way.
        selectingList.clear();
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const SwipeCellPtr cell = getCell(**it);
            cell->deselect(true);
            // Read before destroy, which may change the piece. Locked pieces lower the reported
            // count but not n: a path of 7 with 2 locked reports 5 and still earns the bomb.
            const bool locked = cell->isContainLockedPiece();
            if (locked) --count;
            lastValue = cell->value;
            cellWillDestroy(cell, true);
            if (cell->destroy(effectsGroup, cell->value)) tileDestroyed();
            if (!locked) releaseFrozenPieceForNeighborOfIndex(**it);
        }
        // Set only while piecesDestroyed runs, so the end of the path can be looked up during that
        // report.
        lastPathEnd = path.back();
        reportTo().piecesDestroyed(true, count, lastValue, perfect);
        lastPathEnd.reset();
        int special = 0;
        if (n == 7) {
            special = BOMB_PIECE_VALUE;
        } else if (n == 8 || n == 9) {
            special = MULTI_COLOR_PIECE_VALUE;
            if (allowTimerPiece && game.random.uniform(1, 100) <= 50)
                special = FREEZE_TIME_PIECE_VALUE;
        } else if (n == 10 || n == 11) {
            special = MULTI_DESTROY_PIECE_VALUE;
        } else if (n >= 12) {
            special = CROSS_DESTROY_PIECE_VALUE;
        }
        if (special) spawningSpecialPiecesList.add(SpecialPieceEntry{special, 0});
        return true;
    }
    for (int i = n; i >= 1; --i) getCell(*selectingList.objectAtIndex(i))->deselect(true);
    selectingList.clear();
    return false;
}

// Flood fill over cells of equal value. A cell is marked when it is pushed, not when it is popped,
// so it enters the stack at most once and CELLS entries are enough.
int BoardEngine::countPerfectMatchAt(int row, int col) const {
    const SwipeCellPtr start = cellAt(row, col);
    if (!start) return 0;
    const int value = start->value;
    std::array<bool, CELLS> visited{};
    std::array<int, CELLS> stack{};
    int top = 0, count = 0;
    stack[top++] = cellNumber(row, col);
    visited[cellNumber(row, col)] = true;
    while (top > 0) {
        const int k = stack[--top];
        ++count;
        for (const int n : NEIGHBOURS[k]) {
            if (n < 0 || visited[n]) continue;
            // Undoes cellNumber: 17 is row 2, column 3.
            if (board[n / BOARD_COLS][n % BOARD_COLS]->value != value) continue;
            visited[n] = true;
            stack[top++] = n;
        }
    }
    return count;
}

// Must be called before the cell is destroyed, since it reads the piece and the value. Locked,
// frozen and special pieces are not reported as a destroyed colour.
void BoardEngine::cellWillDestroy(const SwipeCellPtr& cell, std::optional<bool> fromPlayer) {
    if (!cell || !cell->piece || cell->piece->locked || cell->piece->frozen) return;
    if (!isOrdinary(cell->value)) return;
    reportTo().pieceColorDestroyed(cell->value, 1, cell->position(), fromPlayer);
}

void BoardEngine::releaseFrozenPieceForNeighborOfIndex(const SwipeIndex& index) {
    const int k = cellNumber(index.row, index.col);
    for (const int d :
         {HEX_NORTH_WEST, HEX_NORTH_EAST, HEX_SOUTH_WEST, HEX_SOUTH_EAST, HEX_NORTH, HEX_SOUTH}) {
        const int n = NEIGHBOURS[k][d];
        if (n < 0) continue;
        const SwipeCellPtr& cell = board[n / BOARD_COLS][n % BOARD_COLS];
        if (cell->isContainFrozenPiece()) cell->releaseFrozenPiece(group, true);
    }
}

void BoardEngine::tileDestroyed() {
    --tilesCount;
    game.boardEvents.send(ArcadeTilesChanged{tilesCount});
    if (tilesCount <= 0) reportTo().prepareLevelUp();
}

// Despite its name this is the number of covers handed out, not the limit. Lowering it lets
// newPieceForCell add another.
void BoardEngine::lockCoverDestroyed() {
    maxLockCoverPieces = std::max(0, maxLockCoverPieces - 1);
}

void BoardEngine::frozenPieceDestroyed() {
    maxFrozenPieces = std::max(0, maxFrozenPieces - 1);
}

}  // namespace grimtrail
