#include "rules/level-manager.h"

#include <nlohmann/json.hpp>

namespace grimtrail {

LevelManager::LevelManager(Game& game) : StandIn(game, "levelManager") {}

void LevelManager::init() {
    record("init");
}
void LevelManager::setGameMode(int mode) {
    record("setGameMode", mode);
}
int LevelManager::getGameMode() {
    record("getGameMode");
    return 0;
}
int LevelManager::getCurrentLevelNo() {
    record("getCurrentLevelNo");
    return 0;
}
bool LevelManager::isInArcadeMode() {
    record("isInArcadeMode");
    return false;
}
bool LevelManager::isInGemCollectorMode() {
    record("isInGemCollectorMode");
    return false;
}
bool LevelManager::isInScorePanicMode() {
    record("isInScorePanicMode");
    return false;
}
bool LevelManager::isInTimeAttackMode() {
    record("isInTimeAttackMode");
    return false;
}
bool LevelManager::isInZenMode() {
    record("isInZenMode");
    return false;
}
std::string LevelManager::getArcadeGameModeName() {
    record("getArcadeGameModeName");
    return {};
}
std::string LevelManager::getGemCollectorGameModeName() {
    record("getGemCollectorGameModeName");
    return {};
}
std::string LevelManager::getScorePanicGameModeName() {
    record("getScorePanicGameModeName");
    return {};
}
std::string LevelManager::getTimeAttackGameModeName() {
    record("getTimeAttackGameModeName");
    return {};
}
int LevelManager::getTimerLimit() {
    record("getTimerLimit");
    return 0;
}
int LevelManager::getMaxBlockedTiles() {
    record("getMaxBlockedTiles");
    return 0;
}
int LevelManager::getMaxLockCoverPieces() {
    record("getMaxLockCoverPieces");
    return 0;
}
int LevelManager::getMaxFrozenPieces() {
    record("getMaxFrozenPieces");
    return 0;
}

void LevelManager::newGame() {
    record("newGame");
}
void LevelManager::newLevel() {
    record("newLevel");
}
void LevelManager::startLevel() {
    record("startLevel");
}
void LevelManager::continueLevel() {
    record("continueLevel");
}
void LevelManager::completeLevel() {
    record("completeLevel");
}
void LevelManager::endGame() {
    record("endGame");
}
void LevelManager::reset() {
    record("reset");
}
void LevelManager::pauseLevel() {
    record("pauseLevel");
}
void LevelManager::resumeLevel() {
    record("resumeLevel");
}

void LevelManager::timerTick(const std::string& id, int remainingTimePercentage) {
    record("timerTick", id, remainingTimePercentage);
}
void LevelManager::timerElapsed(const std::string& id) {
    record("timerElapsed", id);
}
void LevelManager::unFreezeLevelTimer(std::optional<std::string> id) {
    record("unFreezeLevelTimer", id);
}
void LevelManager::freezeLevelTimer(int seconds) {
    record("freezeLevelTimer", seconds);
}
void LevelManager::forceunFreezeLevelTimer() {
    record("forceunFreezeLevelTimer");
}

void LevelManager::processGameOver() {
    record("processGameOver");
}
void LevelManager::noMoves() {
    record("noMoves");
}
void LevelManager::doneNoMoves() {
    record("doneNoMoves");
}
void LevelManager::boardFilled() {
    record("boardFilled");
}
void LevelManager::updateAfterBombExploded() {
    record("updateAfterBombExploded");
}
void LevelManager::pointsAwarded(int points, int count, std::optional<int> lastValue,
                                 std::optional<bool> perfect) {
    record("pointsAwarded", points, count, lastValue, perfect);
}
void LevelManager::pieceColorDestroyed(int value, int count, Point position,
                                       std::optional<bool> fromPlayer) {
    record("pieceColorDestroyed", value, count, position, fromPlayer);
}
void LevelManager::itemCollected(int value, int count) {
    record("itemCollected", value, count);
}
void LevelManager::progressUpdate(double progress) {
    record("progressUpdate", progress);
}
void LevelManager::resetProgressMeter() {
    record("resetProgressMeter");
}

nlohmann::json LevelManager::getSaveLevelData() {
    record("getSaveLevelData");
    return nlohmann::json::object();
}
void LevelManager::loadLevelData(const nlohmann::json& block) {
    record("loadLevelData", block);
}
std::optional<std::string> LevelManager::getLeaderboardId() {
    record("getLeaderboardId");
    return std::nullopt;
}
void LevelManager::submitScore() {
    record("submitScore");
}

}  // namespace grimtrail
