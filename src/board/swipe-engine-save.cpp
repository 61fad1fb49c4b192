// The saved board block: its JSON form and the board rebuilt from it.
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

nlohmann::json SavedBoardData::toJson() const {
    nlohmann::json rows = nlohmann::json::object();
    for (int r = 0; r < BOARD_ROWS; ++r) {
        nlohmann::json cols = nlohmann::json::object();
        for (int c = 0; c < BOARD_COLS; ++c) {
            const SavedBoardCell cell = board[r][c].value_or(SavedBoardCell{});
            nlohmann::json entry = {{"value", cell.value}, {"colorValue", cell.colorValue}};
            if (cell.isContainLockedPiece) entry["isContainLockedPiece"] = true;
            if (cell.isContainFrozenPiece) entry["isContainFrozenPiece"] = true;
            if (cell.isContainTile) entry["isContainTile"] = true;
            cols[std::to_string(c)] = std::move(entry);
        }
        rows[std::to_string(r)] = std::move(cols);
    }
    return {{"piecesGroup", piecesGroup}, {"board", std::move(rows)}};
}

SavedBoardData SavedBoardData::fromJson(const nlohmann::json& data,
                                        std::vector<std::string>& problems) {
    SavedBoardData out;
    if (!data.is_object()) {
        problems.push_back("the saved board is not a record");
        return out;
    }
    if (auto it = data.find("piecesGroup"); it != data.end() && it->is_number_integer())
        out.piecesGroup = it->get<int>();
    const auto rows = data.find("board");
    if (rows == data.end() || !rows->is_object()) {
        problems.push_back("the saved board has no cells; every cell loads as a random piece");
        return out;
    }
    auto flag = [](const nlohmann::json& entry, const char* key) {
        auto it = entry.find(key);
        return it != entry.end() && it->is_boolean() && it->get<bool>();
    };
    for (int r = 0; r < BOARD_ROWS; ++r) {
        const auto row = rows->find(std::to_string(r));
        if (row == rows->end() || !row->is_object()) {
            problems.push_back("the saved board has no row " + std::to_string(r));
            continue;
        }
        for (int c = 0; c < BOARD_COLS; ++c) {
            const auto entry = row->find(std::to_string(c));
            const std::string where =
                " at row " + std::to_string(r) + ", column " + std::to_string(c);
            if (entry == row->end() || !entry->is_object()) {
                problems.push_back("the saved board has no cell" + where);
                continue;
            }
            SavedBoardCell cell;
            if (auto v = entry->find("value"); v != entry->end()) {
                if (v->is_number_integer() && isValidValue(v->get<int>())) {
                    cell.value = v->get<int>();
                } else if (!(v->is_number_integer() && v->get<long long>() < 0)) {
                    problems.push_back("the saved board has an unknown piece " + v->dump() + where +
                                       "; a random piece takes its place");
                }
            }
            if (auto v = entry->find("colorValue"); v != entry->end() && v->is_number_integer()) {
                const int colour = v->get<int>();
                if (isOrdinary(colour)) cell.colorValue = colour;
            }
            cell.isContainTile = flag(*entry, "isContainTile");
            cell.isContainLockedPiece = flag(*entry, "isContainLockedPiece");
            cell.isContainFrozenPiece = flag(*entry, "isContainFrozenPiece");
            if (cell.isContainLockedPiece && cell.isContainFrozenPiece) {
                problems.push_back("the saved board has a lock and ice on one piece" + where +
                                   "; the lock stays");
                cell.isContainFrozenPiece = false;
            }
            if (cell.value > MAX_PIECES &&
                (cell.isContainLockedPiece || cell.isContainFrozenPiece)) {
                problems.push_back("the saved board has a cover on a special piece" + where +
                                   "; the cover is dropped");
                cell.isContainLockedPiece = cell.isContainFrozenPiece = false;
            }
            out.board[r][c] = cell;
        }
    }
    return out;
}

nlohmann::json BoardEngine::getSaveBoardData() {
    SavedBoardData data;
    data.piecesGroup = reportTo().getPiecesGroup();
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            const SwipeCell& cell = *board[r][c];
            SavedBoardCell saved;
            saved.value = cell.value;
            if (cell.value == MULTI_DESTROY_PIECE_VALUE && cell.piece)
                saved.colorValue = cell.piece->colorValue;
            saved.isContainLockedPiece = cell.isContainLockedPiece();
            saved.isContainFrozenPiece = cell.isContainFrozenPiece();
            saved.isContainTile = cell.isContainTile();
            data.board[r][c] = saved;
        }
    }
    return data.toJson();
}

bool BoardEngine::loadGame(const nlohmann::json& data, bool animate) {
    if (data.is_null() || !data.is_object()) {
        game.log.line("ERROR: data object is null");
        return false;
    }
    std::vector<std::string> problems;
    const SavedBoardData saved = SavedBoardData::fromJson(data, problems);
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
            const SavedBoardCell entry = saved.board[r][c].value_or(SavedBoardCell{});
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
            const SwipeCellPtr& cell = board[k / BOARD_COLS][k % BOARD_COLS];
            if (cell->isBlocked()) continue;
            cell->createTile(boardGroup);
            tilesCount = 1;
            break;
        }
    }
    if (animate) {
        setupTimer_ = game.kivtimer->performWithDelay(1500, guarded([this] {
                                                          setupTimer_.reset();
                                                          state = ENGINE_STATE_READY;
                                                          reportTo().boardFilled();
                                                          if (!checkAvailableMoves())
                                                              reportTo().noVailableMoves();
                                                      }));
    } else {
        state = ENGINE_STATE_READY;
    }
    if (arcade) game.boardEvents.send(ArcadeTilesChanged{tilesCount});
    return true;
}

}  // namespace grimtrail
