/*
 * Keeps the two sprite sheets behind shared pointers and cuts effect animations out of strip
 * images. A failed load leaves the fields empty, so a later call tries again. The create methods
 * only pass measures and timing to strip(), which builds a new sprite at each call.
 */
#include "presentation/datablock.h"

#include "platform/engine.h"
#include "platform/sprite-sheet.h"
#include "platform/sprite.h"

namespace grimtrail {

void Datablock::loadGameAssets() {
    if (gameSheet) return;
    auto info = loadSheet(engine_, GAME_SHEET_IMAGE);
    if (!info) return;
    gameSheetInfo = info;
    gameSheet = info->sheet;
}

void Datablock::loadDialogAssets() {
    if (dialogSheetInfo) return;
    auto info = loadSheet(engine_, DIALOG_SHEET_IMAGE);
    if (!info) return;
    dialogSheetInfo = info;
    dialogSheet = info->sheet;
}

void Datablock::unloadDialogAssets() {
    // This gives up only the datablock's own share: whoever else still holds these pointers keeps
    // the sheet alive.
    dialogSheetInfo.reset();
    dialogSheet.reset();
}

// The grid follows from the sizes: a strip of 256 by 128 with frames of 64 by 64 has 4 columns and
// 2 rows, so 8 frames. The frame count may be lower than the strip's room but must not exceed it.
std::shared_ptr<SpriteObject> Datablock::strip(const char* image, double frameW, double frameH,
                                               int frames, double stripW, double stripH,
                                               const char* sequence, double time, int loops) {
    auto tex = engine_.texture(image);
    if (!tex) return nullptr;
    auto sheet = makeStripSheet(tex, stripW, stripH, frameW, frameH, frames);
    return newSprite(engine_, sheet, {{sequence, 1, frames, time, loops}});
}

std::shared_ptr<SpriteObject> Datablock::createPieceCollectEffectAnim() {
    return strip("images/effects/piece-collect-animation.png", 32, 32, 8, 128, 64, "flare", 1500,
                 0);
}
std::shared_ptr<SpriteObject> Datablock::createDestroyLockAnim() {
    return strip("images/effects/destroy-lock.png", 64, 64, 8, 256, 128, "noLoop", 500, 1);
}
std::shared_ptr<SpriteObject> Datablock::createPieceMarkAnim() {
    // The strip has room for 16 frames; the mark uses the first 8.
    return strip("images/effects/piece-mark-effect.png", 64, 64, 8, 256, 256, "noLoop", 500, 2);
}
std::shared_ptr<SpriteObject> Datablock::createFreezeTimerAnim() {
    return strip("images/effects/freeze-effect.png", 64, 64, 12, 256, 192, "freeze", 500, 1);
}
std::shared_ptr<SpriteObject> Datablock::createFreezeTimerEndAnim() {
    return strip("images/effects/freeze-effect-end.png", 64, 64, 8, 256, 128, "unfreeze", 500, 1);
}
std::shared_ptr<SpriteObject> Datablock::createSelectPieceEffectAnim() {
    return strip("images/effects/select-piece-effect.png", 64, 64, 16, 256, 256, "select", 500, 0);
}

}  // namespace grimtrail
