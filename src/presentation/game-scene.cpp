#include "presentation/game-scene.h"

#include "game/game.h"
#include "platform/engine.h"

namespace grimtrail {

GameScene::GameScene(Game& game)
    : StandIn(game, "gameBoard"),
      boardGroup(game.engine.newGroup()),
      gameGroup(game.engine.newGroup()),
      effectsGroup(game.engine.newGroup()) {}

void GameScene::showScore(int score) {
    record("showScore", score);
}
void GameScene::showLevel(int level) {
    record("showLevel", level);
}
void GameScene::setGameMode(int mode) {
    record("setGameMode", mode);
}
void GameScene::createAttackScore(int mode) {
    record("createAttackScore", mode);
}
void GameScene::updateAttackScore(int number) {
    record("updateAttackScore", number);
}
void GameScene::updateArcadeTileCounter(int count) {
    record("updateArcadeTileCounter", count);
}
void GameScene::createCollectibleItemSlots(bool anyItem) {
    record("createCollectibleItemSlots", anyItem);
}
void GameScene::updateCollectibleItemsCount(int slot, int remaining) {
    record("updateCollectibleItemsCount", slot, remaining);
}
void GameScene::updateCollectibleItemAnyQty(int remaining) {
    record("updateCollectibleItemAnyQty", remaining);
}
void GameScene::collectItems(Point source, int value, int count) {
    record("collectItems", source, value, count);
}
void GameScene::collectItemAny(Point source, int value, int count) {
    record("collectItemAny", source, value, count);
}
void GameScene::progressUpdate(double percent) {
    record("progressUpdate", percent);
}
void GameScene::showProgressMeter(bool show) {
    record("showProgressMeter", show);
}
void GameScene::showProgressSliderWhenReachedTarget(bool flag) {
    record("showProgressSliderWhenReachedTarget", flag);
}
void GameScene::timerUpdate(int elapsed, int limit) {
    record("timerUpdate", elapsed, limit);
}
void GameScene::freezeLevelTimer() {
    record("freezeLevelTimer");
}
void GameScene::unFreezeLevelTimer() {
    record("unFreezeLevelTimer");
}
void GameScene::showAnnoucement(const std::string& text) {
    record("showAnnoucement", text);
}
void GameScene::showGetReadyMessage() {
    record("showGetReadyMessage");
}
void GameScene::showLevelUpMessage() {
    record("showLevelUpMessage");
}
void GameScene::showPerfectEffect() {
    record("showPerfectEffect");
}
void GameScene::burstPumpkinFire() {
    record("burstPumpkinFire");
}
Point GameScene::getClosestPumpkinPos(double x, double y) {
    record("getClosestPumpkinPos", x, y);
    return Point{0, 0};
}
void GameScene::shake() {
    record("shake");
}
void GameScene::pauseGame() {
    record("pauseGame");
}
void GameScene::resumeGame() {
    record("resumeGame");
}
void GameScene::showPause() {
    record("showPause");
}

}  // namespace grimtrail
