// What the board engine reports to the one who drives it (the board controller `swipeEngine`,
// the board demo, the tests), and the few questions it asks: the level's hazards, the pieces
// group, and the tutorial's wishes. Exactly the callbacks the board engine makes.
#pragma once
#include <optional>
#include <vector>

#include "platform/geometry.h"

namespace grimtrail {

// A cell as the tutorial script lists it: row and column counted from 0.
struct TutorialCell {
    int row = 0;
    int col = 0;
};

// The tutorial script (`tutInfo`) that the board engine's tutorial layout makes: `indices[0]` and
// `indices[1]` are the two scripted paths, `indices[2]` the cell where the power-up landed.
struct TutorialInfo {
    std::vector<std::vector<TutorialCell>> indices;
};

class BoardEngineDelegate {
  public:
    virtual ~BoardEngineDelegate() = default;

    // Read by the engine as a field: true while the first-run tutorial runs on the board.
    bool isShowingFirstTutorial = false;

    // Board setup.
    virtual void boardPrepared() = 0;
    virtual void boardFilled() = 0;
    virtual void noVailableMoves() = 0;
    virtual void doneNoMoves() = 0;

    // Play.
    virtual void piecesDestroyed(bool fromPlayer, int count,
                                 std::optional<int> lastValue = std::nullopt,
                                 std::optional<bool> perfect = std::nullopt) = 0;
    virtual void pieceColorDestroyed(int value, int count, Point position,
                                     std::optional<bool> fromPlayer = std::nullopt) = 0;
    virtual void piecesSpawned() = 0;
    virtual void specialPieceAppeared(int value) = 0;
    virtual void readyForLevelUp() = 0;
    virtual void readyForGameOver() = 0;
    virtual void prepareLevelUp() = 0;
    virtual void notifyLevelUp() = 0;
    virtual void boardCleared() = 0;
    virtual void bombExploded() = 0;
    virtual void freezeLevelTimer(int seconds) = 0;

    // Questions.
    virtual int getPiecesGroup() = 0;
    // Asked at a fill without regard to who answers: the answer must not depend on the
    // delegate's own state.
    virtual int getMaxBlockedTiles() = 0;
    virtual int getMaxLockCoverPieces() = 0;
    virtual int getMaxFrozenPieces() = 0;
    // Where a thunder fireball aimed at `target` starts; the origin without a screen to ask.
    virtual Point getFireballOrigin(Point target) { return {}; }

    // First-run tutorial.
    virtual bool checkTutRequireCount(int length) = 0;
    virtual void addInfoForTut(const std::vector<TutorialCell>& cells) = 0;
    virtual void continueTutorial() = 0;
};

// Hears every report and does nothing, answers every question neutrally: the engine uses it
// before it has a delegate, and a delegate that cares about a few reports can derive from it.
class SilentBoardDelegate : public BoardEngineDelegate {
  public:
    void boardPrepared() override {}
    void boardFilled() override {}
    void noVailableMoves() override {}
    void doneNoMoves() override {}
    void piecesDestroyed(bool, int, std::optional<int>, std::optional<bool>) override {}
    void pieceColorDestroyed(int, int, Point, std::optional<bool>) override {}
    void piecesSpawned() override {}
    void specialPieceAppeared(int) override {}
    void readyForLevelUp() override {}
    void readyForGameOver() override {}
    void prepareLevelUp() override {}
    void notifyLevelUp() override {}
    void boardCleared() override {}
    void bombExploded() override {}
    void freezeLevelTimer(int) override {}
    int getPiecesGroup() override { return 1; }
    int getMaxBlockedTiles() override { return 0; }
    int getMaxLockCoverPieces() override { return 0; }
    int getMaxFrozenPieces() override { return 0; }
    bool checkTutRequireCount(int) override { return true; }
    void addInfoForTut(const std::vector<TutorialCell>&) override {}
    void continueTutorial() override {}
};

}  // namespace grimtrail
