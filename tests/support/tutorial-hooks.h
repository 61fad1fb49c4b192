// The board controller's tutorial hooks as the board engine calls them, for playing the tutorial
// on a board engine alone: a path is destroyed only when the tutorial takes its length, a
// destruction takes the step off the screen and refills the board 500 ms later, and every
// appearing piece continues the tutorial.
#pragma once
#include <optional>
#include <vector>

#include "board/board-engine-delegate.h"
#include "board/swipe-engine.h"
#include "game/game.h"
#include "kiv/timer.h"
#include "screens/tutorial.h"

namespace grimtrail::testing {

struct TutorialHooks : SilentBoardDelegate {
    Game& game;
    Tutorial& tutorial;
    BoardEngine& board;
    TimerHandle refill;
    // Set when a continue found every step shown.
    bool finished = false;

    TutorialHooks(Game& g, BoardEngine& b) : game(g), tutorial(*g.tutorial), board(b) {
        isShowingFirstTutorial = true;
    }
    ~TutorialHooks() { game.kivtimer->cancel(refill); }

    bool checkTutRequireCount(int length) override { return tutorial.checkRequireCount(length); }
    void addInfoForTut(const std::vector<TutorialCell>& cells) override { tutorial.addInfo(cells); }
    void continueTutorial() override {
        if (!tutorial.start()) finished = true;
    }
    void piecesDestroyed(bool, int count, std::optional<int>, std::optional<bool>) override {
        game.kivtimer->cancel(refill);
        refill = game.kivtimer->performWithDelay(500, [this] { board.spawnNewPieces(); });
        if (count > 0) tutorial.wait();
    }

    // Draws the first `n` cells of `cells` and lifts the finger; true when the path went.
    bool swipe(const std::vector<TutorialCell>& cells, size_t n) {
        for (size_t i = 0; i < n && i < cells.size(); ++i) board.selectPieceAtIndex(cells[i]);
        return board.deselectPiece(true);
    }
};

}  // namespace grimtrail::testing
