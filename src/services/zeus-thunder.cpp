#include "services/zeus-thunder.h"

#include "platform/display.h"

namespace grimtrail {

ZeusThunderPowerUp::ZeusThunderPowerUp(Game& game) : StandIn(game, "ZeusThunder") {}

void ZeusThunderPowerUp::init(const std::shared_ptr<GroupObject>& boardGroup,
                              const std::shared_ptr<GroupObject>& effectsGroup) {
    record("init", boardGroup, effectsGroup);
}
void ZeusThunderPowerUp::showIcon() {
    record("showIcon");
}
void ZeusThunderPowerUp::setIconPos(double x, double y) {
    record("setIconPos", x, y);
}
void ZeusThunderPowerUp::enableIcon() {
    record("enableIcon");
}
void ZeusThunderPowerUp::disableIcon() {
    record("disableIcon");
}
void ZeusThunderPowerUp::refresh() {
    record("refresh");
}
void ZeusThunderPowerUp::activate() {
    record("activate");
}
std::optional<Point> ZeusThunderPowerUp::getIconPosition() {
    record("getIconPosition");
    return std::nullopt;
}
void ZeusThunderPowerUp::destroy() {
    record("destroy");
}

}  // namespace grimtrail
