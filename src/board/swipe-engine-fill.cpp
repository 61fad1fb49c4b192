// Filling a board: random and tutorial fills, and clearing it for the next level.
#include "board/swipe-engine.h"

#include <algorithm>

#include "board/board-context.h"
#include "board/swipe-engine-detail.h"
#include "board/swipe-utils.h"
#include "kiv/timer.h"
#include "platform/random.h"

namespace grimtrail {

using namespace engine_detail;

// Prepares a board, fills it and empties it again for the next level. A fill runs startFill, gives
// each cell a piece that spawnPieceAt makes appear, and goes through finishFill to fillCompleted,
// which either makes the board ready or reports that no move is possible. clearBoard lets the
// pieces fall off the screen, and pieceMovedOutOfScreen counts them down until the board can be
// reported clear. Special pieces outlive that clearing: their cells keep them under
// isKeepingSpecialPiece, and the next fillBoard shows them again.
void BoardEngine::prepareBoard() {
    for (auto& row : board) {
        for (auto& cell : row) {
            if (!cell) continue;
            if (cell->isBlocked()) cell->reset(true);
            cell->createBg(boardGroup, false);
        }
    }
    reportTo().boardPrepared();
}

int BoardEngine::getRandomPieceValue() {
    return static_cast<int>(game.random.uniform(1, MAX_PIECES));
}

// The cell gets its value here, before the piece has appeared, so the rules count it as filled at
// once; a falling piece sets the value on landing instead (pieceDropped). An old piece is simply
// overwritten, so callers reset the cell first.
void BoardEngine::putPieceInCell(const SwipeCellPtr& cell, int value, int colorValue) {
    const Point p = cell->position();
    cell->piece = game.swipeUtils->createPiece(value, &p, group, colorValue, allowTiles,
                                               reportTo().getPiecesGroup());
    cell->piece->index = cell->index;
    cell->value = value;
}

void BoardEngine::spawnPieceAt(const SwipeCellPtr& cell, double delay) {
    std::weak_ptr<int> life = life_;
    const int generation = *life_;
    // The callback holds life_ weakly and remembers the number found there. If the object is gone
    // or the number has changed by the time it fires, `this` is not touched.
    cell->spawn(500, delay, [this, life, generation](const SwipeCellPtr& c) {
        auto alive = life.lock();
        if (alive && *alive == generation) pieceSpawned(c);
    });
}

// Must run before the cells are filled, because fillBoard takes each blocked cell off tilesCount:
// 49 cells with 3 blocked leave 46. While the setup state lasts, pieceSpawned ignores the pieces
// that finish appearing.
void BoardEngine::startFill() {
    state = ENGINE_STATE_SETUP_BOARD;
    tilesCount = BOARD_ROWS * BOARD_COLS;
    dropPiecesCount = 0;
    maxLockCoverPieces = 0;
}

// An animated fill lets the pieces fall in for a second before the board takes touches.
void BoardEngine::finishFill(bool animate) {
    if (animate) {
        setupTimer_ = game.kivtimer->performWithDelay(1000, guarded([this] { fillCompleted(); }));
    } else {
        fillCompleted();
    }
}

void BoardEngine::fillBoard(bool animate) {
    startFill();
    // An upper limit, not a promise: each cell has to win a draw to become blocked. Rows are
    // filled from the top, so the quota may be used up before the lower ones are reached.
    int quota = allowBlockedTiles ? reportTo().getMaxBlockedTiles() : 0;
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            const SwipeCellPtr& cell = board[r][c];
            // A special piece kept by pieceMovedOutOfScreen still has its cell's value, but it
            // lies below the screen. It only needs its position back and a new appearance.
            if (cell->isKeepingSpecialPiece && cell->piece) {
                cell->isKeepingSpecialPiece = false;
                if (allowTiles) cell->createTile(boardGroup);
                const Point p = cell->position();
                cell->piece->setPosition(p.x, p.y);
                spawnPieceAt(cell, 0);
                continue;
            }
            cell->isKeepingSpecialPiece = false;
            if (cell->isBlocked()) {
                cell->reset(true);
            } else if (cell->piece) {
                // Nothing may be left under the new piece.
                cell->reset(false);
            }
            int value;
            if (quota > 0 && game.random.uniform(1, 100) < 10) {
                value = BLOCKED_VALUE;
                --quota;
                // A blocked cell gets no tile, so tileDestroyed must not wait for one here.
                --tilesCount;
            } else {
                value = getRandomPieceValue();
                cell->createBg(boardGroup, false);
                if (allowTiles) cell->createTile(boardGroup);
            }
            putPieceInCell(cell, value, 0);
            spawnPieceAt(cell, 0);
        }
    }
    finishFill(animate);
}

// Without an available move the state stays ENGINE_STATE_SETUP_BOARD and boardFilled is not
// reported here. The flag is set before the report, so it is in place even if a shuffle starts
// inside that call.
void BoardEngine::fillCompleted() {
    setupTimer_.reset();
    if (!checkAvailableMoves()) {
        // The shuffle that follows finishes this fill.
        shuffleCompletesFill_ = true;
        reportTo().noVailableMoves();
        return;
    }
    state = ENGINE_STATE_READY;
    reportTo().boardFilled();
}

// Lays two fixed paths, six cells of value 4 and seven cells of value 1, and returns them. Seven
// is the shortest path that earns a bomb in deselectPiece.
TutorialInfo BoardEngine::fillBoardForTutorial(bool animate) {
    static constexpr TutorialCell kFirst[] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {4, 2}, {5, 3}};
    static constexpr TutorialCell kSecond[] = {{2, 4}, {2, 5}, {2, 6}, {3, 6},
                                               {4, 5}, {3, 4}, {3, 5}};
    TutorialInfo info;
    info.indices.emplace_back(std::begin(kFirst), std::end(kFirst));
    info.indices.emplace_back(std::begin(kSecond), std::end(kSecond));
    const int scriptedValue[2] = {4, 1};

    startFill();
    if (allowBlockedTiles) reportTo().getMaxBlockedTiles();

    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            const SwipeCellPtr& cell = board[r][c];
            cell->isKeepingSpecialPiece = false;
            if (cell->isBlocked() || cell->piece) cell->reset(cell->isBlocked());
            int value = getRandomPieceValue();
            bool scripted = false;
            for (int p = 0; p < 2 && !scripted; ++p) {
                for (const TutorialCell& t : info.indices[p]) {
                    if (t.row == r && t.col == c) {
                        value = scriptedValue[p];
                        scripted = true;
                        break;
                    }
                }
            }
            if (!scripted) {
                // A cell beside either path is drawn again until it is neither 4 nor 1, which
                // leaves 2, 3 or 5. Otherwise a neighbour could lengthen a scripted path by
                // chance.
                for (const auto& path : info.indices) {
                    const bool beside = std::any_of(path.begin(), path.end(), [&](auto& t) {
                        return isNeighborCell(r, c, t.row, t.col);
                    });
                    if (!beside) continue;
                    do {
                        value = getRandomPieceValue();
                    } while (value == 4 || value == 1);
                }
            }
            if (allowTiles) cell->createTile(boardGroup);
            putPieceInCell(cell, value, 0);
            spawnPieceAt(cell, 0);
        }
    }
    finishFill(animate);
    return info;
}

void BoardEngine::clearBoard(bool immediate) {
    if (immediate) {
        resetBoard(false);
        return;
    }
    // Starts at all 49 cells and loses one for each cell with nothing to fall. What remains is the
    // number of pieces that pieceMovedOutOfScreen has to count down.
    clearBoardPiecesCount = CELLS;
    double d = 0;
    for (int r = BOARD_ROWS - 1; r >= 0; --r) {
        for (int c = BOARD_COLS - 1; c >= 0; --c) {
            const SwipeCellPtr& cell = board[r][c];
            cell->deselect(true);
            if (cell->isBlocked() || !cell->piece) {
                --clearBoardPiecesCount;
                continue;
            }
            // Fall times grow with row and column, and even columns are slower: cell (6, 6) takes
            // 350 + 180 + 180 = 710, cell (6, 5) only 320 + 180 + 50 = 550.
            const double time = c % 2 == 0 ? 350 + 30 * r + 30 * c : 320 + 30 * r + 10 * c;
            cell->piece->dropOutOfScreenBottom(this, time, d / 1000);
            d += static_cast<double>(game.random.uniform(10, 30));
        }
    }
    if (clearBoardPiecesCount <= 0) {
        // Nothing had to fall: the board is clear already.
        reportTo().notifyLevelUp();
        reportTo().boardCleared();
    }
}

void BoardEngine::pieceMovedOutOfScreen(const SwipePiecePtr& piece) {
    auto cell = piece->index ? getCell(*piece->index) : nullptr;
    // A piece its cell no longer holds is ignored and leaves the count alone.
    if (!cell || cell->piece != piece) return;
    if (cell->value <= MAX_PIECES || cell->isBlocked()) {
        cell->reset(false);
    } else {
        cell->isKeepingSpecialPiece = true;
    }
    if (--clearBoardPiecesCount <= 0) {
        reportTo().notifyLevelUp();
        reportTo().boardCleared();
    }
}

}  // namespace grimtrail
