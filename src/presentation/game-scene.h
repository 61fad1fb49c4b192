// The game scene with its head-up display ("scripts.game-scene", `gameBoard` while it exists):
// the decoration around the board, the score, level and objective displays, the collecting
// flights, the clock's freeze effect, the announcements, the pumpkin fire burst, the screen
// shake, pausing and resuming all pending work, and the routing of every touch and tap to the
// board controller.
//
// Positions are offsets from the screen centre: each of the three layers sits at the centre of
// the content area.
#pragma once
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "board/board-events.h"
#include "game/app.h"
#include "platform/geometry.h"
#include "platform/pause-token.h"
#include "platform/registration.h"
#include "platform/render.h"
#include "platform/stage.h"
#include "rules/game-events.h"
#include "rules/game-view.h"
#include "rules/modes/game-mode.h"

namespace grimtrail {

class Game;
class GameSession;
class Clock;
class GroupObject;
class DisplayObject;
class BitmapTextObject;
class TextObject;
class ImageButton;
class ParticleEmitter;
class SpriteObject;
class IdleHint;

// One slot of "Bone Collector": the bar, the bone, the count still to collect and the tick that
// replaces the count once the bones of that kind are all collected.
struct CollectibleItemSlot {
    std::shared_ptr<GroupObject> group;
    std::shared_ptr<DisplayObject> bg;
    std::shared_ptr<DisplayObject> icon;
    std::shared_ptr<TextObject> text;
    std::shared_ptr<DisplayObject> checkIcon;
};

// Its HUD shows what the rules and the board report, while it is the game's scene.
class GameScene : public Scene,
                  public GameView,
                  public GameEventListener,
                  public BoardEventListener {
  public:
    static constexpr const char* kName = App::GAME_SCENE;
    static constexpr int SHAKE_TICKS = 20;
    static constexpr int BOTTLE_COUNT = 10;

    explicit GameScene(Game& game);
    ~GameScene() override;
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // params: the mode (0..3) and whether its saved game continues.
    void create(const SceneParams& params) override;
    void show(ScenePhase phase, const SceneParams& params) override;
    void destroy() override;

    // The three layers the board engine draws into: tiles and HUD, pieces, effects. They exist
    // from construction, so the scene's operations are safe before it has been shown.
    std::shared_ptr<GroupObject> boardGroup;
    std::shared_ptr<GroupObject> gameGroup;
    std::shared_ptr<GroupObject> effectsGroup;
    // The resting position of each layer, in the order above; a shake returns them there.
    struct Resting {
        double originalX = 0, originalY = 0;
    };
    std::array<Resting, 3> resting{};

    std::shared_ptr<ParticleEmitter> leftFireEffect, rightFireEffect;
    std::shared_ptr<DisplayObject> leftWall, rightWall, leftPumpkin, rightPumpkin, spider;
    std::shared_ptr<ImageButton> pauseBtn;
    // The clock's centre and its bezel's size; the clock itself is laid out around them.
    // The timer clock while the scene exists.
    std::unique_ptr<Clock> clock;
    Point clockCenter;
    double clockBezelWidth = 0, clockBezelHeight = 0;
    std::shared_ptr<BitmapTextObject> levelText;
    std::shared_ptr<BitmapTextObject> scoreText;
    std::shared_ptr<BitmapTextObject> modeTitle;
    std::shared_ptr<BitmapTextObject> attackScoreText;
    // "Bone Collector": index = piece value 1 to 5; entry 0 is never used.
    std::array<std::shared_ptr<CollectibleItemSlot>, 6> collectibles{};
    // "Time Attack": the bottle meter and its ten pictures, of which exactly one is visible.
    std::shared_ptr<GroupObject> collectibleMeter;
    std::vector<std::shared_ptr<DisplayObject>> bottles;
    std::shared_ptr<SpriteObject> freezeEffect;
    bool isShaking = false;

    Game& game() { return game_; }
    int mode() const { return mode_; }
    bool isStarting() const { return starting_; }
    // The bottle (1 to 10) the meter shows for a whole percentage of the bottle filled.
    static int bottleForProgress(int percent);

    void showScore(int score);
    void showLevel(int level);
    void setGameMode(int mode);
    void createAttackScore(int mode);
    void updateAttackScore(int number);
    void updateArcadeTileCounter(int count);
    void createCollectibleItemSlots(bool anyItem);
    void updateCollectibleItemsCount(int slot, int remaining);
    void updateCollectibleItemAnyQty(int remaining);
    void collectItems(Point source, int value, int count);
    void collectItemAny(Point source, int value, int count);
    void progressUpdate(double percent);
    void showProgressMeter(bool show);
    void showProgressSliderWhenReachedTarget(bool flag);
    void timerUpdate(int elapsed, int limit);
    void freezeLevelTimer();
    void unFreezeLevelTimer();
    void showAnnoucement(const std::string& text);
    void showGetReadyMessage();
    void showLevelUpMessage();
    void showPerfectEffect();
    // A "+points" that rises from `at` and fades away.
    void showPointsAwarded(int points, Point at);
    void burstPumpkinFire();
    Point getClosestPumpkinPos(double x, double y) override;
    void shake();
    void pauseGame() override;
    void resumeGame() override;
    // The tutorial draws over the whole scene.
    GroupObject& tutorialLayer() override { return view(); }
    void showPause();

    // GameEventListener and BoardEventListener: the HUD's side of the reports.
    // The events not handled here keep the listener's own (empty) handlers.
    using BoardEventListener::on;
    using GameEventListener::on;
    void on(const ScoreChanged& e) override;
    void on(const LevelNumberChanged& e) override;
    void on(const GameModeSet& e) override;
    void on(const CollectibleItemSlotsNeeded& e) override;
    void on(const AttackScoreNeeded& e) override;
    void on(const CollectibleItemsChanged& e) override;
    void on(const CollectibleItemAnyChanged& e) override;
    void on(const AttackScoreChanged& e) override;
    void on(const ProgressChanged& e) override;
    void on(const ProgressMeterShown& e) override;
    void on(const CollectionStarted& e) override;
    void on(const CollectionLanded& e) override;
    void on(const PointsAwarded& e) override;
    void on(const PerfectPath& e) override;
    void on(const BombExploded& e) override;
    void on(const CountdownChanged& e) override;
    void on(const TimerFrozen& e) override;
    void on(const TimerUnfrozen& e) override;
    void on(const Announcement& e) override;
    void on(const GetReady& e) override;
    void on(const LevelCleared& e) override;
    void on(const ArcadeTilesChanged& e) override;

    // Play is on and the board would take the player's next path: what the idle hint waits
    // for.
    bool isInPlay() const;
    // The idle hint, while the scene exists and the hint is switched on.
    IdleHint* idleHint() const { return idleHint_.get(); }

  private:
    void createBoard();
    void createIdleHint();
    void removeBoard();
    void alignHudTexts();
    std::shared_ptr<BitmapTextObject> hudText(const std::string& text, const char* font,
                                              double size, TextAlign align, const Color& colour);
    void outline(BitmapTextObject& text);
    void wobble(const std::shared_ptr<DisplayObject>& object);
    void presentAnnouncement(const std::string& text);
    void showItemCollectingAnimation(Point source, int value, int count);
    void shakeUpdate();
    void restLayers();
    void stopListening();
    // The scene listens from its making, but the reports reach it only while the game names
    // it as its own: a scene on its way out while the next one is made hears none.
    bool isCurrent() const;

    Game& game_;
    int mode_ = 0;
    bool continue_ = false;
    bool starting_ = true;
    // The game played in this scene, from its create to its destroy; it keeps the game's pause.
    GameSession* session_ = nullptr;
    // Lies over the whole scene while its game is paused: the context help is no modal overlay,
    // and a paused board, its pause button and its thunder icon must not play on beneath it.
    std::shared_ptr<DisplayObject> pauseBlocker_;
    // The announcement on screen and those waiting for it to go, in order.
    std::weak_ptr<BitmapTextObject> currentAnnouncement_;
    std::string currentAnnouncementText_;
    std::deque<std::string> pendingAnnouncements_;
    int shakeCounter_ = 0;
    int shakeListener_ = 0;
    std::unique_ptr<IdleHint> idleHint_;
    int touchListener_ = 0;
    int tapListener_ = 0;
    Registration gameEvents_, boardEvents_;
};

// Builds slot i (1 to 5) of "Bone Collector" in the scene's board layer.
std::shared_ptr<CollectibleItemSlot> createCollectibleItemSlot(GameScene& scene, int i);

}  // namespace grimtrail
