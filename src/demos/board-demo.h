// A board to touch without the rest of the game (`--board-demo`): the real board engine with
// the game sheet's frames, driven by the mouse through a small controller that does what the
// board controller does with touches, double taps, the refill 500 ms after a destruction, the
// shuffle of a board without moves and the level clear of an arcade board. The first board holds
// one of each special piece, a few blocked cells and covers; "r" lays it again.
#pragma once
#include <memory>
#include <optional>

#include "board/board-engine-delegate.h"
#include "board/swipe-engine.h"
#include "platform/display.h"
#include "platform/stage.h"
#include "platform/timer.h"

namespace grimtrail {

class BoardBot;
class Game;
struct TouchEvent;
struct TapEvent;

// The stand-in controller: the board engine's delegate.
class BoardDemoController : public BoardEngineDelegate {
  public:
    BoardDemoController(Game& game, BoardEngine& engine) : game_(game), engine_(engine) {}
    ~BoardDemoController() override;
    BoardDemoController(const BoardDemoController&) = delete;
    BoardDemoController& operator=(const BoardDemoController&) = delete;

    // Touch and tap events in content units from the content area's top-left.
    bool processTouch(const TouchEvent& event);
    bool processTap(const TapEvent& event);
    void resetTouch(bool deselect);
    // The first board: random pieces with the five special pieces, blocked cells and covers,
    // and grey tiles in arcade mode.
    void layDemoBoard();

    void boardPrepared() override;
    void boardFilled() override {}
    void noVailableMoves() override;
    void doneNoMoves() override {}
    void piecesDestroyed(bool fromPlayer, int count, std::optional<int> lastValue,
                         std::optional<bool> perfect) override;
    void pieceColorDestroyed(int, int, Point, std::optional<bool>) override {}
    void piecesSpawned() override {}
    void specialPieceAppeared(int) override {}
    void readyForLevelUp() override;
    void readyForGameOver() override {}
    void prepareLevelUp() override;
    void notifyLevelUp() override;
    void boardCleared() override {}
    void bombExploded() override {}
    void freezeLevelTimer(int) override {}
    int getPiecesGroup() override { return 1; }
    int getMaxBlockedTiles() override { return 3; }
    int getMaxLockCoverPieces() override { return 2; }
    int getMaxFrozenPieces() override { return 2; }
    bool checkTutRequireCount(int) override { return true; }
    void addInfoForTut(const std::vector<TutorialCell>&) override {}
    void continueTutorial() override {}

  private:
    // Logs what the board's standing rules say after each report.
    void checkBoard(const char* after);
    Game& game_;
    BoardEngine& engine_;
    std::optional<SwipeIndex> selectedIndex_;
    TimerHandle timerId_, levelUpTimerId_, shuffleTimerId_;
};

class BoardDemoScene : public Scene {
  public:
    static constexpr const char* kName = "board-demo";
    explicit BoardDemoScene(Game& game);

    // params: {"mode": 0..3} (any other value shows the plain pieces), {"autoplay": true} to let
    // the bot play, {"seed": N} for the bot's own draws.
    void create(const nlohmann::json& params) override;
    void destroy() override;
    ~BoardDemoScene() override;

    BoardEngine* boardEngine() { return engine_.get(); }
    // The bot that plays when the scene was opened with {"autoplay": true}, else nullptr.
    BoardBot* bot() { return bot_.get(); }

  private:
    Game& game_;
    std::unique_ptr<BoardEngine> engine_;
    std::unique_ptr<BoardDemoController> controller_;
    std::unique_ptr<BoardBot> bot_;
    int touchListener_ = 0, tapListener_ = 0, keyListener_ = 0;
};

}  // namespace grimtrail
