// A scene for looking at the background layer: the menu background, then a new gameplay board
// every few seconds with the next music track, rain, and lightning flashes, with a line of text
// saying what is on screen. Opened with `--scene backgrounds`.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/stage.h"
#include "platform/timer.h"

namespace grimtrail {

class Game;

class BackgroundsDemoScene : public Scene {
  public:
    static constexpr const char* kName = "backgrounds";
    // When the first board comes, how often the next one follows, when the rain starts and
    // how long after each board the lightning strikes (ms).
    static constexpr double kFirstBoardMs = 2000;
    static constexpr double kBoardPeriodMs = 3000;
    static constexpr double kRainMs = 2500;
    static constexpr double kStrikeAfterBoardMs = 1950;

    explicit BackgroundsDemoScene(Game& game) : game_(game) {}

    void create(const SceneParams& params) override;
    void destroy() override;

    const std::string& caption() const { return caption_; }
    int boards() const { return boards_; }

  private:
    void nextBoard();
    void setCaption(const std::string& text);
    // The sound settings' music switch; on while it is not set.
    bool musicOn() const;

    Game& game_;
    std::shared_ptr<TextObject> label_;
    std::shared_ptr<TextObject> music_;
    std::vector<TimerHandle> timers_;
    std::string caption_;
    int boards_ = 0;
};

}  // namespace grimtrail
