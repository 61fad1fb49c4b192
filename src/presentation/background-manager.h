// The background layer behind every scene (`backgroundManager`): a slowly fading colour
// gradient, the menu picture, the gameplay pictures that slide in at each new board (and a second
// one at the bottom of tall screens), the rain, and thunder with a lightning flash.
//
// The layer lives in the stage's background layer, so it outlives scene changes. Inside it
// things are drawn in the order they were made, the lightning band lowest: the band shows only
// where the gradient and the pictures above it let it through.
#pragma once
#include <memory>
#include <vector>

#include "platform/registration.h"
#include "platform/timer.h"
#include "platform/transition.h"
#include "rules/game-events.h"

namespace grimtrail {

class Game;
class ParticleEmitter;
class DisplayObject;
class GroupObject;
class RectObject;
class ImageObject;

inline constexpr int MENU_BACKGROUND_COUNT = 4;
inline constexpr int GAMEPLAY_BACKGROUND_COUNT = 8;
inline constexpr double GAMEPLAY_BACKGROUND_WIDTH = 384;
inline constexpr double GAMEPLAY_BACKGROUND_HEIGHT = 256;
inline constexpr double GAMEPLAY_BACKGROUND_SCALE = 1.1;
// Screens at least this tall for their width (height over width) get the bottom picture.
inline constexpr double TALL_SCREEN_ASPECT_RATIO = 1.6;
inline constexpr double FLASH_BAND_HEIGHT = 256;
// Percentage draws: rain starts at a level start when the draw is at most RAIN_CHANCE; thunder
// strikes when the draw is at least the threshold of the weather.
inline constexpr int RAIN_CHANCE = 60;
inline constexpr int THUNDER_THRESHOLD_RAINING = 60;
inline constexpr int THUNDER_THRESHOLD_DRY = 90;
inline constexpr int FLASH_PERIOD_MIN_MS = 7000;
inline constexpr int FLASH_PERIOD_MAX_MS = 10000;
// The band goes on at 0, 200 and 400 ms and off 100 ms after each.
inline constexpr double FLASH_STEP_MS = 100;
inline constexpr int FLASH_STEPS = 6;

// Follows the level flow: a new gameplay background for each board, the rain as a level starts.
class BackgroundManager : public GameEventListener {
  public:
    explicit BackgroundManager(Game& game);
    ~BackgroundManager();
    BackgroundManager(const BackgroundManager&) = delete;
    BackgroundManager& operator=(const BackgroundManager&) = delete;

    // The layer, at the screen centre; nullptr until init.
    std::shared_ptr<GroupObject> group;
    int bgNum = 1;                                // the next menu picture, 1 to 4
    int gameplayBgNum = 1;                        // the next gameplay picture, 1 to 8
    std::shared_ptr<RectObject> flashColor;       // the lightning band, hidden between flashes
    std::shared_ptr<RectObject> backColor;        // the current gradient (fully faded in)
    std::shared_ptr<ImageObject> menuBackground;  // the current menu picture
    std::shared_ptr<ImageObject> gameplayBg1;     // the gameplay picture at the top, once arrived
    std::shared_ptr<ImageObject> gameplayBg2;     // the bottom picture of tall screens
    std::shared_ptr<ParticleEmitter> rainEmitter;
    bool isRaining = false;
    TimerHandle flashTimer;  // the repeating thunder check

    // Creates the layer and the hidden lightning band, and draws the first menu and gameplay
    // picture numbers; does nothing once the layer exists.
    void init();
    // A new gradient fades in over 5000 ms; the one shown fades out over 4500 ms.
    void loadColorBackground();
    void loadBackgroundForMenu();
    // At every board fill: the shown picture slides out to the left, the next one in from the
    // right; the bottom picture on tall screens; the thunder check; the menu picture goes.
    void switchGameplayBackground();
    void loadGameplayBackground() { switchGameplayBackground(); }
    void unloadMenuBackground();
    // Leaving the game: no thunder, no rain, no gameplay pictures.
    void unloadGameplayBackground();
    void checkEnableRain();

    // GameEventListener.
    // The events not handled here keep the listener's own (empty) handlers.
    using GameEventListener::on;
    void on(const BoardFilled&) override { switchGameplayBackground(); }
    void on(const LevelStarted&) override { checkEnableRain(); }
    void enableRain(bool on);
    void createRain();
    void startFlashBackground();
    void stopFlashBackground();
    // The thunder check: a percentage draw that strikes at its weather's threshold.
    void flashBackground();
    // Thunder and the lightning band's on-off pattern, without the draw.
    void thunderStrike();

    bool isFlashRunning() const;
    // The gameplay picture still sliding in, or nullptr.
    const std::shared_ptr<ImageObject>& arrivingGameplayBg() const { return arrivingPicture_; }

  private:
    // A picture or gradient on its way out: removed when its transition completes, or at the
    // next call of this module if the transition was cancelled (leaving a game cancels every
    // transition) before it could.
    struct Departure {
        std::shared_ptr<DisplayObject> object;
        TransitionHandle transition;
    };

    double visibleWidth() const;
    double visibleHeight() const;
    std::shared_ptr<ImageObject> newGameplayPicture(int n, double px, double py);
    void sendOff(const std::shared_ptr<DisplayObject>& object, TransitionParams params,
                 std::vector<Departure>& list);
    void sweep(std::vector<Departure>& list);
    void removeNow(std::vector<Departure>& list);
    void cancelFlashSteps();
    void startRain();
    void stopRain();

    Game& game_;
    std::shared_ptr<RectObject> arrivingColor_;
    std::shared_ptr<ImageObject> arrivingPicture_;
    std::vector<Departure> departingColors_, departingMenus_, departingPictures_;
    std::vector<TimerHandle> flashSteps_;
    Registration gameEvents_;
};

}  // namespace grimtrail
