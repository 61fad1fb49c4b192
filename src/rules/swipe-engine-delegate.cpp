#include "rules/swipe-engine-delegate.h"

#include <nlohmann/json.hpp>

#include "platform/display.h"
#include "platform/events.h"

namespace grimtrail {

std::string standInText(const TutorialCell& cell) {
    std::string text = "{";
    text += std::to_string(cell.row);
    text += ", ";
    text += std::to_string(cell.col);
    text += '}';
    return text;
}

std::string standInText(const TutorialInfo& info) {
    return standInText(info.indices);
}

SwipeEngineDelegate::SwipeEngineDelegate(Game& game) : StandIn(game, "swipeEngine") {}

void SwipeEngineDelegate::init(const std::shared_ptr<GroupObject>& boardGroup,
                               const std::shared_ptr<GroupObject>& gameGroup,
                               const std::shared_ptr<GroupObject>& effectsGroup) {
    record("init", boardGroup, gameGroup, effectsGroup);
}
void SwipeEngineDelegate::newGame() {
    record("newGame");
}
void SwipeEngineDelegate::loadGame(const nlohmann::json& data) {
    record("loadGame", data);
}
void SwipeEngineDelegate::endGame(bool cancelAll, bool skipSave) {
    record("endGame", cancelAll, skipSave);
}
void SwipeEngineDelegate::destroy() {
    record("destroy");
}
void SwipeEngineDelegate::processTouch(const TouchEvent& event) {
    record("processTouch", event);
}
void SwipeEngineDelegate::processTouch(const TapEvent& event) {
    record("processTouch", event);
}
void SwipeEngineDelegate::saveGame() {
    record("saveGame");
}

void SwipeEngineDelegate::prepareLevelUp() {
    record("prepareLevelUp");
}
void SwipeEngineDelegate::timerElapsed() {
    record("timerElapsed");
}
void SwipeEngineDelegate::startTutorial() {
    record("startTutorial");
}
bool SwipeEngineDelegate::isStateReady() {
    record("isStateReady");
    return false;
}

bool SwipeEngineDelegate::destroyArcadeTile(int count) {
    record("destroyArcadeTile", count);
    return false;
}
bool SwipeEngineDelegate::destroyMostRemainedCollectingGems(int count) {
    record("destroyMostRemainedCollectingGems", count);
    return false;
}
bool SwipeEngineDelegate::destroyRandomPieces(int count) {
    record("destroyRandomPieces", count);
    return false;
}

void SwipeEngineDelegate::boardPrepared() {
    record("boardPrepared");
}
void SwipeEngineDelegate::boardFilled() {
    record("boardFilled");
}
void SwipeEngineDelegate::noVailableMoves() {
    record("noVailableMoves");
}
void SwipeEngineDelegate::doneNoMoves() {
    record("doneNoMoves");
}
void SwipeEngineDelegate::piecesDestroyed(bool fromPlayer, int count, std::optional<int> lastValue,
                                          std::optional<bool> perfect) {
    record("piecesDestroyed", fromPlayer, count, lastValue, perfect);
}
void SwipeEngineDelegate::pieceColorDestroyed(int value, int count, Point position,
                                              std::optional<bool> fromPlayer) {
    record("pieceColorDestroyed", value, count, position, fromPlayer);
}
void SwipeEngineDelegate::piecesSpawned() {
    record("piecesSpawned");
}
void SwipeEngineDelegate::specialPieceAppeared(int value) {
    record("specialPieceAppeared", value);
}
void SwipeEngineDelegate::readyForLevelUp() {
    record("readyForLevelUp");
}
void SwipeEngineDelegate::readyForGameOver() {
    record("readyForGameOver");
}
void SwipeEngineDelegate::notifyLevelUp() {
    record("notifyLevelUp");
}
void SwipeEngineDelegate::boardCleared() {
    record("boardCleared");
}
void SwipeEngineDelegate::bombExploded() {
    record("bombExploded");
}
void SwipeEngineDelegate::freezeLevelTimer(int seconds) {
    record("freezeLevelTimer", seconds);
}
void SwipeEngineDelegate::unFreezeLevelTimer() {
    record("unFreezeLevelTimer");
}
int SwipeEngineDelegate::getPiecesGroup() {
    record("getPiecesGroup");
    return 0;
}
int SwipeEngineDelegate::getMaxBlockedTiles() {
    record("getMaxBlockedTiles");
    return 0;
}
int SwipeEngineDelegate::getMaxLockCoverPieces() {
    record("getMaxLockCoverPieces");
    return 0;
}
int SwipeEngineDelegate::getMaxFrozenPieces() {
    record("getMaxFrozenPieces");
    return 0;
}
bool SwipeEngineDelegate::checkTutRequireCount(int length) {
    record("checkTutRequireCount", length);
    return false;
}
void SwipeEngineDelegate::addInfoForTut(const std::vector<TutorialCell>& cells) {
    record("addInfoForTut", cells);
}
void SwipeEngineDelegate::continueTutorial() {
    record("continueTutorial");
}

}  // namespace grimtrail
