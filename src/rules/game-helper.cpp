/*
 * Makes five rule managers and the level countdown answer without doing any work. Each method
 * passes its own name and its arguments to record, inherited from StandIn, and then returns 0,
 * false or an empty object if it returns anything. No method writes a field, so a setter does not
 * change what a later getter answers, and no call here depends on an earlier one. A constructor
 * gives the base class the name of the manager it represents.
 */
#include "rules/game-helper.h"

#include <nlohmann/json.hpp>

#include "platform/display.h"
#include "rules/level-manager.h"

namespace grimtrail {

ScoreManager::ScoreManager(Game& game) : StandIn(game, "scoreManager") {}

void ScoreManager::init() {
    record("init");
}
int ScoreManager::getScore() {
    record("getScore");
    return 0;
}
// The value goes to record and nowhere else: after setScore(500), getScore still returns 0, and
// updateScore adds to no total.
void ScoreManager::setScore(int value) {
    record("setScore", value);
}
void ScoreManager::updateScore(int delta) {
    record("updateScore", delta);
}

PointsManager::PointsManager(Game& game) : StandIn(game, "pointsManager") {}

void PointsManager::init(int level) {
    record("init", level);
}
int PointsManager::calcPointsToFinishLevel() {
    record("calcPointsToFinishLevel");
    return 0;
}
// perfect is handed on as an optional, so "not given" is still distinct from false when it reaches
// record.
int PointsManager::trackPoints(int count, std::optional<bool> perfect) {
    record("trackPoints", count, perfect);
    return 0;
}
int PointsManager::getProgress() {
    record("getProgress");
    return 0;
}
// The answer is an empty object rather than null, so a caller's is_object() test passes and a key
// lookup finds nothing. Returning json by value needs the full json.hpp include, as the header has
// just the forward declarations.
nlohmann::json PointsManager::getSavePointData() {
    record("getSavePointData");
    return nlohmann::json::object();
}
void PointsManager::loadData(const nlohmann::json& block) {
    record("loadData", block);
}

CollectibleItemManager::CollectibleItemManager(Game& game)
    : StandIn(game, "collectibleItemManager") {}

void CollectibleItemManager::init(bool anyItem) {
    record("init", anyItem);
}
void CollectibleItemManager::reset() {
    record("reset");
}
void CollectibleItemManager::prepareForLevel(int level) {
    record("prepareForLevel", level);
}
int CollectibleItemManager::getSteps() {
    record("getSteps");
    return 0;
}
// An empty optional is recorded as well, which keeps a missing step count apart from a count of 0.
void CollectibleItemManager::setSteps(std::optional<int> value) {
    record("setSteps", value);
}
int CollectibleItemManager::getRequiredItemQtyForLevel(int value, int level) {
    record("getRequiredItemQtyForLevel", value, level);
    return 0;
}
void CollectibleItemManager::setRequiredItemQty(int value, int quantity) {
    record("setRequiredItemQty", value, quantity);
}
void CollectibleItemManager::setItemQty(int value, int quantity) {
    record("setItemQty", value, quantity);
}
int CollectibleItemManager::getItemQty(int value) {
    record("getItemQty", value);
    return 0;
}
void CollectibleItemManager::collectedItem(int value, int count) {
    record("collectedItem", value, count);
}
// Agrees with hasRemainedItems: 0 left of a kind and false for the whole set, whatever quantities
// were set or collected before. A caller that ends a level when nothing remains will therefore see
// its goal as met.
int CollectibleItemManager::getRemainedItem(int value) {
    record("getRemainedItem", value);
    return 0;
}
bool CollectibleItemManager::hasRemainedItems() {
    record("hasRemainedItems");
    return false;
}
int CollectibleItemManager::getItemAnyValue() {
    record("getItemAnyValue");
    return 0;
}
bool CollectibleItemManager::isItem1Value(int value) {
    record("isItem1Value", value);
    return false;
}
bool CollectibleItemManager::isItem2Value(int value) {
    record("isItem2Value", value);
    return false;
}
bool CollectibleItemManager::isItem3Value(int value) {
    record("isItem3Value", value);
    return false;
}
bool CollectibleItemManager::isItem4Value(int value) {
    record("isItem4Value", value);
    return false;
}
bool CollectibleItemManager::isItem5Value(int value) {
    record("isItem5Value", value);
    return false;
}
// False for every value, including the 0 that getItemAnyValue returns.
bool CollectibleItemManager::isItemAnyValue(int value) {
    record("isItemAnyValue", value);
    return false;
}
int CollectibleItemManager::getItemAnyProgress() {
    record("getItemAnyProgress");
    return 0;
}
int CollectibleItemManager::getTimeLimitForLevel(int level) {
    record("getTimeLimitForLevel", level);
    return 0;
}

ScorePanicManager::ScorePanicManager(Game& game) : StandIn(game, "scorePanicManager") {}

// The observer is passed to record and is not kept in a member here, so no notification reaches it
// from this class.
void ScorePanicManager::init(LevelManager& observer) {
    record("init", observer);
}
void ScorePanicManager::reset() {
    record("reset");
}
void ScorePanicManager::setAttackScoreForLevel(int level) {
    record("setAttackScoreForLevel", level);
}
int ScorePanicManager::getAttackScore() {
    record("getAttackScore");
    return 0;
}
void ScorePanicManager::setScore(int value) {
    record("setScore", value);
}
int ScorePanicManager::getScore() {
    record("getScore");
    return 0;
}
void ScorePanicManager::addScore(int points) {
    record("addScore", points);
}
// Progress stays at 0 whatever addScore and setScore were given, so a test for 100 percent does
// not succeed.
int ScorePanicManager::getProgress() {
    record("getProgress");
    return 0;
}
int ScorePanicManager::getTimeLimitForLevel(int level) {
    record("getTimeLimitForLevel", level);
    return 0;
}

ProgressMeter::ProgressMeter(Game& game) : StandIn(game, "progressMeter") {}

void ProgressMeter::init(const std::shared_ptr<GroupObject>& group) {
    record("init", group);
}
// Leaves bar as it is. Code that aims at the meter's frame has to cope with an empty pointer, even
// after this call.
void ProgressMeter::showMeter() {
    record("showMeter");
}
void ProgressMeter::hideMeter() {
    record("hideMeter");
}
void ProgressMeter::destroy() {
    record("destroy");
}
void ProgressMeter::setProgressParameter() {
    record("setProgressParameter");
}
void ProgressMeter::update(double percent) {
    record("update", percent);
}
void ProgressMeter::flashMeter(Color colour) {
    record("flashMeter", colour);
}
void ProgressMeter::showSliderWhenReachedTarget(bool flag) {
    record("showSliderWhenReachedTarget", flag);
}

// The name given to the base is "timerManager", which differs from both the class name and
// LEVEL_TIMER_ID.
LevelTimer::LevelTimer(Game& game) : StandIn(game, "timerManager") {}

void LevelTimer::init(int time, const std::string& id, LevelManager& observer) {
    record("init", time, id, observer);
}
void LevelTimer::start() {
    record("start");
}
void LevelTimer::stop() {
    record("stop");
}
void LevelTimer::pause() {
    record("pause");
}
// Does not touch isFrozen, which keeps its initial false unless code outside the class sets it;
// unFreeze leaves it alone too.
void LevelTimer::freeze(int seconds) {
    record("freeze", seconds);
}
void LevelTimer::unFreeze() {
    record("unFreeze");
}
void LevelTimer::setRemainingTime(int seconds) {
    record("setRemainingTime", seconds);
}
// Returns a literal 0, not the public remainingTime field. The two can differ if other code writes
// the field, and setRemainingTime updates neither.
int LevelTimer::getRemainingTime() {
    record("getRemainingTime");
    return 0;
}
int LevelTimer::getElapsedTime() {
    record("getElapsedTime");
    return 0;
}

}  // namespace grimtrail
