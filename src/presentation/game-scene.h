// The game scene with its head-up display (`gameBoard` while it exists): the decoration around
// the board, the score, level, clock and objective displays, the collecting animations, the
// announcements, the screen shake, and pausing and resuming all pending work.
//
// Until the game scene is built this is a stand-in that records its calls and answers neutrally.
#pragma once
#include <memory>
#include <string>

#include "game/stand-in.h"
#include "platform/geometry.h"

namespace grimtrail {

class Game;
class GroupObject;

class GameScene : public StandIn {
  public:
    explicit GameScene(Game& game);

    // The three layers the board engine draws into: tiles, pieces, effects.
    std::shared_ptr<GroupObject> boardGroup;
    std::shared_ptr<GroupObject> gameGroup;
    std::shared_ptr<GroupObject> effectsGroup;

    void showScore(int score);
    void showLevel(int level);
    void setGameMode(int mode);
    void createAttackScore(int mode);
    void updateAttackScore(int number);
    void updateArcadeTileCounter(int count);
    void createCollectibleItemSlots(bool anyItem);
    void updateCollectibleItemsCount(int slot, int remaining);
    void updateCollectibleItemAnyQty(int remaining);
    void collectItems(Point source, int value, int count);
    void collectItemAny(Point source, int value, int count);
    void progressUpdate(double percent);
    void showProgressMeter(bool show);
    void showProgressSliderWhenReachedTarget(bool flag);
    void timerUpdate(int elapsed, int limit);
    void freezeLevelTimer();
    void unFreezeLevelTimer();
    void showAnnoucement(const std::string& text);
    void showGetReadyMessage();
    void showLevelUpMessage();
    void showPerfectEffect();
    void burstPumpkinFire();
    Point getClosestPumpkinPos(double x, double y);
    void shake();
    void pauseGame();
    void resumeGame();
    void showPause();
};

}  // namespace grimtrail
