#include "screens/tutorial.h"

#include "platform/display.h"
#include "rules/swipe-engine-delegate.h"

namespace grimtrail {

Tutorial::Tutorial(Game& game) : StandIn(game, "tutorial") {}

void Tutorial::init(const std::shared_ptr<GroupObject>& parent, const TutorialInfo& script) {
    record("init", parent, script);
}
bool Tutorial::start() {
    record("start");
    return false;
}
void Tutorial::nextStep() {
    record("nextStep");
}
void Tutorial::showTutForCurrentStep() {
    record("showTutForCurrentStep");
}
void Tutorial::wait() {
    record("wait");
}
void Tutorial::destroy() {
    record("destroy");
}
void Tutorial::done() {
    record("done");
}
bool Tutorial::checkRequireCount(int length) {
    record("checkRequireCount", length);
    return false;
}
bool Tutorial::isValidTouch(double x, double y) {
    record("isValidTouch", x, y);
    return false;
}
void Tutorial::addInfo(const std::vector<TutorialCell>& cells) {
    record("addInfo", cells);
}
void Tutorial::hideArrow() {
    record("hideArrow");
}
void Tutorial::displayArrow() {
    record("displayArrow");
}

}  // namespace grimtrail
