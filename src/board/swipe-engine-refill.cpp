// Gravity and refill after a destruction.
#include "board/board-events.h"
#include "board/swipe-engine.h"

#include "board/board-context.h"
#include "board/swipe-engine-detail.h"
#include "platform/random.h"

namespace grimtrail {

using namespace engine_detail;

// Fills the empty cells after a destruction, column by column. A cell takes the nearest ready
// piece above it or, if there is none, a new one from newPieceForCell. Falling and appearing
// pieces are counted separately; pieceDropped and pieceSpawned count them down, and whichever
// finishes last calls refillEnded, which acts on the engine's state.
void BoardEngine::dropPieces() {
    dropPiecesCount = 0;
    spawnPiecesCount = 0;
    double d = 20;
    for (int c = BOARD_COLS - 1; c >= 0; --c) {
        // From the bottom up, so a cell that gives its piece away is still to be visited and can
        // be filled in turn.
        for (int r = BOARD_ROWS - 1; r >= 0; --r) {
            const SwipeCellPtr& cell = board[r][c];
            if (!cell->isEmpty()) continue;
            SwipeCellPtr from;
            for (int above = r - 1; above >= 0; --above) {
                const SwipeCellPtr& candidate = board[above][c];
                // Blocked cells have a positive value and would pass isReady, hence the second
                // test. The search goes on past them, so pieces fall through to the cells below.
                if (candidate->isReady() && !candidate->isBlocked()) {
                    from = candidate;
                    break;
                }
            }
            if (from) {
                // The piece is assigned at once but the value stays 0 until pieceDropped, so the
                // cell does not count as ready during the fall.
                cell->piece = from->piece;
                from->dropPieceToIndex(cell->index, this, DROP_SPEED, d);
                ++dropPiecesCount;
            } else {
                newPieceForCell(cell, d);
            }
        }
        d += 15;
    }
}

void BoardEngine::newPieceForCell(const SwipeCellPtr& cell, double delay) {
    int value;
    if (spawningSpecialPiecesList.length() > 0) {
        value = spawningSpecialPiecesList.pop()->value;
        specialPieceValueWillDrop = value;
        if (reportTo().isShowingFirstTutorial && value == BOMB_PIECE_VALUE)
            reportTo().addInfoForTut({TutorialCell{cell->index->row, cell->index->col}});
    } else {
        value = getRandomPieceValue();
    }
    int colour = 0;
    if (value == MULTI_DESTROY_PIECE_VALUE)
        colour = static_cast<int>(game.random.uniform(1, MAX_PIECES));
    if (cell->piece) cell->reset(false);
    putPieceInCell(cell, value, colour);
    // Only ordinary colours get a cover, and at most one: ice is considered only when no lock was
    // added.
    if (isOrdinary(value)) {
        if (reportTo().getMaxLockCoverPieces() > maxLockCoverPieces &&
            game.random.uniform(1, 100) < 10) {
            cell->piece->createLockCover(group);
            ++maxLockCoverPieces;
        } else if (maxFrozenPieces < reportTo().getMaxFrozenPieces() &&
                   game.random.uniform(1, 100) < 10) {
            cell->piece->createIceCover(group);
            ++maxFrozenPieces;
        }
    }
    // Keeps pieceDropped from ending the refill while new pieces are still appearing.
    isSpawningPieces = true;
    if (value > MAX_PIECES) cell->isFirstAppear = true;
    ++spawnPiecesCount;
    // The extra 200 equals DROP_SPEED, so new pieces appear as their column's falls end. In the
    // rightmost column d is 20: falls run from 20 to 220, and new pieces start at 220.
    spawnPieceAt(cell, delay + 200);
}

void BoardEngine::pieceDropped(const SwipePiecePtr& piece) {
    if (state == ENGINE_STATE_INIT) {
        piece->deleteAll();
        return;
    }
    game.boardEvents.send(PieceLanded{});
    const SwipeCellPtr cell = piece->desIndex ? getCell(*piece->desIndex) : nullptr;
    // The value is set only if the cell is still empty, but the fall is counted as finished either
    // way.
    if (cell && cell->isEmpty()) {
        cell->piece = piece;
        cell->value = piece->value;
        piece->index = cell->index;
    }
    --dropPiecesCount;
    if (dropPiecesCount <= 0 && !isSpawningPieces) refillEnded();
}

void BoardEngine::pieceSpawned(const SwipeCellPtr& cell) {
    // Pieces of a whole-board fill were never added to spawnPiecesCount, so they must not be taken
    // off it.
    if (state == ENGINE_STATE_SETUP_BOARD || state == ENGINE_STATE_INIT) return;
    if (cell->isFirstAppear && cell->value > MAX_PIECES && cell->value != BLOCKED_VALUE) {
        const Point p = cell->piece ? cell->piece->getPosition() : cell->position();
        game.boardEvents.send(SpecialPieceArrived{p, effectsGroup});
    }
    cell->isFirstAppear = false;
    --spawnPiecesCount;
    if (spawnPiecesCount <= 0 && isSpawningPieces) {
        reportTo().piecesSpawned();
        isSpawningPieces = false;
        if (dropPiecesCount <= 0) refillEnded();
    }
    if (reportTo().isShowingFirstTutorial) reportTo().continueTutorial();
}

// A pending level-up or game over is reported once the board is ready, without testing for moves.
// In other states a board without a move is reported.
void BoardEngine::refillEnded() {
    if (state == ENGINE_STATE_PRE_LEVEL_UP) {
        if (isBoardReady(false)) reportTo().readyForLevelUp();
    } else if (state == ENGINE_STATE_PRE_GAME_OVER) {
        if (isBoardReady(false)) reportTo().readyForGameOver();
    } else {
        if (specialPieceValueWillDrop && *specialPieceValueWillDrop > MAX_PIECES)
            reportTo().specialPieceAppeared(*specialPieceValueWillDrop);
        // The board takes touches before the last pieces have finished appearing, so a special
        // piece may already be destroying cells. Then the refill that destruction brings tests
        // the board when it ends; a shuffle now would move pieces onto that refill's cells.
        if (isBoardReady(false) && !checkAvailableMoves()) reportTo().noVailableMoves();
    }
}

}  // namespace grimtrail
