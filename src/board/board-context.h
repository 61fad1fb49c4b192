// What the board uses of the game, and nothing more: the engine's display tree and transitions,
// the log, the seeded random source, the board constants, the board events, the geometry helper,
// the game's timers, the board's own sprite factory and the art it draws with. The board's
// classes keep it under the name `game` and reach each part under the Game's own name for it, so
// a line reads the same as it did when they took the whole Game.
//
// The Game makes it before its modules: the timers, the sprite factory and the art are made
// later (the art by the presentation), so the context holds the Game's slots for them rather
// than the modules, and sees each one from the moment it exists.
#pragma once
#include <memory>

#include "board/board-events.h"

namespace grimtrail {

class Engine;
class Log;
class Random;
class Utils;
class KivTimer;
class SwipeUtils;
class BoardArt;
struct SwipeConstants;

struct BoardContext {
    Engine& engine;
    Log& log;
    // Every draw of the board comes from this one generator, in the order the board asks.
    Random& random;
    const SwipeConstants& constants;
    BoardEvents& boardEvents;
    const std::unique_ptr<Utils>& utils;
    const std::unique_ptr<KivTimer>& kivtimer;
    const std::unique_ptr<SwipeUtils>& swipeUtils;
    const std::unique_ptr<BoardArt>& boardArt;
};

}  // namespace grimtrail
