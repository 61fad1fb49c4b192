// What both bots do with a board: find a long path of like neighbouring pieces to drag over,
// and put the touches of a quick finger into the engine's input queue, frame by frame. Taps are
// never queued: the engine makes them from these touches as it does from a player's.
#pragma once
#include <functional>
#include <vector>

#include "board/swipe-index.h"
#include "platform/events.h"
#include "platform/random.h"

namespace grimtrail {

class BoardEngine;
class Game;
class SwipeCell;

struct BotCell {
    int row = 0, col = 0;
    bool operator==(const BotCell&) const = default;
};

// How much a cell is worth to a path (every selectable cell counts 1 by default). A bot uses it
// to prefer the cells the level asks for.
using CellWorth = std::function<double(const SwipeCell& cell)>;

// The most worth (the longest, by default) path of at least three like, selectable neighbouring
// cells found with at most `budget` steps of search from randomly ordered starts, no longer than
// `maxLength` cells; empty when the board has none.
std::vector<BotCell> findLongPath(const BoardEngine& board, Random& rng, size_t maxLength,
                                  const CellWorth& worth = {}, int budget = 4000);

// The first special piece on the board that a double tap would fire, in reading order.
bool findSpecialPiece(const BoardEngine& board, BotCell& found);

// A finger: touches planned some frames ahead and handed to the engine's input when due.
class BotFinger {
  public:
    explicit BotFinger(Game& game) : game_(game) {}

    // Hands out the touches due in this frame; false when none is left.
    bool step();
    bool busy() const { return !planned_.empty(); }
    void clear() { planned_.clear(); }

    // A press `frame` frames from now at a point in content units, or at a cell's piece.
    void touchAt(int frame, TouchPhase phase, double x, double y);
    void touchCell(int frame, TouchPhase phase, const BotCell& cell);
    // Down on the first cell, over the others a cell every two frames, and up.
    void drag(const std::vector<BotCell>& path);
    // A press and release of 50 ms.
    void tap(double x, double y);
    // Two such taps 50 ms apart: the engine counts them as a double tap.
    void doubleTap(const BotCell& cell);

  private:
    struct Planned {
        int frame;
        TouchPhase phase;
        double x, y;
    };
    Game& game_;
    std::vector<Planned> planned_;
    int frame_ = 0;
};

}  // namespace grimtrail
