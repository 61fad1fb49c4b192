// "Score Panic": a level asks for a target score that grows with the level; every destroyed
// piece flies to the progress meter.
#pragma once
#include "rules/modes/game-mode.h"

namespace grimtrail {

// Has no fields: its methods are const and work on the ModeContext passed in, so one object can
// serve the whole program. It leaves resetTimerEachLevel alone, so each level gets a fresh
// countdown, and it keeps the base's empty piece set prefix and a board without grey tiles.
class ScorePanic final : public GameMode {
  public:
    int number() const override;
    std::string getGameModeName() const override;
    std::optional<std::string> getGameModeText() const override;
    const ModeHudLayout& hud() const override;
    const std::string& helpText() const override;
    std::optional<ModeServiceIds> serviceIds() const override;
    std::optional<ModeButton> menuButton() const override;
    int getTimerLimit(int levelNo) const override;
    ThunderTarget thunderTarget() const override { return ThunderTarget::randomPieces; }
    bool levelPointsOnMeter() const override { return true; }
    void setUp(const ModeContext& context) const override;
    void newGame(const ModeContext& context) const override;
    void newLevel(const ModeContext& context, int levelNo) const override;
    void completeLevel(const ModeContext& context) const override;
    // The base returns false for every award; this override is what lets points finish a level.
    bool pointsAwarded(const ModeContext& context, int points) const override;
    void saveLevelData(const ModeContext& context, LevelBlock& block) const override;
    void loadLevelData(const ModeContext& context, const LevelBlock& block,
                       int levelNo) const override;
};

}  // namespace grimtrail
