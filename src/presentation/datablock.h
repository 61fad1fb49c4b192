// The game and dialog sprite sheets, loaded on demand, and the frame animations of the board
// effects (`datablock`). The menu sheet is the menu's own business.
#pragma once
#include <memory>

namespace grimtrail {

class Engine;
class SpriteObject;
struct ImageSheet;
struct SheetInfo;

class Datablock {
  public:
    static constexpr const char* GAME_SHEET_IMAGE = "images/game/game-assets.png";
    static constexpr const char* DIALOG_SHEET_IMAGE = "images/dialog/dialog-assets.png";

    explicit Datablock(Engine& engine) : engine_(engine) {}

    // Nothing while unloaded.
    std::shared_ptr<SheetInfo> gameSheetInfo;
    std::shared_ptr<const ImageSheet> gameSheet;
    std::shared_ptr<SheetInfo> dialogSheetInfo;
    std::shared_ptr<const ImageSheet> dialogSheet;

    // Does nothing when the game sheet is loaded already.
    void loadGameAssets();
    // Does nothing while the dialog sheet's descriptor is loaded.
    void loadDialogAssets();
    void unloadDialogAssets();

    // Each gives a new animated sprite, not placed and not playing (nullptr, with a log line,
    // when its strip cannot be read). Finite ones report their end through onEnded.
    std::shared_ptr<SpriteObject> createPieceCollectEffectAnim();
    std::shared_ptr<SpriteObject> createDestroyLockAnim();
    std::shared_ptr<SpriteObject> createPieceMarkAnim();
    std::shared_ptr<SpriteObject> createFreezeTimerAnim();
    std::shared_ptr<SpriteObject> createFreezeTimerEndAnim();
    std::shared_ptr<SpriteObject> createSelectPieceEffectAnim();

  private:
    std::shared_ptr<SpriteObject> strip(const char* image, double frameW, double frameH, int frames,
                                        double stripW, double stripH, const char* sequence,
                                        double time, int loops);
    Engine& engine_;
};

}  // namespace grimtrail
