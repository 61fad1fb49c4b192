#include "board/swipe-engine.h"

#include <algorithm>
#include <cmath>

#include "board/swipe-utils.h"
#include "common/utils.h"
#include "game/game.h"
#include "kiv/timer.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "presentation/datablock.h"
#include "presentation/effect-generator.h"
#include "presentation/game-scene.h"
#include "presentation/swipe-audio.h"
#include "rules/level-manager.h"
#include "rules/swipe-engine-delegate.h"

namespace grimtrail {

namespace {

// Positions in the neighbour table.
constexpr int NW = 0, NE = 1, SW = 2, SE = 3, N = 4, S = 5;
constexpr int CELLS = BOARD_ROWS * BOARD_COLS;

constexpr int cellNumber(int row, int col) {
    return row * BOARD_COLS + col;
}

bool isOrdinary(int value) {
    return value >= 1 && value <= MAX_PIECES;
}

bool isValidValue(int value) {
    return value == 0 || isOrdinary(value) ||
           (value >= BOMB_PIECE_VALUE && value <= FREEZE_TIME_PIECE_VALUE) ||
           value == BLOCKED_VALUE;
}

}  // namespace

// ---- saved board block ----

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

// ---- the board ----

BoardEngine::BoardEngine(Game& g) : game(g), silent_(std::make_unique<SilentBoardDelegate>()) {
    for (auto& n : neighbours_) n.fill(-1);
}

BoardEngine::~BoardEngine() {
    // Whatever is still pending finds no engine.
    life_.reset();
}

BoardEngineDelegate& BoardEngine::reportTo() {
    return delegate ? *delegate : *silent_;
}

std::shared_ptr<SwipeIndex> BoardEngine::indexAt(int row, int col) const {
    auto cell = cellAt(row, col);
    return cell ? cell->index : nullptr;
}

SwipeCellPtr BoardEngine::cellAt(int row, int col) const {
    if (row < 0 || row >= BOARD_ROWS || col < 0 || col >= BOARD_COLS) return nullptr;
    return board[row][col];
}

void BoardEngine::init(int matchMinimum, BoardEngineDelegate* boardDelegate,
                       const GroupPtr& boardLayer, const GroupPtr& gameLayer,
                       const GroupPtr& effectsLayer) {
    matchMin = matchMinimum;
    delegate = boardDelegate;
    boardGroup = boardLayer;
    group = gameLayer;
    effectsGroup = effectsLayer;
    resetBoard(true);
    game.swipeUtils->setupBoardPosition();
}

void BoardEngine::resetBoard(bool build) {
    ++*life_;
    state = ENGINE_STATE_INIT;
    game.kivtimer->cancel(setupTimer_);
    game.kivtimer->cancel(crossTimer_);
    setupTimer_.reset();
    crossTimer_.reset();
    // A path still held goes with the board.
    selectingList.iterate([this](int, const std::shared_ptr<SwipeIndex>& index) {
        if (auto cell = getCell(*index)) cell->deselect(true);
    });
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
        clearCells();
        for (int r = 0; r < BOARD_ROWS; ++r) {
            for (int c = 0; c < BOARD_COLS; ++c) {
                auto cell = std::make_shared<SwipeCell>(game);
                cell->engine = this;
                cell->index = std::make_shared<SwipeIndex>(r, c, this);
                board[r][c] = cell;
            }
        }
        for (int r = 0; r < BOARD_ROWS; ++r) {
            for (int c = 0; c < BOARD_COLS; ++c) {
                const SwipeIndex& i = *board[r][c]->index;
                const std::shared_ptr<SwipeIndex> around[6] = {
                    i.getNorthWestNeighbor(), i.getNorthEastNeighbor(), i.getSouthWestNeighbor(),
                    i.getSouthEastNeighbor(), i.getNorthNeighbor(),     i.getSouthNeighbor()};
                for (int d = 0; d < 6; ++d)
                    neighbours_[cellNumber(r, c)][d] =
                        around[d] ? cellNumber(around[d]->row, around[d]->col) : -1;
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
    cell->spawn(500, delay, [this, life, generation](const SwipeCellPtr& c) {
        auto alive = life.lock();
        if (alive && *alive == generation) pieceSpawned(c);
    });
}

void BoardEngine::fillBoard(bool animate) {
    state = ENGINE_STATE_SETUP_BOARD;
    tilesCount = BOARD_ROWS * BOARD_COLS;
    dropPiecesCount = 0;
    maxLockCoverPieces = 0;
    int quota = allowBlockedTiles ? reportTo().getMaxBlockedTiles() : 0;
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            const SwipeCellPtr& cell = board[r][c];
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
    if (animate) {
        setupTimer_ = game.kivtimer->performWithDelay(1000, guarded([this] { fillCompleted(); }));
    } else {
        fillCompleted();
    }
}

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

TutorialInfo BoardEngine::fillBoardForTutorial(bool animate) {
    static constexpr TutorialCell kFirst[] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {4, 2}, {5, 3}};
    static constexpr TutorialCell kSecond[] = {{2, 4}, {2, 5}, {2, 6}, {3, 6},
                                               {4, 5}, {3, 4}, {3, 5}};
    TutorialInfo info;
    info.indices.emplace_back(std::begin(kFirst), std::end(kFirst));
    info.indices.emplace_back(std::begin(kSecond), std::end(kSecond));
    const int scriptedValue[2] = {4, 1};

    state = ENGINE_STATE_SETUP_BOARD;
    tilesCount = BOARD_ROWS * BOARD_COLS;
    dropPiecesCount = 0;
    maxLockCoverPieces = 0;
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
    if (animate) {
        setupTimer_ = game.kivtimer->performWithDelay(1000, guarded([this] { fillCompleted(); }));
    } else {
        fillCompleted();
    }
    return info;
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
    const bool arcade = game.swipeUtils->isInArcadeMode();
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
    if (arcade && game.gameBoard) game.gameBoard->updateArcadeTileCounter(tilesCount);
    return true;
}

void BoardEngine::clearBoard(bool immediate) {
    if (immediate) {
        resetBoard(false);
        return;
    }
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

// ---- swipe paths ----

bool BoardEngine::selectPieceAt(int row, int col) {
    const SwipeCellPtr cell = cellAt(row, col);
    if (!cell) {
        game.log.line("ERROR: a touch at row " + std::to_string(row) + ", column " +
                      std::to_string(col) + " is off the board; ignored");
        return false;
    }
    if (!isBoardReady(true)) return false;
    if (!canSelectValue(cell->value) || cell->isContainFrozenPiece()) return false;
    const int n = selectingList.length();
    if (n > 1 && selectingList.objectAtIndex(n - 1)->isEqual(*cell->index)) {
        getCell(*selectingList.getLast())->deselect(true);
        selectingList.pop();
        getCell(*selectingList.getLast())->hideConnectArrow();
        game.swipeAudio->playSelectPieceSound();
        return true;
    }
    if (n > 0) {
        if (cell->isSelecting) return false;
        const SwipeCellPtr last = getCell(*selectingList.getLast());
        if (!last->index->isNeighbor(*cell->index) || last->value != cell->value) return false;
        last->showConnectArrow(group, *cell);
        selectingList.add(cell->index);
        cell->doSelect(group);
        if (selectingList.length() >= matchMin) {
            selectingList.iterate([this](int, const std::shared_ptr<SwipeIndex>& index) {
                getCell(*index)->shake();
            });
        }
        game.swipeAudio->playSelectPieceSound();
        return true;
    }
    selectingList.add(cell->index);
    cell->doSelect(group);
    game.swipeAudio->playSelectPieceSound();
    return true;
}

bool BoardEngine::deselectPiece(bool commit) {
    const int n = selectingList.length();
    bool allowed = true;
    if (reportTo().isShowingFirstTutorial && !reportTo().checkTutRequireCount(n)) allowed = false;
    if (commit && n >= matchMin && allowed) {
        bool perfect = false;
        if (n >= 7) perfect = countPerfectMatch(*selectingList.objectAtIndex(1)) == n;
        int count = n;
        int lastValue = 0;
        const auto path = selectingList.toVector();
        selectingList.clear();
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const SwipeCellPtr cell = getCell(**it);
            cell->deselect(true);
            const bool locked = cell->isContainLockedPiece();
            if (locked) --count;
            lastValue = cell->value;
            cellWillDestroy(cell, true);
            if (cell->destroy(effectsGroup, cell->value)) tileDestroyed();
            if (!locked) releaseFrozenPieceForNeighborOfIndex(**it);
        }
        reportTo().piecesDestroyed(true, count, lastValue, perfect);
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
        for (const int n : neighbours_[k]) {
            if (n < 0 || visited[n]) continue;
            if (board[n / BOARD_COLS][n % BOARD_COLS]->value != value) continue;
            visited[n] = true;
            stack[top++] = n;
        }
    }
    return count;
}

void BoardEngine::cellWillDestroy(const SwipeCellPtr& cell, std::optional<bool> fromPlayer) {
    if (!cell || !cell->piece || cell->piece->locked || cell->piece->frozen) return;
    if (!isOrdinary(cell->value)) return;
    reportTo().pieceColorDestroyed(cell->value, 1, cell->position(), fromPlayer);
}

void BoardEngine::releaseFrozenPieceForNeighborOfIndex(const SwipeIndex& index) {
    const int k = cellNumber(index.row, index.col);
    for (const int d : {NW, NE, SW, SE, N, S}) {
        const int n = neighbours_[k][d];
        if (n < 0) continue;
        const SwipeCellPtr& cell = board[n / BOARD_COLS][n % BOARD_COLS];
        if (cell->isContainFrozenPiece()) cell->releaseFrozenPiece(group, true);
    }
}

void BoardEngine::tileDestroyed() {
    --tilesCount;
    if (game.gameBoard) game.gameBoard->updateArcadeTileCounter(tilesCount);
    if (tilesCount <= 0) reportTo().prepareLevelUp();
}

void BoardEngine::lockCoverDestroyed() {
    maxLockCoverPieces = std::max(0, maxLockCoverPieces - 1);
}

void BoardEngine::frozenPieceDestroyed() {
    maxFrozenPieces = std::max(0, maxFrozenPieces - 1);
}

// ---- gravity and refill ----

void BoardEngine::dropPieces() {
    dropPiecesCount = 0;
    spawnPiecesCount = 0;
    double d = 20;
    for (int c = BOARD_COLS - 1; c >= 0; --c) {
        for (int r = BOARD_ROWS - 1; r >= 0; --r) {
            const SwipeCellPtr& cell = board[r][c];
            if (!cell->isEmpty()) continue;
            SwipeCellPtr from;
            for (int above = r - 1; above >= 0; --above) {
                const SwipeCellPtr& candidate = board[above][c];
                if (candidate->isReady() && !candidate->isBlocked()) {
                    from = candidate;
                    break;
                }
            }
            if (from) {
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
    isSpawningPieces = true;
    if (value > MAX_PIECES) cell->isFirstAppear = true;
    ++spawnPiecesCount;
    spawnPieceAt(cell, delay + 200);
}

void BoardEngine::pieceDropped(const SwipePiecePtr& piece) {
    if (state == ENGINE_STATE_INIT) {
        piece->deleteAll();
        return;
    }
    game.swipeAudio->playPieceDropSound();
    const SwipeCellPtr cell = piece->desIndex ? getCell(*piece->desIndex) : nullptr;
    if (cell && cell->isEmpty()) {
        cell->piece = piece;
        cell->value = piece->value;
        piece->index = cell->index;
    }
    --dropPiecesCount;
    if (dropPiecesCount <= 0 && !isSpawningPieces) refillEnded();
}

void BoardEngine::pieceSpawned(const SwipeCellPtr& cell) {
    if (state == ENGINE_STATE_SETUP_BOARD || state == ENGINE_STATE_INIT) return;
    if (cell->isFirstAppear && cell->value > MAX_PIECES && cell->value != BLOCKED_VALUE) {
        const Point p = cell->piece ? cell->piece->getPosition() : cell->position();
        game.effectGenerator->createSpecialPieceAppearEffect(p.x, p.y, effectsGroup);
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

// ---- special pieces ----

void BoardEngine::destroyCell(const SwipeCellPtr& cell, const GroupPtr& layer, int effectValue) {
    if (cell->destroy(layer, effectValue)) tileDestroyed();
}

bool BoardEngine::activateSpecialPieceAt(int row, int col) {
    const SwipeCellPtr cell = cellAt(row, col);
    if (!cell) {
        game.log.line("ERROR: a double tap at row " + std::to_string(row) + ", column " +
                      std::to_string(col) + " is off the board; ignored");
        return false;
    }
    if (!isBoardReady(true)) return false;
    deselectPiece(false);
    const SwipeIndex& index = *cell->index;
    switch (cell->value) {
        case BOMB_PIECE_VALUE:
            explodeBomb(index);
            break;
        case MULTI_DESTROY_PIECE_VALUE:
            activateMultiDestroyPiece(index);
            break;
        case MULTI_COLOR_PIECE_VALUE:
            activateMultiColorPiece(index);
            break;
        case CROSS_DESTROY_PIECE_VALUE:
            activateCrossDestroyPiece(index);
            break;
        case FREEZE_TIME_PIECE_VALUE:
            activateFreezeTimePiece(index);
            break;
        default:
            break;
    }
    return true;
}

void BoardEngine::explodeBomb(const SwipeIndex& index) {
    const SwipeCellPtr bomb = getCell(index);
    if (!bomb) return;
    game.swipeAudio->playMatch3BombExplodeSound();
    reportTo().bombExploded();
    destroyCell(bomb, effectsGroup, BOMB_PIECE_VALUE);
    int count = 1;
    const int k = cellNumber(index.row, index.col);
    for (const int d : {NW, NE, SE, SW, N, S}) {
        const int n = neighbours_[k][d];
        if (n < 0) continue;
        const SwipeCellPtr cell = board[n / BOARD_COLS][n % BOARD_COLS];
        if (!cell->isReady() || cell->isBlocked()) continue;
        if (cell->isBomb()) {
            explodeBomb(*cell->index);
            continue;
        }
        cellWillDestroy(cell);
        destroyCell(cell, effectsGroup, cell->value);
        ++count;
    }
    reportTo().piecesDestroyed(false, count);
}

void BoardEngine::activateMultiDestroyPiece(const SwipeIndex& index) {
    const SwipeCellPtr clearer = getCell(index);
    if (!clearer) return;
    const int colour = clearer->piece ? clearer->piece->colorValue : 0;
    game.swipeAudio->playMatch3MultiDestroySound();
    clearer->isDestroying = true;
    clearer->multiDestroyCount = 0;
    clearer->callback = this;
    clearer->shake();

    // A mark on `cell` that tells `onEnd` when it has played; a timer stands in for an
    // animation whose strip cannot be read, so the clearer always finishes.
    auto mark = [this](const SwipeCellPtr& cell, std::function<void()> onEnd) {
        std::function<void()> step;
        if (onEnd) step = guarded(onEnd);
        auto anim = game.datablock->createPieceMarkAnim();
        if (!anim) {
            if (step) game.kivtimer->performWithDelay(1000, step);
            return;
        }
        const Point p = cell->position();
        if (effectsGroup) effectsGroup->insert(anim);
        anim->x = p.x;
        anim->y = p.y;
        anim->setScale(1.6, 1.6);
        std::weak_ptr<SpriteObject> weak = anim;
        anim->onEnded = [weak, step] {
            if (auto a = weak.lock()) a->removeSelf();
            if (step) step();
        };
        anim->play();
    };
    mark(clearer, nullptr);
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            const SwipeCellPtr cell = board[r][c];
            if (cell->value != colour || !cell->isReady()) continue;
            cell->isDestroying = true;
            cell->shake();
            std::weak_ptr<SwipeCell> weakClearer = clearer, weakCell = cell;
            mark(cell, [weakClearer, weakCell] {
                auto from = weakClearer.lock();
                auto target = weakCell.lock();
                if (from && target) from->markPieceAnimationEnded(target);
            });
            ++clearer->multiDestroyCount;
        }
    }
    clearer->multiDestroyPiecesCount = clearer->multiDestroyCount;
    if (clearer->multiDestroyCount == 0) clearer->markPieceAnimationEnded(nullptr);
}

void BoardEngine::multiDestroyMarkEnded(const SwipeCellPtr& clearer,
                                        const SwipeCellPtr& targetCell) {
    if (targetCell) {
        targetCell->unShake();
        cellWillDestroy(targetCell);
        destroyCell(targetCell, group, targetCell->value);
        --clearer->multiDestroyCount;
    }
    if (clearer->multiDestroyCount == 0) {
        clearer->unShake();
        destroyCell(clearer, group, 0);
        reportTo().piecesDestroyed(false, clearer->multiDestroyPiecesCount, 0);
        clearer->multiDestroyPiecesCount = 0;
    }
}

void BoardEngine::activateMultiColorPiece(const SwipeIndex& index) {
    const SwipeCellPtr own = getCell(index);
    if (!own) return;
    game.swipeAudio->playMatch3MultiDestroySound();
    destroyCell(own, effectsGroup, 0);
    seekersCount = 0;
    int seekers = static_cast<int>(game.random.uniform(6, 10));
    auto eligible = [&](const SwipeCellPtr& cell) {
        return !cell->isBlocked() && cell->isReady() && cell != own;
    };
    int candidates = 0;
    for (auto& row : board)
        for (auto& cell : row)
            if (eligible(cell)) ++candidates;
    // Never look for more targets than the board holds.
    seekers = std::min(seekers, candidates);
    std::array<bool, CELLS> drawn{};
    const Point from = own->position();
    for (int i = 0; i < seekers; ++i) {
        SwipeCellPtr target;
        for (;;) {
            const int r = static_cast<int>(game.random.uniform(0, BOARD_ROWS - 1));
            const int c = static_cast<int>(game.random.uniform(0, BOARD_COLS - 1));
            const SwipeCellPtr& cell = board[r][c];
            if (eligible(cell) && !drawn[cellNumber(r, c)]) {
                drawn[cellNumber(r, c)] = true;
                target = cell;
                break;
            }
        }
        const Point to = target->position();
        auto seeker = game.swipeUtils->createTargetSeeker(group);
        seeker->x = from.x;
        seeker->y = from.y;
        seeker->rotation = game.utils->calcAngleRotation(from.x, from.y, to.x, to.y);
        TransitionParams t;
        t.x = to.x;
        t.y = to.y;
        t.time = std::abs(std::hypot(to.x - from.x, to.y - from.y)) * 4;
        t.transition = Easing::inQuart;
        std::weak_ptr<DisplayObject> weakSeeker = seeker;
        std::shared_ptr<SwipeIndex> targetIndex = target->index;
        auto arrived = guarded([this, weakSeeker, targetIndex] {
            seekerReachedTarget(targetIndex, weakSeeker.lock());
        });
        t.onComplete = [arrived, weakSeeker] {
            arrived();
            // After a reset the seeker only has to go.
            if (auto s = weakSeeker.lock()) s->removeSelf();
        };
        game.engine.transitions().to(seeker, t);
        ++seekersCount;
    }
    // With nothing to seek the piece is spent at once, so the refill still comes.
    if (seekersCount == 0) reportTo().piecesDestroyed(false, 6);
}

void BoardEngine::seekerReachedTarget(const std::shared_ptr<SwipeIndex>& index,
                                      const std::shared_ptr<DisplayObject>& seeker) {
    const SwipeCellPtr cell = index ? getCell(*index) : nullptr;
    if (cell) {
        if (isOrdinary(cell->value)) cellWillDestroy(cell);
        destroyCell(cell, effectsGroup, cell->value);
    }
    --seekersCount;
    game.swipeUtils->deleteSprite(seeker);
    if (seekersCount <= 0) reportTo().piecesDestroyed(false, 6);
}

void BoardEngine::activateCrossDestroyPiece(const SwipeIndex& index) {
    if (!isBoardReady(true)) return;
    const SwipeCellPtr cross = getCell(index);
    if (!cross) return;
    game.swipeAudio->playMatch3CrossDestroySound();
    crossDestroyList.clear();
    const int k = cellNumber(index.row, index.col);
    const Point from = cross->position();
    for (const int d : {N, S, NW, NE, SW, SE}) {
        int at = k, last = -1;
        while (neighbours_[at][d] >= 0) {
            at = neighbours_[at][d];
            const SwipeCellPtr& cell = board[at / BOARD_COLS][at % BOARD_COLS];
            cell->isDestroying = true;
            crossDestroyList.add(cell);
            last = at;
        }
        const Point to = last >= 0 ? board[last / BOARD_COLS][last % BOARD_COLS]->position() : from;
        game.swipeUtils->createFireProjectileEffect(effectsGroup, from.x, from.y, to.x, to.y);
    }
    game.effectGenerator->createProjectileBurstEffect(from.x, from.y, effectsGroup);
    cross->isDestroying = true;
    crossDestroyList.add(cross);
    crossTimer_ =
        game.kivtimer->performWithDelay(300, guarded([this] { activateCrossDestroyPiecePart2(); }));
}

void BoardEngine::activateCrossDestroyPiecePart2() {
    crossTimer_.reset();
    const auto cells = crossDestroyList.toVector();
    crossDestroyList.clear();
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        const SwipeCellPtr& cell = *it;
        if (isOrdinary(cell->value)) cellWillDestroy(cell);
        destroyCell(cell, effectsGroup, cell->value);
    }
    reportTo().piecesDestroyed(false, static_cast<int>(cells.size()));
}

void BoardEngine::activateFreezeTimePiece(const SwipeIndex& index) {
    const SwipeCellPtr cell = getCell(index);
    if (!cell) return;
    destroyCell(cell, effectsGroup, 0);
    reportTo().piecesDestroyed(false, 1);
    reportTo().freezeLevelTimer(FREEZE_TIME_DURATION);
}

void BoardEngine::startThunder(const std::vector<SwipeCellPtr>& targets) {
    randomDestroyCount = static_cast<int>(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        std::weak_ptr<SwipeCell> weak = targets[i];
        game.kivtimer->performWithDelay(
            100.0 * static_cast<double>(i + 1), guarded([this, weak] {
                auto cell = weak.lock();
                if (!cell) return;
                const Point p = cell->position();
                const Point from =
                    game.gameBoard ? game.gameBoard->getClosestPumpkinPos(p.x, p.y) : Point{};
                game.swipeUtils->shootFireballAtTarget(effectsGroup, from.x, from.y, cell, this);
            }));
    }
}

bool BoardEngine::destroyArcadeTile(int n) {
    std::vector<SwipeCellPtr> targets;
    for (int r = BOARD_ROWS - 1; r >= 0 && static_cast<int>(targets.size()) < n; --r)
        for (int c = BOARD_COLS - 1; c >= 0 && static_cast<int>(targets.size()) < n; --c)
            if (board[r][c]->isContainTile()) targets.push_back(board[r][c]);
    if (targets.empty()) return false;
    startThunder(targets);
    return true;
}

bool BoardEngine::destroyRandomPieces(std::optional<int> value, int n) {
    std::vector<SwipeCellPtr> targets;
    for (int r = BOARD_ROWS - 1; r >= 0 && static_cast<int>(targets.size()) < n; --r) {
        for (int c = BOARD_COLS - 1; c >= 0 && static_cast<int>(targets.size()) < n; --c) {
            const SwipeCellPtr& cell = board[r][c];
            const bool take = value ? cell->value == *value : game.random.uniform(1, 100) < 50;
            if (take) targets.push_back(cell);
        }
    }
    if (targets.empty()) return false;
    startThunder(targets);
    return true;
}

void BoardEngine::onZeusThunderPieceDestroyed(const SwipeCellPtr& cell) {
    --randomDestroyCount;
    cellWillDestroy(cell, false);
    destroyCell(cell, effectsGroup, cell->value);
    reportTo().piecesDestroyed(false, 1, 1, false);
}

// ---- moves and shuffle ----

bool BoardEngine::checkAvailableMoves() const {
    const int need = matchMin - 1;
    for (int c = BOARD_COLS - 1; c >= 0; --c) {
        for (int r = BOARD_ROWS - 1; r >= 0; --r) {
            const SwipeCell& cell = *board[r][c];
            if (cell.isContainFrozenPiece()) continue;
            const int v = cell.value;
            if (v > MAX_PIECES) continue;
            int count = 0;
            for (const int n : neighbours_[cellNumber(r, c)]) {
                if (n < 0) continue;
                const SwipeCell& other = *board[n / BOARD_COLS][n % BOARD_COLS];
                if (other.value == v && !other.isContainFrozenPiece()) ++count;
            }
            if (count >= need) return true;
        }
    }
    return false;
}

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
        at[k] = {k, cell.value, cell.isContainFrozenPiece()};
    }
    for (int r = BOARD_ROWS - 1; r >= 0; --r) {
        for (int c = BOARD_COLS - 1; c >= 0; --c) {
            const int p = cellNumber(r, c);
            if (at[p].value == BLOCKED_VALUE) continue;
            const int qr = static_cast<int>(game.random.uniform(1, BOARD_ROWS)) - 1;
            const int qc = static_cast<int>(game.random.uniform(1, BOARD_COLS)) - 1;
            const int q = cellNumber(qr, qc);
            if (q != p && at[q].value != BLOCKED_VALUE) std::swap(at[p], at[q]);
        }
    }
    bool match = false;
    for (int p = 0; p < CELLS && !match; ++p) {
        const Entry& e = at[p];
        if (e.hasFrozenPiece) continue;
        int count = 0;
        for (const int n : neighbours_[p]) {
            if (n < 0) continue;
            const Entry& f = at[n];
            if (!f.hasFrozenPiece && e.value <= MAX_PIECES && f.value == e.value) ++count;
        }
        match = count >= matchMin;
    }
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

void BoardEngine::movePiece(const SwipeCellPtr& cell, int row, int col, bool) {
    const SwipeCellPtr target = cellAt(row, col);
    if (!cell || !target || !cell->piece) return;
    shuffleList.add(target);
    movingPieces_.push_back(cell->piece);
    cell->movePieceToIndex(target->index, this);
}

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

void BoardEngine::cellMoved(const SwipeCellPtr& cell) {
    shuffleList.remove(cell);
    if (shuffleList.length() == 0) boardShuffled();
}

void BoardEngine::boardShuffled() {
    if (state == ENGINE_STATE_INIT) return;
    if (shouldReshuffleBoard) {
        reportTo().noVailableMoves();
        return;
    }
    state = ENGINE_STATE_READY;
    if (shuffleCompletesFill_) {
        shuffleCompletesFill_ = false;
        reportTo().boardFilled();
    } else {
        reportTo().doneNoMoves();
    }
}

// ---- states and checks ----

bool BoardEngine::isBoardReady(bool requireReadyState) const {
    if (requireReadyState && state != ENGINE_STATE_READY) return false;
    for (const auto& row : board)
        for (const auto& cell : row)
            if (!cell || !cell->isReady()) return false;
    return true;
}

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
    for (const auto& piece : movingPieces_) countCovers(*piece, " on a shuffle move");
    if (cells != CELLS) out.push_back(std::to_string(cells) + " cells instead of 49");
    if (cells != CELLS) return out;
    if (game.swipeUtils->isInArcadeMode() && tilesCount != tiles)
        out.push_back("tilesCount " + std::to_string(tilesCount) + " but " + std::to_string(tiles) +
                      " grey tiles");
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
        if (cell.isSelecting != onPath[k])
            out.push_back(std::string(cell.isSelecting ? "isSelecting off the path"
                                                       : "a path cell not selecting") +
                          where(k / BOARD_COLS, k % BOARD_COLS));
    }
    if (isBoardReady(true) && selectingList.length() == 0) {
        for (int k = 0; k < CELLS; ++k) {
            const SwipeCell& cell = *board[k / BOARD_COLS][k % BOARD_COLS];
            if (!cell.piece || !cell.piece->sprite) continue;
            const Point p = cell.position();
            const Point s = cell.piece->getPosition();
            if (std::fabs(p.x - s.x) > 1e-6 || std::fabs(p.y - s.y) > 1e-6)
                out.push_back("a piece sprite off its cell's centre" +
                              where(k / BOARD_COLS, k % BOARD_COLS));
        }
    }
    return out;
}

}  // namespace grimtrail
