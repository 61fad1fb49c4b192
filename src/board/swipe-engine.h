// The board model and its rules (`BoardEngine`): the 7 x 7 cells, filling, the saved board
// block, drawing and releasing swipe paths, gravity and refill, the special pieces, the move test
// and the shuffle. It reports to its delegate (the board controller), sends what the player sees
// and hears as board events. It takes from the game only its board context (board-context.h).
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/board-engine-delegate.h"
#include "board/swipe-cell.h"
#include "board/swipe-constants.h"
#include "board/swipe-index.h"
#include "board/swipe-piece.h"
#include "kiv/kiv-list.h"
#include "persistence/saved-game.h"
#include "platform/display.h"
#include "platform/timer.h"

namespace grimtrail {

struct BoardContext;
// A special piece waiting to enter the board.
struct SpecialPieceEntry {
    int value = 0;
    int colorValue = 0;
};

// A cell named by its row and column, counted from 0.
struct MoveCell {
    int row = 0;
    int col = 0;
    bool operator==(const MoveCell&) const = default;
};

class BoardEngine : public SwipeIndexBoard {
  public:
    static constexpr int ENGINE_STATE_INIT = 0;
    static constexpr int ENGINE_STATE_SETUP_BOARD = 1;
    static constexpr int ENGINE_STATE_READY = 2;
    static constexpr int ENGINE_STATE_PRE_LEVEL_UP = 3;
    static constexpr int ENGINE_STATE_PRE_GAME_OVER = 4;
    static constexpr int ENGINE_STATE_PRE_SHUFFLE_BOARD = 5;
    static constexpr int ENGINE_STATE_SHUFFLE_BOARD = 6;

    explicit BoardEngine(BoardContext& game);
    ~BoardEngine() override;
    BoardEngine(const BoardEngine&) = delete;
    BoardEngine& operator=(const BoardEngine&) = delete;

    BoardContext& game;

    std::array<std::array<SwipeCellPtr, BOARD_COLS>, BOARD_ROWS> board{};
    int state = ENGINE_STATE_INIT;
    int matchMin = 3;
    BoardEngineDelegate* delegate = nullptr;
    GroupPtr boardGroup, group, effectsGroup;
    bool allowTiles = false;
    bool allowBlockedTiles = false;
    bool allowTimerPiece = false;
    KIVList<std::shared_ptr<SwipeIndex>> selectingList;
    // The cell a destroyed path ended on, while its destruction is reported.
    std::shared_ptr<SwipeIndex> lastPathEnd;
    KIVList<SpecialPieceEntry> spawningSpecialPiecesList;
    int maxLockCoverPieces = 0;
    int maxFrozenPieces = 0;
    int tilesCount = 0;
    int dropPiecesCount = 0;
    int spawnPiecesCount = 0;
    bool isSpawningPieces = false;
    std::optional<int> specialPieceValueWillDrop;
    int clearBoardPiecesCount = 0;
    bool shouldReshuffleBoard = false;
    KIVList<SwipeCellPtr> shuffleList;
    int seekersCount = 0;
    KIVList<SwipeCellPtr> crossDestroyList;
    int randomDestroyCount = 0;

    // SwipeIndexBoard.
    std::shared_ptr<SwipeIndex> indexAt(int row, int col) const override;
    // The cell at (row, col), or nullptr off the board. `index` is anything with row and col.
    SwipeCellPtr cellAt(int row, int col) const;
    template <typename Index>
    SwipeCellPtr getCell(const Index& index) const {
        return cellAt(index.row, index.col);
    }

    // Setup and persistence.
    void init(int matchMinimum, BoardEngineDelegate* boardDelegate, const GroupPtr& boardLayer,
              const GroupPtr& gameLayer, const GroupPtr& effectsLayer);
    void enableTiles(bool flag) { allowTiles = flag; }
    void enableBlockedTiles(bool flag) { allowBlockedTiles = flag; }
    void enableFreezeTimerPiece(bool flag) { allowTimerPiece = flag; }
    void resetBoard(bool build);
    void endGame() { resetBoard(false); }
    void prepareBoard();
    void fillBoard(bool animate);
    TutorialInfo fillBoardForTutorial(bool animate);
    // The board block of the saved game, and the board laid out from one: what a block holds
    // that is no piece the board knows is told in the log and filled with a random piece.
    // Without a block nothing changes and the answer is false.
    BoardBlock getSaveBoardData();
    bool loadGame(const std::optional<BoardBlock>& data, bool animate);
    int getRandomPieceValue();
    void clearBoard(bool immediate = false);
    void pieceMovedOutOfScreen(const SwipePiecePtr& piece);

    // Swipe paths.
    static bool canSelectValue(int value) { return value <= MAX_PIECES; }
    template <typename Index>
    bool selectPieceAtIndex(const Index& index) {
        return selectPieceAt(index.row, index.col);
    }
    bool selectPieceAt(int row, int col);
    bool deselectPiece(bool commit);
    template <typename Index>
    int countPerfectMatch(const Index& index) const {
        return countPerfectMatchAt(index.row, index.col);
    }
    int countPerfectMatchAt(int row, int col) const;
    void cellWillDestroy(const SwipeCellPtr& cell, std::optional<bool> fromPlayer = std::nullopt);
    void releaseFrozenPieceForNeighborOfIndex(const SwipeIndex& index);
    void tileDestroyed();
    void lockCoverDestroyed();
    void frozenPieceDestroyed();

    // Gravity and refill.
    void spawnNewPieces() { dropPieces(); }
    void dropPieces();
    void pieceDropped(const SwipePiecePtr& piece);
    void pieceSpawned(const SwipeCellPtr& cell);

    // Special pieces.
    template <typename Index>
    bool activateSpecialPieceAtIndex(const Index& index) {
        return activateSpecialPieceAt(index.row, index.col);
    }
    bool activateSpecialPieceAt(int row, int col);
    void explodeBomb(const SwipeIndex& index);
    void activateMultiDestroyPiece(const SwipeIndex& index);
    void activateMultiColorPiece(const SwipeIndex& index);
    void activateCrossDestroyPiece(const SwipeIndex& index);
    void activateCrossDestroyPiecePart2();
    void activateFreezeTimePiece(const SwipeIndex& index);
    void seekerReachedTarget(const std::shared_ptr<SwipeIndex>& index,
                             const std::shared_ptr<DisplayObject>& seeker);
    // What a colour clearer's cell does when told markPieceAnimationEnded.
    void multiDestroyMarkEnded(const SwipeCellPtr& clearer, const SwipeCellPtr& targetCell);
    bool destroyArcadeTile(int n);
    bool destroyRandomPieces(std::optional<int> value, int n);
    void onZeusThunderPieceDestroyed(const SwipeCellPtr& cell);

    // Moves and shuffle.
    bool checkAvailableMoves() const;
    // A path of three that the move test finds, in the order a finger draws it: a like
    // neighbour, the cell the test found with two like neighbours, the other neighbour. It
    // visits the cells in the test's order, so the same board always gives the same path; empty
    // when there is none (and for a match minimum above three, which it cannot show).
    std::vector<MoveCell> findAvailableMove() const;
    void prepareShuffleBoard() { state = ENGINE_STATE_PRE_SHUFFLE_BOARD; }
    void shuffleBoard();
    void movePiece(const SwipeCellPtr& cell, int row, int col, bool animate);
    void pieceMoved(const SwipePiecePtr& piece);
    void cellMoved(const SwipeCellPtr& cell);
    void boardShuffled();

    // States.
    void prepareLevelUp() { state = ENGINE_STATE_PRE_LEVEL_UP; }
    void prepareGameOver() { state = ENGINE_STATE_PRE_GAME_OVER; }
    bool isBoardReady(bool requireReadyState) const;
    bool isStateInit() const { return state == ENGINE_STATE_INIT; }
    bool isStateSetupBoard() const { return state == ENGINE_STATE_SETUP_BOARD; }
    bool isStateReady() const { return state == ENGINE_STATE_READY; }
    bool isStatePreLevelUp() const { return state == ENGINE_STATE_PRE_LEVEL_UP; }
    bool isStatePreGameOver() const { return state == ENGINE_STATE_PRE_GAME_OVER; }

    // The board's standing rules, checked on demand (tests, the bot): one line per violation,
    // none when all hold.
    std::vector<std::string> checkInvariants() const;

  private:
    BoardEngineDelegate& reportTo();
    // The cell a touch or a double tap names; off the board it logs one line and gives nullptr.
    SwipeCellPtr cellForInput(int row, int col, const char* what) const;
    // What every fill does before and after it lays the pieces.
    void startFill();
    void finishFill(bool animate);
    void fillCompleted();
    void refillEnded();
    void destroyCell(const SwipeCellPtr& cell, const GroupPtr& layer, int effectValue);
    void putPieceInCell(const SwipeCellPtr& cell, int value, int colorValue);
    void newPieceForCell(const SwipeCellPtr& cell, double delay);
    void spawnPieceAt(const SwipeCellPtr& cell, double delay);
    void startThunder(const std::vector<SwipeCellPtr>& targets);

    // Wraps a delayed step so that it does nothing once the board was reset or the engine is
    // gone.
    template <class F>
    std::function<void()> guarded(F step) {
        std::weak_ptr<int> life = life_;
        const int generation = *life_;
        return [life, generation, step]() {
            auto alive = life.lock();
            if (alive && *alive == generation) step();
        };
    }
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    std::unique_ptr<BoardEngineDelegate> silent_;
    // Pieces on their shuffle move: no cell holds them until they arrive.
    std::vector<SwipePiecePtr> movingPieces_;
    // The shuffle under way follows a fill that found no move, so its success is the fill's.
    bool shuffleCompletesFill_ = false;
    TimerHandle setupTimer_, crossTimer_;
};

}  // namespace grimtrail
