// The scripted first-game tutorial (`tutorial`): draws its four steps over the board and answers
// the board controller's questions about which touches and paths a step accepts.
//
// Until the tutorial is built this is a stand-in that records its calls and answers neutrally.
#pragma once
#include <memory>
#include <vector>

#include "game/stand-in.h"

namespace grimtrail {

class Game;
class GroupObject;
struct TutorialCell;
struct TutorialInfo;

class Tutorial : public StandIn {
  public:
    explicit Tutorial(Game& game);

    // Read by the board controller and the game scene; `maxStep` is set by the controller.
    int step = 0;
    int maxStep = 0;
    bool isShowing = false;

    void init(const std::shared_ptr<GroupObject>& parent, const TutorialInfo& script);
    bool start();
    void nextStep();
    void showTutForCurrentStep();
    void wait();
    void destroy();
    void done();
    bool checkRequireCount(int length);
    bool isValidTouch(double x, double y);
    void addInfo(const std::vector<TutorialCell>& cells);
    void hideArrow();
    void displayArrow();
};

}  // namespace grimtrail
