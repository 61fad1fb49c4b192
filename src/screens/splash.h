// The splash scene ("scripts.splash"): the game's picture on screen while start-up runs, from the
// first frame until the menu replaces it. It takes no input and keeps no time of its own.
#pragma once
#include <memory>

#include "platform/stage.h"

namespace grimtrail {

class Game;
class GroupObject;
class ImageObject;

class SplashScene : public Scene {
  public:
    static constexpr const char* kName = "scripts.splash";
    static constexpr const char* SPLASH_IMAGE = "images/splash/game-splash.jpg";
    static constexpr double SPLASH_WIDTH = 360, SPLASH_HEIGHT = 640;

    explicit SplashScene(Game& game) : game_(game) {}

    void create(const SceneParams& params) override;
    void destroy() override;

    // The picture's scale on a visible area of W by H: it covers the whole area, overflowing at
    // the bottom or the sides.
    static double splashScale(double visibleWidth, double visibleHeight);

    std::shared_ptr<GroupObject> group;
    std::shared_ptr<ImageObject> splash;

  private:
    Game& game_;
};

}  // namespace grimtrail
