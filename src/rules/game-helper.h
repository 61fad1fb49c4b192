// Score, level points, mode objectives, the level countdown and the progress meter.
//
// Until these managers are built each is a stand-in that records its calls and answers
// neutrally.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/stand-in.h"
#include "platform/geometry.h"

namespace grimtrail {

class Game;
class GroupObject;
class DisplayObject;
class LevelManager;

// The identifier the level timer passes back with every notification.
inline constexpr const char* LEVEL_TIMER_ID = "levelTimer";

// The game score over all levels of a game (`scoreManager`).
class ScoreManager : public StandIn {
  public:
    explicit ScoreManager(Game& game);

    void init();
    int getScore();
    void setScore(int value);
    void updateScore(int delta);
};

// The points earned in the current level against its requirement (`pointsManager`).
class PointsManager : public StandIn {
  public:
    explicit PointsManager(Game& game);

    void init(int level);
    int calcPointsToFinishLevel();
    int trackPoints(int count, std::optional<bool> perfect);
    int getProgress();
    nlohmann::json getSavePointData();
    void loadData(const nlohmann::json& block);
};

// Bones of "Bone Collector" and flasks of "Time Attack" (`collectibleItemManager`).
class CollectibleItemManager : public StandIn {
  public:
    explicit CollectibleItemManager(Game& game);

    void init(bool anyItem);
    void reset();
    void prepareForLevel(int level);
    int getSteps();
    void setSteps(std::optional<int> value);
    int getRequiredItemQtyForLevel(int value, int level);
    void setRequiredItemQty(int value, int quantity);
    void setItemQty(int value, int quantity);
    int getItemQty(int value);
    void collectedItem(int value, int count);
    int getRemainedItem(int value);
    bool hasRemainedItems();
    int getItemAnyValue();
    bool isItem1Value(int value);
    bool isItem2Value(int value);
    bool isItem3Value(int value);
    bool isItem4Value(int value);
    bool isItem5Value(int value);
    bool isItemAnyValue(int value);
    int getItemAnyProgress();
    int getTimeLimitForLevel(int level);
};

// The target score of "Score Panic" (`scorePanicManager`).
class ScorePanicManager : public StandIn {
  public:
    explicit ScorePanicManager(Game& game);

    void init(LevelManager& observer);
    void reset();
    void setAttackScoreForLevel(int level);
    int getAttackScore();
    void setScore(int value);
    int getScore();
    void addScore(int points);
    int getProgress();
    int getTimeLimitForLevel(int level);
};

// The bar at the top of the board that shows a percentage (`progressMeter`).
class ProgressMeter : public StandIn {
  public:
    explicit ProgressMeter(Game& game);

    // The meter's frame while the meter is shown, else nothing; the collecting flights of
    // "Score Panic" aim at it.
    std::shared_ptr<DisplayObject> bar;

    void init(const std::shared_ptr<GroupObject>& group);
    void showMeter();
    void hideMeter();
    void destroy();
    void setProgressParameter();
    void update(double percent);
    void flashMeter(Color colour);
    void showSliderWhenReachedTarget(bool flag);
};

// The level countdown in whole seconds (`timerManager`, also known as `levelTimer`).
class LevelTimer : public StandIn {
  public:
    explicit LevelTimer(Game& game);

    // Read by the level manager (saved game) and the game scene (freeze effect).
    int remainingTime = 0;
    bool isFrozen = false;

    void init(int time, const std::string& id, LevelManager& observer);
    void start();
    void stop();
    void pause();
    void freeze(int seconds);
    void unFreeze();
    void setRemainingTime(int seconds);
    int getRemainingTime();
    int getElapsedTime();
};

}  // namespace grimtrail
