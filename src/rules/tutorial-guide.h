// The first-run tutorial as the board controller drives it: which step shows, which touches
// and paths the step accepts, and when it starts, waits and ends. The tutorial screen is one;
// the controller is pointed at it by the Game and never includes the screen.
#pragma once
#include <memory>
#include <vector>

#include "board/board-engine-delegate.h"

namespace grimtrail {

class GroupObject;

class TutorialGuide {
  public:
    virtual ~TutorialGuide() = default;

    // The current step: 0 before the first, then 1 to maxStep (a step past maxStep draws
    // nothing and makes the next start answer false).
    int step = 0;
    // The last step; set by the controller.
    int maxStep = 0;

    virtual void init(const std::shared_ptr<GroupObject>& parent, const TutorialInfo& script) = 0;
    // False once every step has been shown; else shows the next step if none is on screen.
    virtual bool start() = 0;
    // Takes the current step off the screen until the next start.
    virtual void wait() = 0;
    virtual void destroy() = 0;
    virtual void done() = 0;
    // Whether a released path of `length` cells is the one the current step asks for.
    virtual bool checkRequireCount(int length) = 0;
    // x and y relative to the screen centre.
    virtual bool isValidTouch(double x, double y) = 0;
    virtual void addInfo(const std::vector<TutorialCell>& cells) = 0;
    virtual void hideArrow() = 0;
    virtual void displayArrow() = 0;
};

}  // namespace grimtrail
