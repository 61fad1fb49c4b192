// The thunder power-up (`ZeusThunder`): an icon in the head-up display that spends a thunder
// bolt to clear part of the level's objective. The feature is switched off in this game.
//
// Until the power-up is built this is a stand-in that records its calls and shows nothing.
#pragma once
#include <memory>
#include <optional>

#include "game/stand-in.h"
#include "platform/geometry.h"

namespace grimtrail {

class Game;
class GroupObject;

class ZeusThunderPowerUp : public StandIn {
  public:
    // Bolts given by the daily bonus.
    static constexpr int LOGIN_QTY_FREE = 3;

    explicit ZeusThunderPowerUp(Game& game);

    void init(const std::shared_ptr<GroupObject>& boardGroup,
              const std::shared_ptr<GroupObject>& effectsGroup);
    void showIcon();
    void setIconPos(double x, double y);
    void enableIcon();
    void disableIcon();
    void refresh();
    void activate();
    // Nothing while there is no icon.
    std::optional<Point> getIconPosition();
    void destroy();
};

}  // namespace grimtrail
