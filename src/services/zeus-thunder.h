// The thunder power-up (`ZeusThunder`): an icon in the head-up display that shows how many
// thunder bolts the player holds; a tap spends one to clear part of the level's objective.
// Bolts come from its daily bonus, kept in the inventory. With the game's switch
// ZEUS_THUNDER_ENABLE off (the default: `--thunder` turns it on) every operation returns at once
// and nothing is shown.
#pragma once
#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/geometry.h"
#include "platform/timer.h"

namespace grimtrail {

class CircleObject;
class Game;
class GroupObject;
class ImageButton;
class ImageObject;
class TextObject;

class ZeusThunderPowerUp {
  public:
    // Bolts given by the daily bonus.
    static constexpr int LOGIN_QTY_FREE = 3;
    // Bolts spent per strike: one; cells a strike aims at.
    static constexpr int STRIKE_TARGETS = 5;
    // After a strike the icon takes no tap for this long, so a double tap spends one bolt.
    static constexpr double STRIKE_COOLDOWN_MS = 1000;

    explicit ZeusThunderPowerUp(Game& game);
    ~ZeusThunderPowerUp();
    ZeusThunderPowerUp(const ZeusThunderPowerUp&) = delete;
    ZeusThunderPowerUp& operator=(const ZeusThunderPowerUp&) = delete;

    // The daily bonus, at most once a calendar day: LOGIN_QTY_FREE bolts added to the
    // inventory, the day remembered in state.gaveDailyLoginItem, and a message that says so.
    // The menu gives it only with the switch on.
    void giveLoginItem();
    // Keeps the game scene's board and effects layers and takes the bolt record afresh.
    void init(const std::shared_ptr<GroupObject>& boardGroup,
              const std::shared_ptr<GroupObject>& effectsGroup);
    // The icon in the board layer at the top right of the viewable area, grey without bolts.
    void showIcon();
    // The button at (x, y); the bolt overlay and the count follow it.
    void setIconPos(double x, double y);
    void enableIcon();
    void disableIcon();
    // The count shows the bolts held; the icon is grey below one.
    void refresh();
    // One strike for the current mode; a bolt is spent only when the board took it.
    void activate();
    // The button's position; nothing while there is no icon.
    std::optional<Point> getIconPosition();
    // Removes the icon and forgets the record and the layers.
    void destroy();

    // The bolts held, as the count shows them (0 without a record).
    int quantity();

  private:
    void onIconTapped();
    void showNoBoltsMessage();
    void tintIcon(double shade);
    // The badge and the count on it, for the button at (x, y).
    void placeCount(double x, double y);
    void removeIcon();

    Game& game_;
    std::weak_ptr<GroupObject> boardGroup_, effectsGroup_;
    // The inventory's record, or ownRecord_ while the inventory holds none (never stored). Held
    // by pointer so that the header needs only the library's declarations.
    bool hasRecord_ = false;
    std::unique_ptr<nlohmann::json> ownRecord_;
    std::shared_ptr<ImageButton> button_;
    std::shared_ptr<ImageObject> overlay_;
    std::shared_ptr<TextObject> countText_;
    // "zues-thunder-badge": the disc under the count, which lay unreadable over the yellow bolt.
    std::shared_ptr<CircleObject> badge_;
    TimerHandle enableTimer_;

    nlohmann::json* record();
};

}  // namespace grimtrail
