// Input dispatch. Touches go top-down to the objects with a touch listener whose bounds hold
// the point, until one returns true; objects without a listener never block. Then the global
// listeners get it. An object that takes the focus of a touch gets all of that touch's later
// events alone. Taps are made here from touches: a press released within 300 ms and 10 units of
// where it began is a tap, and taps up to 350 ms and 20 units apart count up numTaps.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/registration.h"

namespace grimtrail {

class DisplayObject;
class GroupObject;
class Log;

class Input {
  public:
    using TouchFn = std::function<bool(const TouchEvent&)>;
    using TapFn = std::function<bool(const TapEvent&)>;
    using KeyFn = std::function<bool(const KeyEvent&)>;

    static constexpr double kTapMaxMs = 300, kTapMaxMove = 10;
    static constexpr double kMultiTapMaxMs = 350, kMultiTapMaxMove = 20;

    int addTouchListener(TouchFn fn);
    int addTapListener(TapFn fn);
    int addKeyListener(KeyFn fn);
    void removeListener(int id);
    // A key listener that ends when the returned handle goes.
    Registration scopedKeyListener(KeyFn fn);

    void setFocus(const std::shared_ptr<DisplayObject>& object, int touchId = 0);

    // Touches farther than a whole content area outside it (and any that are not finite) come
    // from no finger: they are dropped when queued, with a line in `log` now and then. An end
    // that far away still ends its touch, as a cancel at the edge of that reach, so that no
    // press is left open. Without a reach only non-finite touches are dropped.
    void setReach(double contentWidth, double contentHeight, Log* log);
    size_t droppedTouches() const { return dropped_; }

    // Queued events are delivered at the start of the next frame.
    void queueTouch(TouchPhase phase, double x, double y, int id = 0);
    void queueKey(const std::string& keyName, const std::string& phase);

    // Told of every event as it is queued, before anything is dropped, whoever queued it (the
    // window, a script, the bot): what a replay of the run needs to queue again.
    std::function<void(TouchPhase, double x, double y, int id)> onQueueTouch;
    std::function<void(const std::string& keyName, const std::string& phase)> onQueueKey;

    // Delivers the queued events; `blocked` drops touches and taps (during scene changes).
    void deliver(GroupObject& root, TimeUnits now, bool blocked);

    // Dispatch right away (tests and the queue).
    bool dispatchTouch(GroupObject& root, TouchEvent e, TimeUnits now);
    bool dispatchTap(GroupObject& root, TapEvent e);
    bool dispatchKey(const KeyEvent& e);

    size_t pending() const { return queue_.size(); }

  private:
    struct Queued {
        bool isKey = false;
        TouchPhase phase = TouchPhase::began;
        double x = 0, y = 0;
        int id = 0;
        KeyEvent key;
    };
    struct Press {
        double x = 0, y = 0;
        TimeUnits t = 0;
    };
    struct LastTap {
        double x = 0, y = 0;
        TimeUnits t = 0;
        int n = 0;
    };
    int nextId_ = 1;
    std::vector<std::pair<int, TouchFn>> touch_;
    std::vector<std::pair<int, TapFn>> tap_;
    std::vector<std::pair<int, KeyFn>> key_;
    std::map<int, std::weak_ptr<DisplayObject>> focus_;
    std::map<int, Press> presses_;
    LastTap lastTap_;
    bool hadTap_ = false;
    std::vector<Queued> queue_;
    double reachW_ = -1, reachH_ = -1;
    Log* log_ = nullptr;
    size_t dropped_ = 0;
    RegistrarLife life_ = makeRegistrarLife();
};

}  // namespace grimtrail
