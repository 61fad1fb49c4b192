/*
 * Each method of the three managers here passes its own name to record, along with its argument
 * where it takes one, and does no other work: no picture, timer or colour set is made. No method
 * calls another, so init does not have to run first. The colour getters also return a fixed value,
 * since their callers expect a colour back.
 */
#include "presentation/backgrounds.h"

namespace grimtrail {

BackgroundManager::BackgroundManager(Game& game) : StandIn(game, "backgroundManager") {}

void BackgroundManager::init() {
    record("init");
}
void BackgroundManager::loadColorBackground() {
    record("loadColorBackground");
}
void BackgroundManager::loadBackgroundForMenu() {
    record("loadBackgroundForMenu");
}
void BackgroundManager::switchGameplayBackground() {
    record("switchGameplayBackground");
}
// Recorded under its own name and not forwarded to switchGameplayBackground, so the two calls stay
// distinguishable.
void BackgroundManager::loadGameplayBackground() {
    record("loadGameplayBackground");
}
void BackgroundManager::unloadMenuBackground() {
    record("unloadMenuBackground");
}
void BackgroundManager::unloadGameplayBackground() {
    record("unloadGameplayBackground");
}
void BackgroundManager::checkEnableRain() {
    record("checkEnableRain");
}
void BackgroundManager::enableRain(bool on) {
    record("enableRain", on);
}
void BackgroundManager::createRain() {
    record("createRain");
}
void BackgroundManager::startFlashBackground() {
    record("startFlashBackground");
}
void BackgroundManager::stopFlashBackground() {
    record("stopFlashBackground");
}
void BackgroundManager::flashBackground() {
    record("flashBackground");
}

ColorManager::ColorManager(Game& game) : StandIn(game, "colorManager") {}

void ColorManager::init() {
    record("init");
}
// Gives opaque white on every call, before init as well as after; multiplying by white leaves a
// colour unchanged.
Color ColorManager::getGlobalBlendColor() {
    record("getGlobalBlendColor");
    return Color{1, 1, 1, 1};
}
Color ColorManager::getGlobalText1BlendColor() {
    record("getGlobalText1BlendColor");
    return Color{1, 1, 1, 1};
}
Color ColorManager::getGlobalText2BlendColor() {
    record("getGlobalText2BlendColor");
    return Color{1, 1, 1, 1};
}

MusicManager::MusicManager(Game& game) : StandIn(game, "musicManager") {}

void MusicManager::init() {
    record("init");
}
void MusicManager::start(const std::string& kind) {
    record("start", kind);
}
void MusicManager::stop() {
    record("stop");
}

}  // namespace grimtrail
