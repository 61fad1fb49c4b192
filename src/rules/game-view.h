// What the board controller asks of the screen its board is laid in, beyond the reports it
// sends: where the pumpkins throw their fireballs from, the layer the first-run tutorial draws
// in, and a pause of the whole screen while the mode's context help lies over it. The game scene
// answers; the controller is handed one with its layers and forgets it when its board goes.
#pragma once
#include "platform/geometry.h"

namespace grimtrail {

class GroupObject;

class GameView {
  public:
    virtual ~GameView() = default;
    // The fire of the pumpkin on the side of x, from which a fireball flies.
    virtual Point getClosestPumpkinPos(double x, double y) = 0;
    virtual GroupObject& tutorialLayer() = 0;
    virtual void pauseGame() = 0;
    virtual void resumeGame() = 0;
};

}  // namespace grimtrail
