// A bot that plays the real game (`--autoplay`): it reads the board, the tutorial's step and the
// dialogs the way a player reads the screen, and answers only with touches, like a quick finger.
// It drags over the longest path it finds (preferring the cells the mode asks for), double-taps
// special pieces when they are worth more than that path, follows each tutorial step, closes the
// mode's context help and presses Retry after a game over, and plays on.
#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "demos/bot-moves.h"
#include "platform/random.h"

namespace grimtrail {

class BoardEngine;
class Game;
class Scene;

class GameBot {
  public:
    GameBot(Game& game, uint64_t seed);
    ~GameBot();
    GameBot(const GameBot&) = delete;
    GameBot& operator=(const GameBot&) = delete;

    // Runs by itself from now on, one step per frame.
    void start();
    void stop();
    void step();
    // A gesture is under way: stopping now would leave a finger on the screen.
    bool busy() const { return finger_.busy(); }

    int swipes = 0;      // paths drawn
    int pathsTaken = 0;  // paths the board took
    int specials = 0;    // double taps on special pieces
    int tutorialSteps = 0;
    int helpsClosed = 0;
    int gameOvers = 0;  // game-over dialogs seen
    int retries = 0;    // Retry pressed
    int levelReached = 0;
    // The longest the bot has had nothing to do (no board taking touches, no button to press).
    double longestWaitMs = 0;
    double waitingMs() const;

    // The figures above for the run's summary: gamesPlayed, retries, gameOvers, levelReached,
    // swipes, pathsTaken, specials, tutorialSteps, helpsClosed, longestWaitMs.
    nlohmann::json report() const;

    // The bot waits this long before it reports itself stuck in the log.
    static constexpr double kStuckMs = 60000;

  private:
    bool handleOverlay(Scene& overlay);
    bool pressButton(Scene& overlay, const char* name);
    void playTutorial();
    void playLevel(BoardEngine& board);
    CellWorth worthForMode() const;
    void waitFrame();

    Game& game_;
    Random rng_;
    BotFinger finger_;
    int listener_ = 0;
    // Frames to let pass before the next look (a dialog opening or closing, a step settling).
    int settleFrames_ = 0;
    int overlayFrames_ = 0;
    bool overlayCounted_ = false;
    bool checkTaken_ = false;
    bool lastWasPath_ = false;
    int64_t waitingSince_ = -1;  // frame
    bool reportedStuck_ = false;
};

}  // namespace grimtrail
