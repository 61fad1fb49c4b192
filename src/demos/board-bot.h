// A bot that plays a board through the same touches a player makes: it waits until the board
// takes touches, then drags along a walk of like neighbouring pieces or double-taps a special
// piece, and checks the board's standing rules after every frame, logging what breaks them.
// `--autoplay` runs it on the board demo; the soak test runs it for hundreds of swipes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "demos/bot-moves.h"
#include "platform/random.h"

namespace grimtrail {

class Game;
class BoardEngine;

class BoardBot {
  public:
    BoardBot(Game& game, BoardEngine& board, uint64_t seed);
    ~BoardBot();
    BoardBot(const BoardBot&) = delete;
    BoardBot& operator=(const BoardBot&) = delete;

    // Runs by itself from now on, one step per frame.
    void start();
    void stop();
    // One frame's worth of play; start() calls it from a frame listener.
    void step();

    int swipes = 0;     // paths drawn
    int destroyed = 0;  // paths the board took
    int specials = 0;   // special pieces fired
    int idleShuffles = 0;
    // Standing-rule violations seen (the first 20), each with its game time.
    std::vector<std::string> problems;
    // Frames in a row the board has not taken touches.
    int busyFrames() const { return busyFrames_; }

  private:
    void plan();

    Game& game_;
    BoardEngine& board_;
    Random rng_;
    BotFinger finger_;
    int busyFrames_ = 0;
    bool checkTaken_ = false;
    int listener_ = 0;
};

}  // namespace grimtrail
