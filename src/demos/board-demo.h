// A board to touch without the rest of the game (`--board-demo`): the board controller
// `swipeEngine` and its board engine with the game sheet's frames, driven by the mouse. The
// first board holds one of each special piece, a few blocked cells and covers; "r" lays it
// again. The mode and the level (whose hazards the refills follow) are set on levelManager.
#pragma once
#include <functional>
#include <memory>

#include "platform/stage.h"

namespace grimtrail {

class BoardBot;
class BoardEngine;
class Game;

class BoardDemoScene : public Scene {
  public:
    static constexpr const char* kName = "board-demo";
    explicit BoardDemoScene(Game& game);

    // params: the mode, 0..3 (any other value, or none, shows the plain pieces); autoplay lets
    // the bot play, with the seed of its own draws.
    void create(const SceneParams& params) override;
    void destroy() override;
    ~BoardDemoScene() override;

    // The controller's board engine while the scene is up.
    BoardEngine* boardEngine();
    // The bot that plays when the scene was opened with {"autoplay": true}, else nullptr.
    BoardBot* bot() { return bot_.get(); }

    // The demo's level: a level-18 board has at most three blocked cells, two locks and two
    // ice covers.
    static constexpr int kLevel = 18;

  private:
    // The first board: random pieces with the five special pieces, blocked cells and covers,
    // and grey tiles in arcade mode.
    void layDemoBoard();
    // Logs what the board's standing rules say after a step of play.
    void checkBoard(const char* after);

    Game& game_;
    std::unique_ptr<BoardBot> bot_;
    // Whoever took the controller's step reports before the scene (a run's watch), handed on
    // every step and given back when the scene goes.
    std::function<void(const char* after)> watchedStep_;
    int touchListener_ = 0, tapListener_ = 0, keyListener_ = 0;
};

}  // namespace grimtrail
