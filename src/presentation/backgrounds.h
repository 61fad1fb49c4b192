// Backgrounds, day and night colours and the music rotation: `backgroundManager` owns the layer
// behind every scene (gradient, menu and gameplay pictures, rain, lightning), `colorManager`
// picks the colour set of the day, `musicManager` rotates the game tracks.
//
// Until these three are built each is a stand-in that records its calls and answers neutrally.
#pragma once
#include <string>

#include "game/stand-in.h"
#include "platform/geometry.h"

namespace grimtrail {

class Game;

class BackgroundManager : public StandIn {
  public:
    explicit BackgroundManager(Game& game);

    void init();
    void loadColorBackground();
    void loadBackgroundForMenu();
    void switchGameplayBackground();
    void loadGameplayBackground();
    void unloadMenuBackground();
    void unloadGameplayBackground();
    void checkEnableRain();
    void enableRain(bool on);
    void createRain();
    void startFlashBackground();
    void stopFlashBackground();
    void flashBackground();
};

class ColorManager : public StandIn {
  public:
    explicit ColorManager(Game& game);

    // Read directly by their users; white until a colour set is picked.
    Color globalColor;
    Color globalText1Color;
    Color globalText2Color;

    void init();
    Color getGlobalBlendColor();
    Color getGlobalText1BlendColor();
    Color getGlobalText2BlendColor();
};

class MusicManager : public StandIn {
  public:
    explicit MusicManager(Game& game);

    void init();
    // `kind` is "game" (the next game track) or "menu".
    void start(const std::string& kind);
    void stop();
};

}  // namespace grimtrail
