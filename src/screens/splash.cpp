#include "screens/splash.h"

#include <algorithm>

#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"

namespace grimtrail {

double SplashScene::splashScale(double visibleWidth, double visibleHeight) {
    return std::max({0.1, visibleWidth / SPLASH_WIDTH, visibleHeight / SPLASH_HEIGHT});
}

void SplashScene::create(const SceneParams&) {
    Engine& engine = game_.engine;
    const double H = engine.content().viewableContentHeight();
    const double scale = splashScale(engine.content().viewableContentWidth(), H);
    group = engine.newGroup(&view());
    game_.kiv->setPos(group);
    splash = engine.newImageRect(group.get(), SPLASH_IMAGE, SPLASH_WIDTH, SPLASH_HEIGHT);
    splash->setScale(scale, scale);
    // The top edge stays on the top of the screen, where the picture's title is; a tall picture
    // on a wide screen loses its bottom, never its head.
    splash->y = -H / 2 + SPLASH_HEIGHT * scale / 2;
}

void SplashScene::destroy() {
    if (group) group->removeSelf();
    group.reset();
    splash.reset();
    // The splash is shown once a launch: its picture is not kept for later.
    game_.engine.forgetTexture(SPLASH_IMAGE);
}

}  // namespace grimtrail
