// The progress meter (`progressMeter`): the bar at the top of the board that shows a percentage
// with a witch riding the end of its fill, moved there in small steps, and flashed in a colour
// when a collected piece lands on it. Every step is a kivtimer call, so a paused game holds it.
#pragma once
#include <memory>

#include "platform/geometry.h"
#include "platform/timer.h"

namespace grimtrail {

struct BoardContext;
class GroupObject;
class DisplayObject;

class ProgressMeter {
  public:
    static constexpr double MAX_SIZE = 210;  // the length of a full meter
    static constexpr double STEP_MS = 10;
    static constexpr double STEP_SIZE = 2;
    static constexpr double FLASH_MS = 150;

    // The meter sits on the board and draws with its sprite factory and the game's timers: it
    // takes the board's context.
    explicit ProgressMeter(BoardContext& game);
    ~ProgressMeter();
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;

    // Held weakly: the layer belongs to the game scene, which may go before the meter does.
    std::weak_ptr<GroupObject> group;
    // The frame, the fill and the marker while the meter is shown, else nothing. The collecting
    // flights of "Score Panic" aim at the bar.
    std::shared_ptr<DisplayObject> bar;
    std::shared_ptr<DisplayObject> meter;
    std::shared_ptr<DisplayObject> slider;
    double maxSize = MAX_SIZE;
    double currentSize = 0;
    double targetSize = 0;
    double unitScl = 1;
    TimerHandle updateTimer;
    bool flashedMeter = false;
    // Stored for the HUD; no rule of the meter reads it.
    bool shouldShowSliderWhenReachedTarget = false;

    void init(const std::shared_ptr<GroupObject>& meterGroup);
    // Does nothing while the meter is shown, or without a group.
    void showMeter();
    void hideMeter();
    void destroy() { hideMeter(); }
    // The next update then animates from a full meter.
    void setProgressParameter();
    // Aims at min(percent, 100) and moves there by STEP_SIZE every STEP_MS, from wherever the
    // previous animation stood.
    void update(double percent);
    // Unless a flash is running, tints the bar for FLASH_MS.
    void flashMeter(Color colour);
    void showSliderWhenReachedTarget(bool flag) { shouldShowSliderWhenReachedTarget = flag; }

  private:
    void step();
    void redraw(double percent);

    BoardContext& game_;
    double meterHomeX_ = 0;
    TimerHandle flashTimer_;
};

}  // namespace grimtrail
