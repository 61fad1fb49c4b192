// "Time Attack": each level asks for 100 flasks of any colour, against one countdown for the
// whole game; every destroyed piece is poured into the bottle.
#pragma once
#include "rules/modes/game-mode.h"

namespace grimtrail {

class TimeAttack final : public GameMode {
  public:
    int number() const override;
    std::string getGameModeName() const override;
    std::optional<std::string> getGameModeText() const override;
    const ModeHudLayout& hud() const override;
    const std::string& helpText() const override;
    std::optional<ModeServiceIds> serviceIds() const override;
    std::optional<ModeButton> menuButton() const override;
    int getTimerLimit(int levelNo) const override;
    bool resetTimerEachLevel() const override { return false; }
    std::string pieceSet() const override { return "time-attack-"; }
    // The bolts would serve no objective: the clock is what a Time Attack game is played
    // against.
    ThunderTarget thunderTarget() const override { return ThunderTarget::none; }
    void setUp(const ModeContext& context) const override;
    void newLevel(const ModeContext& context, int levelNo) const override;
    void completeLevel(const ModeContext& context) const override;
    bool itemCollected(const ModeContext& context, int value, int count) const override;
    void saveLevelData(const ModeContext& context, LevelBlock& block) const override;
    void loadLevelData(const ModeContext& context, const LevelBlock& block,
                       int levelNo) const override;
};

}  // namespace grimtrail
