// "Bone Collector": a level asks for a number of bones of each of the five kinds; every
// destroyed bone flies to the slot of its kind.
#pragma once
#include "rules/modes/game-mode.h"

namespace grimtrail {

class BoneCollector final : public GameMode {
  public:
    int number() const override;
    std::string getGameModeName() const override;
    std::optional<std::string> getGameModeText() const override;
    const ModeHudLayout& hud() const override;
    const std::string& helpText() const override;
    std::optional<ModeServiceIds> serviceIds() const override;
    std::optional<ModeButton> menuButton() const override;
    int getTimerLimit(int levelNo) const override;
    std::string pieceSet() const override { return "bone-"; }
    ThunderTarget thunderTarget() const override { return ThunderTarget::mostWantedBones; }
    void setUp(const ModeContext& context) const override;
    void newLevel(const ModeContext& context, int levelNo) const override;
    void pieceColorDestroyed(const ModeContext& context, Point position, int value,
                             int count) const override;
    bool itemCollected(const ModeContext& context, int value, int count) const override;
    void saveLevelData(const ModeContext& context, LevelBlock& block) const override;
    void loadLevelData(const ModeContext& context, const LevelBlock& block,
                       int levelNo) const override;
};

}  // namespace grimtrail
