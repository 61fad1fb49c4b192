// "Zombie Strike": a grey tile lies under every cell, and a level is won when the paths have
// turned them all; the board engine counts the tiles.
#pragma once
#include "rules/modes/game-mode.h"

namespace grimtrail {

class ZombieStrike final : public GameMode {
  public:
    int number() const override;
    std::string getGameModeName() const override;
    std::optional<std::string> getGameModeText() const override;
    const ModeHudLayout& hud() const override;
    const std::string& helpText() const override;
    std::optional<ModeServiceIds> serviceIds() const override;
    std::optional<ModeButton> menuButton() const override;
    int getTimerLimit(int levelNo) const override;
    std::string pieceSet() const override { return "arcade-"; }
    bool greyTiles() const override { return true; }
    ThunderTarget thunderTarget() const override { return ThunderTarget::greyTiles; }
    void pieceColorDestroyed(const ModeContext&, Point, int, int) const override {}
};

}  // namespace grimtrail
