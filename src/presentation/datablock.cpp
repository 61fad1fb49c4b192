#include "presentation/datablock.h"

#include "game/game.h"
#include "platform/engine.h"

namespace grimtrail {

Datablock::Datablock(Game& game) : StandIn(game, "datablock") {}

void Datablock::loadGameAssets() {
    record("loadGameAssets");
}
void Datablock::loadDialogAssets() {
    record("loadDialogAssets");
}
void Datablock::unloadDialogAssets() {
    record("unloadDialogAssets");
}

std::shared_ptr<DisplayObject> Datablock::createPieceCollectEffectAnim() {
    record("createPieceCollectEffectAnim");
    return game_.engine.newGroup();
}
std::shared_ptr<DisplayObject> Datablock::createDestroyLockAnim() {
    record("createDestroyLockAnim");
    return game_.engine.newGroup();
}
std::shared_ptr<DisplayObject> Datablock::createPieceMarkAnim() {
    record("createPieceMarkAnim");
    return game_.engine.newGroup();
}
std::shared_ptr<DisplayObject> Datablock::createFreezeTimerAnim() {
    record("createFreezeTimerAnim");
    return game_.engine.newGroup();
}
std::shared_ptr<DisplayObject> Datablock::createFreezeTimerEndAnim() {
    record("createFreezeTimerEndAnim");
    return game_.engine.newGroup();
}
std::shared_ptr<DisplayObject> Datablock::createSelectPieceEffectAnim() {
    record("createSelectPieceEffectAnim");
    return game_.engine.newGroup();
}

}  // namespace grimtrail
