// The debug frame-rate counter (DEBUG_FPS, or --debug-fps): a line at the top of the screen,
// above every scene and dialog, that shows every sixth frame how many frames a second the last
// frame's length would make.
#pragma once
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/registration.h"

namespace grimtrail {

class Game;
class GroupObject;
class TextObject;

class FpsCounter {
  public:
    explicit FpsCounter(Game& game);
    ~FpsCounter();
    FpsCounter(const FpsCounter&) = delete;
    FpsCounter& operator=(const FpsCounter&) = delete;

    const std::string& text() const;

  private:
    void onFrame();
    Game& game_;
    std::shared_ptr<GroupObject> group_;
    std::shared_ptr<TextObject> text_;
    Registration listener_;
    TimeUnits previous_ = 0;
    int frame_ = 0;  // 1 to 6
};

}  // namespace grimtrail
