// The saved board block: the board written into it and rebuilt from it.
#include "board/board-events.h"
#include "board/swipe-engine.h"

#include "board/board-context.h"
#include "board/swipe-engine-detail.h"
#include "board/swipe-utils.h"
#include "kiv/timer.h"
#include "platform/log.h"
#include "platform/random.h"

namespace grimtrail {

using namespace engine_detail;

// Converts between the live board and a BoardBlock. Saving copies each cell's value and covers.
// Loading takes two passes: cellsOf checks the block without touching the board and collects the
// usable cells and a list of problems, then loadGame logs those problems and rebuilds each cell
// from the checked copy, with random pieces in the gaps. loadGame also counts the tiles anew and
// takes the engine from its set-up state to ready, at once or from a timer. Both directions work
// on cell objects that must exist already.
static_assert(kSavedBoardSide == BOARD_ROWS && kSavedBoardSide == BOARD_COLS,
              "the saved board block names every row and column of the board");

namespace {

// One cell as the board lays it out.
struct SavedBoardCell {
    // 0 stands for no usable piece; loadGame draws a random one for it.
    int value = 0;
    // Matters only beside MULTI_DESTROY_PIECE_VALUE; 0 means no usable colour, and loadGame then
    // draws one.
    int colorValue = 0;
    bool isContainLockedPiece = false;
    bool isContainFrozenPiece = false;
    bool isContainTile = false;
};
using SavedBoardCells =
    std::array<std::array<std::optional<SavedBoardCell>, BOARD_COLS>, BOARD_ROWS>;

// The cells of a saved board block the board can lay out; every entry it cannot read stays
// empty and is told in `problems`.
SavedBoardCells cellsOf(const BoardBlock& data, std::vector<std::string>& problems) {
    SavedBoardCells out{};
    if (!data.board) {
        problems.push_back("the saved board has no cells; every cell loads as a random piece");
        return out;
    }
    for (int r = 0; r < BOARD_ROWS; ++r) {
        const auto& row = data.board->rows[r];
        // A missing row is told once, not once per column, and all its cells stay empty.
        if (!row) {
            problems.push_back("the saved board has no row " + std::to_string(r));
            continue;
        }
        for (int c = 0; c < BOARD_COLS; ++c) {
            const auto& entry = row->cells[c];
            const std::string where =
                " at row " + std::to_string(r) + ", column " + std::to_string(c);
            if (!entry) {
                problems.push_back("the saved board has no cell" + where);
                continue;
            }
            SavedBoardCell cell;
            // A value that is no whole number is kept with the cell's unknown fields as the
            // file held it. Below 0 is an empty cell: a random piece, quietly.
            const auto unread = entry->extra.fields.find("value");
            // The range is tested before the cast to int, so a number outside 0 to BLOCKED_VALUE
            // is never narrowed into one that looks valid.
            if (entry->value && *entry->value >= 0 && *entry->value <= BLOCKED_VALUE &&
                isValidValue(static_cast<int>(*entry->value))) {
                cell.value = static_cast<int>(*entry->value);
            } else if (entry->value && *entry->value >= 0) {
                problems.push_back("the saved board has an unknown piece " +
                                   std::to_string(*entry->value) + where +
                                   "; a random piece takes its place");
            } else if (!entry->value && unread != entry->extra.fields.end()) {
                // An entry with neither a value nor an unread one gets no message; it keeps value
                // 0 and so becomes a random piece too.
                problems.push_back("the saved board has an unknown piece " + unread->second +
                                   where + "; a random piece takes its place");
            }
            // A colour outside 1 to MAX_PIECES is left at 0 without a message.
            if (entry->colorValue && *entry->colorValue >= 1 && *entry->colorValue <= MAX_PIECES)
                cell.colorValue = static_cast<int>(*entry->colorValue);
            // getSaveBoardData leaves out the flags that are false, so an absent flag has to read
            // as false here.
            cell.isContainTile = entry->isContainTile.value_or(false);
            cell.isContainLockedPiece = entry->isContainLockedPiece.value_or(false);
            cell.isContainFrozenPiece = entry->isContainFrozenPiece.value_or(false);
            // checkInvariants reports a piece with both covers, so one has to go before the board
            // is built.
            if (cell.isContainLockedPiece && cell.isContainFrozenPiece) {
                problems.push_back("the saved board has a lock and ice on one piece" + where +
                                   "; the lock stays");
                cell.isContainFrozenPiece = false;
            }
            // A value of 0 passes this test, so the random piece drawn for it still gets the saved
            // cover.
            if (cell.value > MAX_PIECES &&
                (cell.isContainLockedPiece || cell.isContainFrozenPiece)) {
                problems.push_back("the saved board has a cover on a special piece" + where +
                                   "; the cover is dropped");
                cell.isContainLockedPiece = cell.isContainFrozenPiece = false;
            }
            out[r][c] = cell;
        }
    }
    return out;
}

}  // namespace

// Fills in every row and cell, so a block written here never meets the missing-row or missing-cell
// messages of cellsOf. A cell with value 0 is saved as 0 and comes back as a random piece.
BoardBlock BoardEngine::getSaveBoardData() {
    BoardBlock data;
    data.piecesGroup = reportTo().getPiecesGroup();
    BoardCellsBlock& rows = data.board.emplace();
    for (int r = 0; r < BOARD_ROWS; ++r) {
        BoardRowBlock& row = rows.rows[r].emplace();
        for (int c = 0; c < BOARD_COLS; ++c) {
            const SwipeCell& cell = *board[r][c];
            BoardCellBlock& saved = row.cells[c].emplace();
            saved.value = cell.value;
            saved.colorValue =
                cell.value == MULTI_DESTROY_PIECE_VALUE && cell.piece ? cell.piece->colorValue : 0;
            // Only the covers a cell has are written.
            if (cell.isContainLockedPiece()) saved.isContainLockedPiece = true;
            if (cell.isContainFrozenPiece()) saved.isContainFrozenPiece = true;
            if (cell.isContainTile()) saved.isContainTile = true;
        }
    }
    return data;
}

// Fails only when there is no block at all, and then leaves the board as it was; a damaged block
// still loads, with its problems logged. Without animate the board is ready on return, and neither
// boardFilled nor the move test runs here.
bool BoardEngine::loadGame(const std::optional<BoardBlock>& data, bool animate) {
    if (!data) {
        game.log.line("ERROR: data object is null");
        return false;
    }
    std::vector<std::string> problems;
    const SavedBoardCells saved = cellsOf(*data, problems);
    for (const auto& p : problems) game.log.line("ERROR: " + p);

    tilesCount = 0;
    state = ENGINE_STATE_SETUP_BOARD;
    spawnPiecesCount = 0;
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            const SwipeCellPtr& cell = board[r][c];
            cell->reset(true);
            cell->isKeepingSpecialPiece = false;
            cell->createBg(boardGroup, false);
            // An empty entry becomes a default cell: a random piece with no tile and no cover.
            const SavedBoardCell entry = saved[r][c].value_or(SavedBoardCell{});
            // A blocked cell gets no tile or cover, whatever its entry says, so it never adds to
            // tilesCount.
            if (entry.value == BLOCKED_VALUE) {
                putPieceInCell(cell, BLOCKED_VALUE, 0);
            } else {
                const int value = entry.value > 0 ? entry.value : getRandomPieceValue();
                int colour = 0;
                if (value == MULTI_DESTROY_PIECE_VALUE)
                    colour = entry.colorValue > 0
                                 ? entry.colorValue
                                 : static_cast<int>(game.random.uniform(1, MAX_PIECES));
                putPieceInCell(cell, value, colour);
                if (entry.isContainTile) {
                    cell->createTile(boardGroup);
                    ++tilesCount;
                }
                // The covers are made on the piece, so this has to follow putPieceInCell.
                if (entry.isContainLockedPiece) {
                    cell->piece->createLockCover(group);
                } else if (entry.isContainFrozenPiece) {
                    cell->piece->createIceCover(group);
                }
            }
            spawnPieceAt(cell, 0);
        }
    }
    const bool arcade = game.swipeUtils->hasGreyTiles();
    if (arcade && tilesCount == 0) {
        // The level must stay winnable: the tile goes on (0, 0), or on the first cell after it
        // that is not blocked.
        for (int k = 0; k < CELLS; ++k) {
            // Counts through the cells row by row: with 7 columns, k = 9 is row 1, column 2.
            const SwipeCellPtr& cell = board[k / BOARD_COLS][k % BOARD_COLS];
            if (cell->isBlocked()) continue;
            cell->createTile(boardGroup);
            tilesCount = 1;
            break;
        }
    }
    if (animate) {
        // The handle is kept so that resetBoard can cancel the wait; until it fires,
        // isBoardReady(true) stays false.
        setupTimer_ = game.kivtimer->performWithDelay(1500, guarded([this] {
                                                          setupTimer_.reset();
                                                          // The state changes before the delegate is told, so
                                                          // boardFilled already finds a board in its ready
                                                          // state.
                                                          state = ENGINE_STATE_READY;
                                                          reportTo().boardFilled();
                                                          if (!checkAvailableMoves())
                                                              reportTo().noVailableMoves();
                                                      }));
    } else {
        state = ENGINE_STATE_READY;
    }
    // Sent after the fallback tile is laid, so the count includes it; when animated, this goes out
    // before boardFilled.
    if (arcade) game.boardEvents.send(ArcadeTilesChanged{tilesCount});
    return true;
}

}  // namespace grimtrail
