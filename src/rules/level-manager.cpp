#include "rules/level-manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace grimtrail {

LevelManager::LevelManager(Game& game) : StandIn(game, "levelManager") {}

void LevelManager::init() {
    record("init");
}
// The mode and the difficulty curves are what the board engine asks for; the HUD that
// setGameMode also builds is still to come.
void LevelManager::setGameMode(int mode) {
    record("setGameMode", mode);
    gameMode = mode;
    resetTimerEachLevel = mode != GAME_MODE_TIME_ATTACK;
}
int LevelManager::getGameMode() {
    return gameMode;
}
int LevelManager::getCurrentLevelNo() {
    return levelNo;
}
bool LevelManager::isInArcadeMode() {
    return gameMode == GAME_MODE_ARCADE;
}
bool LevelManager::isInGemCollectorMode() {
    return gameMode == GAME_MODE_GEM_COLLECTOR;
}
bool LevelManager::isInScorePanicMode() {
    return gameMode == GAME_MODE_SCORE_PANIC;
}
bool LevelManager::isInTimeAttackMode() {
    return gameMode == GAME_MODE_TIME_ATTACK;
}
bool LevelManager::isInZenMode() {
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
// Level 1 has no hazards; blocked cells come from level 5, locks from 9, ice from 14, and each
// kind stops at ten.
int LevelManager::getMaxBlockedTiles() {
    return std::min(levelNo / 5, 10);
}
int LevelManager::getMaxLockCoverPieces() {
    return levelNo < 9 ? 0 : std::min((levelNo - 4) / 5, 10);
}
int LevelManager::getMaxFrozenPieces() {
    return levelNo < 14 ? 0 : std::min((levelNo - 10) / 4, 10);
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
