// The board controller between touches, the board engine and the level flow (`swipeEngine`).
// It turns the game scene's touches and double taps into path operations, receives every report
// of the board engine as its delegate, and assembles and restores the saved game of the mode.
//
// Until the controller is built this is a stand-in that records its calls and answers neutrally.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "board/board-engine-delegate.h"
#include "game/stand-in.h"
#include "platform/geometry.h"

namespace grimtrail {

class Game;
class GroupObject;
struct TouchEvent;
struct TapEvent;

class SwipeEngineDelegate : public StandIn {
  public:
    static constexpr int MATCH_PIECES = 3;
    static constexpr int SCORE_PER_PIECE = 10;

    explicit SwipeEngineDelegate(Game& game);

    // Read by the board engine and the level manager.
    bool isShowingFirstTutorial = false;

    // Game scene and dialogs.
    void init(const std::shared_ptr<GroupObject>& boardGroup,
              const std::shared_ptr<GroupObject>& gameGroup,
              const std::shared_ptr<GroupObject>& effectsGroup);
    void newGame();
    void loadGame(const nlohmann::json& record);
    void endGame(bool cancelAll = false, bool skipSave = false);
    void destroy();
    void processTouch(const TouchEvent& event);
    void processTouch(const TapEvent& event);
    void saveGame();

    // Level manager.
    void prepareLevelUp();
    void timerElapsed();
    void startTutorial();
    bool isStateReady();

    // Thunder power-up: true when something was targeted.
    bool destroyArcadeTile(int count);
    bool destroyMostRemainedCollectingGems(int count);
    bool destroyRandomPieces(int count);

    // Delegate callbacks of the board engine.
    void boardPrepared();
    void boardFilled();
    void noVailableMoves();
    void doneNoMoves();
    void piecesDestroyed(bool fromPlayer, int count, std::optional<int> lastValue = std::nullopt,
                         std::optional<bool> perfect = std::nullopt);
    void pieceColorDestroyed(int value, int count, Point position,
                             std::optional<bool> fromPlayer = std::nullopt);
    void piecesSpawned();
    void specialPieceAppeared(int value);
    void readyForLevelUp();
    void readyForGameOver();
    void notifyLevelUp();
    void boardCleared();
    void bombExploded();
    void freezeLevelTimer(int seconds);
    void unFreezeLevelTimer();
    int getPiecesGroup();
    int getMaxBlockedTiles();
    int getMaxLockCoverPieces();
    int getMaxFrozenPieces();
    bool checkTutRequireCount(int length);
    void addInfoForTut(const std::vector<TutorialCell>& cells);
    void continueTutorial();
};

// How a tutorial cell and script read in a recorded call: {row, col} and their lists.
std::string standInText(const TutorialCell& cell);
std::string standInText(const TutorialInfo& info);

}  // namespace grimtrail
