// The level sequence of one game (`levelManager`): the mode, the level number, the difficulty
// curves and time limits, the start, completion and game-over sequences, the level block of the
// saved game, and the reports to the game service and analytics.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persistence/saved-game.h"
#include "platform/geometry.h"
#include "platform/timer.h"
#include "platform/transition.h"
#include "rules/level-timer.h"

namespace grimtrail {

class Game;
class GameMode;
class GameSession;
struct ModeContext;

class LevelManager : public LevelTimerObserver {
  public:
    // The numbers of the modes, as saved files and the command line know them; each mode is an
    // object of its own (rules/modes/), found by its number with gameModeFor.
    static constexpr int GAME_MODE_ARCADE = 0;
    static constexpr int GAME_MODE_GEM_COLLECTOR = 1;
    static constexpr int GAME_MODE_SCORE_PANIC = 2;
    static constexpr int GAME_MODE_TIME_ATTACK = 3;

    // At 20 % of the level's time left, or less, every counted second ticks audibly.
    static constexpr int LEVEL_COUNTDOWN_SOUND_TRIGGER = 20;
    // The time limit of "Time Attack": one countdown for the whole game.
    static constexpr int TIME_ATTACK_TIME_LIMIT = 300;
    // How long a collected piece takes to reach its counter.
    static constexpr double COLLECTION_FLIGHT_MS = 500;

    explicit LevelManager(Game& game);
    ~LevelManager() override;
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // Until the game scene sets a mode the board is a plain one: no tiles, no bones.
    int gameMode = GAME_MODE_SCORE_PANIC;
    bool resetTimerEachLevel = true;

    void setGameMode(int mode);
    int getGameMode();
    int getCurrentLevelNo();
    // The current level's completion has begun.
    bool isLevelCompleted() const;
    // The mode being played: the one of `gameMode`, or one without objective for a number that
    // is no mode.
    const GameMode& mode() const;
    int getTimerLimit();
    int getMaxBlockedTiles();
    int getMaxLockCoverPieces();
    int getMaxFrozenPieces();

    void newGame();
    void newLevel();
    void startLevel();
    void continueLevel();
    void completeLevel();
    void endGame();
    void reset();
    void pauseLevel();
    void resumeLevel();

    // The level timer's observer notifications; the controller also calls unFreezeLevelTimer
    // without an id.
    void timerTick(const std::string& id, int remainingTimePercentage) override;
    void timerElapsed(const std::string& id) override;
    void unFreezeLevelTimer(std::optional<std::string> id = std::nullopt) override;
    void freezeLevelTimer(int seconds);
    void forceunFreezeLevelTimer();

    void processGameOver();
    void noMoves();
    void doneNoMoves();
    void boardFilled();
    void updateAfterBombExploded();
    void pointsAwarded(int points, int count, std::optional<int> lastValue,
                       std::optional<bool> perfect);
    void pieceColorDestroyed(int value, int count, Point position, std::optional<bool> fromPlayer);
    void itemCollected(int value, int count);
    // Collections whose piece is still on its way to the counter.
    size_t pendingCollectionCount() const;
    void progressUpdate(double progress);
    void resetProgressMeter();

    LevelBlock getSaveLevelData();
    // The level, score and time of a saved level block, and its mode's record; a block whose
    // game was over only names its level.
    void loadLevelData(const LevelBlock& block);
    std::optional<std::string> getLeaderboardId();
    void submitScore();

    // The text of the game-over dialog for a score.
    std::string gameOverText(int score) const;

  private:
    // The game being played; the level sequence runs only inside one.
    GameSession& session() const;
    void initLevelTimer();
    void showGameOverDialog();
    void logModeEvent(const char* suffix, bool withLevel);
    // What the mode's objective works with; what it shows goes out as game events.
    ModeContext modeContext();
    void startPendingCollection(int value, int count);
    void collectionLanded(int value, int count);

    // The modes' head-up display: each figure a mode shows is a game event for whoever listens,
    // and a piece a mode collects starts its pending collection here.
    class HudEvents;
    friend class HudEvents;

    Game& game_;
    std::unique_ptr<HudEvents> hudEvents_;
};

}  // namespace grimtrail
