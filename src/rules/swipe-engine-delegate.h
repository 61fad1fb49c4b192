// The board controller between touches, the board engine and the level flow (`swipeEngine`).
// It turns the game scene's touches and double taps into path operations, receives every report
// of the board engine as its delegate, and assembles and restores the saved game of the mode.
//
// The controller owns the board engine from init to destroy. Every delayed step is a kivtimer
// call, so the game's pause holds them all.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/board-engine-delegate.h"
#include "board/swipe-index.h"
#include "platform/geometry.h"
#include "platform/timer.h"
#include "rules/feel-settings.h"
#include "rules/game-view.h"
#include "rules/tutorial-guide.h"

namespace grimtrail {

struct SavedGame;

class BoardEngine;
class Game;
class GroupObject;
struct TouchEvent;
struct TapEvent;

class SwipeEngineDelegate : public BoardEngineDelegate {
  public:
    static constexpr int MATCH_PIECES = 3;
    static constexpr int SCORE_PER_PIECE = 10;

    explicit SwipeEngineDelegate(Game& game);
    ~SwipeEngineDelegate();

    // The board engine from init to destroy, else nullptr.
    BoardEngine* boardEngine() { return engine_.get(); }

    // Where the current press started a path; cleared by resetTouch only.
    std::optional<SwipeIndex> selectedIndex;
    int piecesGroup = 1;
    // The layer of the first-run tutorial while it runs.
    std::shared_ptr<GroupObject> tutGroup;
    // False for the board demo, which lays and refills a board without playing a game: the
    // board's reports then drive the board alone (refill, shuffle, level-up's clear and fill),
    // and no points, level sequence, save, context help or tutorial follows from them.
    bool levelFlow = true;
    // The touches of feel the game's settings switch on; the Game points this at them.
    const FeelSettings* feel = nullptr;
    // The first-run tutorial; the Game points this at its tutorial screen.
    TutorialGuide* tutorial = nullptr;
    // For whoever watches the board's standing rules (the board demo): called with what just
    // happened, after a destruction and when a refill starts.
    std::function<void(const char* after)> onBoardStep;

    // Game scene and dialogs. init makes the board engine in the three layers; destroy lets it
    // go. The touch handlers answer whether the event was the board's.
    // `view` is the screen the layers belong to, when there is one; it must outlive the board
    // (destroy lets go of both).
    void init(const std::shared_ptr<GroupObject>& boardGroup,
              const std::shared_ptr<GroupObject>& gameGroup,
              const std::shared_ptr<GroupObject>& effectsGroup, GameView* view = nullptr);
    void newGame();
    void loadGame(const SavedGame& record);
    void endGame(bool cancelAll = false, bool skipSave = false);
    void destroy();
    bool processTouch(const TouchEvent& event);
    bool processTouch(const TapEvent& event);
    void resetTouch(bool deselect);
    // Cancels the controller's pending steps: the refill, the level-up's and the shuffle.
    void cancelTimers();
    void saveGame();
    // The saved game of the current mode as GameData writes it: levelData, pointData, boardData.
    SavedGame getSaveGameData();

    // Level manager.
    void prepareLevelUp() override;
    void timerElapsed();
    void startTutorial();
    bool isStateReady();

    // The mode's one-time help page. showGameContextHelp answers whether it was shown; the
    // overlay that shows it calls onContextHelpDismissed when the player closes it.
    bool showGameContextHelp();
    void onContextHelpDismissed();
    void onContextHelpClosed();

    // Tutorial hooks.
    void pauseTutorial();
    void doneTutorial();

    // Thunder power-up: true when something was targeted; nothing is while the board is not
    // settled.
    bool destroyArcadeTile(int count);
    bool destroyMostRemainedCollectingGems(int count);
    bool destroyRandomPieces(int count);

    // Delegate callbacks of the board engine.
    void boardPrepared() override;
    void boardFilled() override;
    void noVailableMoves() override;
    void doneNoMoves() override;
    void piecesDestroyed(bool fromPlayer, int count, std::optional<int> lastValue = std::nullopt,
                         std::optional<bool> perfect = std::nullopt) override;
    void pieceColorDestroyed(int value, int count, Point position,
                             std::optional<bool> fromPlayer = std::nullopt) override;
    void piecesSpawned() override;
    void specialPieceAppeared(int value) override;
    void readyForLevelUp() override;
    void readyForGameOver() override;
    void notifyLevelUp() override;
    void boardCleared() override;
    void bombExploded() override;
    void freezeLevelTimer(int seconds) override;
    void unFreezeLevelTimer();
    void awardPlayer(bool fromPlayer, int count, std::optional<int> lastValue,
                     std::optional<bool> perfect);
    void notifyProgress(bool fromAward);
    void doLevelUp();
    void calcPiecesGroup();
    int getPiecesGroup() override;
    int getMaxBlockedTiles() override;
    int getMaxLockCoverPieces() override;
    int getMaxFrozenPieces() override;
    Point getFireballOrigin(Point target) override;
    bool checkTutRequireCount(int length) override;
    void addInfoForTut(const std::vector<TutorialCell>& cells) override;
    void continueTutorial() override;

  private:
    // Fills the board for the next level: the tutorial board while it is due, else a random one.
    void newLevel();
    void boardStep(const char* after);
    void enableBoardFeatures();
    void scheduleLevelStart();
    void showRestoredFigures();
    bool canStrike() const;

    Game& game_;
    std::unique_ptr<BoardEngine> engine_;
    GameView* view_ = nullptr;
    TimerHandle timerId, levelUpTimerId, shuffleTimerId_, startTimerId_;
};

}  // namespace grimtrail
