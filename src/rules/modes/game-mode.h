// One mode of play behind one interface. Everything the four modes differ by lives in the mode's
// own file: what finishes a level, the time limits and difficulty rows, how the head-up display
// is laid out, the mode's block of the saved game, its help page, its names at the game services
// and in the analytics events, and what the thunder power-up strikes. The level sequence is the
// same in every mode and asks its mode wherever they differ, so a new mode is one file of its
// own and one line in the table of gameModeFor; everything else that goes by mode (the saved
// games, the game services' identifiers, the leaderboards, the game-modes dialog, the command
// line) takes the modes from that table.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "persistence/saved-game.h"
#include "platform/geometry.h"

namespace grimtrail {

class CollectibleItemManager;
class LevelManager;
class ScorePanicManager;

// The part of the game scene a mode's objective is shown on. The scene is one, while it exists.
class ObjectiveHud {
  public:
    virtual void showScore(int score) = 0;
    virtual void updateAttackScore(int number) = 0;
    virtual void updateCollectibleItemsCount(int slot, int remaining) = 0;
    virtual void updateCollectibleItemAnyQty(int remaining) = 0;
    virtual void collectItems(Point source, int value, int count) = 0;
    virtual void collectItemAny(Point source, int value, int count) = 0;
    virtual void progressUpdate(double percent) = 0;
    virtual void showProgressMeter(bool show) = 0;

  protected:
    ~ObjectiveHud() = default;
};

// The head-up display of a mode as plain data; the game scene builds and feeds its elements
// from it.
struct ModeHudLayout {
    // Above the board.
    std::string title;
    // The percentage bar: shown, and fed with the level's progress.
    bool progressMeter = true;
    bool progressSliderWhenReachedTarget = true;
    enum class Collectibles { none, boneSlots, bottle };
    Collectibles collectibles = Collectibles::none;
    // The number under the bar (grey tiles left, points still needed) or beside the bottle.
    enum class AttackScore { none, underMeter, besideBottle };
    AttackScore attackScore = AttackScore::none;
    // The grey-tile counter, which starts at the whole board.
    bool tileCounter = false;
    // Where the flare of a collected piece flies, and what its landing counts for.
    enum class CollectTarget { none, boneSlot, bottle, progressMeter };
    CollectTarget collectTarget = CollectTarget::none;
    // The score text follows every award at once; otherwise every landing flare.
    bool scoreOnAward = false;
};

// The mode's names at the game services: the part of the identifiers' names ("ARCADE" in
// LEADERBOARD_ID_ARCADE), the word in the default and Amazon identifiers (Amazon's leaderboard
// is the word itself) and the default leaderboard.
struct ModeServiceIds {
    const char* field;
    const char* word;
    const char* defaultLeaderboard;
};

// The mode's row in the game-modes dialog.
struct ModeButton {
    const char* frame;
    double x, y;
};

// What a strike of the thunder power-up aims at.
enum class ThunderTarget { none, greyTiles, mostWantedBones, randomPieces };

// What a mode's objective works with.
struct ModeContext {
    LevelManager& levels;
    CollectibleItemManager& items;
    ScorePanicManager& panic;
    ObjectiveHud* hud;  // what the mode shows; never null
};

class GameMode {
  public:
    virtual ~GameMode() = default;

    // The number saved files, the command line and the menu know the mode by.
    virtual int number() const = 0;
    // The title shown ("Zombie Strike") and the text of the analytics events ("Arcade").
    virtual std::string getGameModeName() const = 0;
    virtual std::optional<std::string> getGameModeText() const = 0;
    virtual const ModeHudLayout& hud() const = 0;
    virtual const std::string& helpText() const = 0;
    virtual std::optional<ModeServiceIds> serviceIds() const = 0;
    virtual std::optional<ModeButton> menuButton() const = 0;

    // The time limit of a level, in seconds, and whether each level starts a fresh countdown.
    virtual int getTimerLimit(int levelNo) const = 0;
    virtual bool resetTimerEachLevel() const { return true; }
    // The board's hazards at a level: the same rows in every mode so far.
    virtual int getMaxBlockedTiles(int levelNo) const;
    virtual int getMaxLockCoverPieces(int levelNo) const;
    virtual int getMaxFrozenPieces(int levelNo) const;

    // The board's look: the piece set's frame prefix, and Zombie Strike's grey tiles with its
    // own set of special pieces.
    virtual std::string pieceSet() const { return ""; }
    virtual bool greyTiles() const { return false; }
    virtual ThunderTarget thunderTarget() const { return ThunderTarget::none; }
    // Whether the level's points against their requirement feed the progress meter.
    virtual bool levelPointsOnMeter() const { return false; }

    // The objective, step by step through the level sequence.
    virtual void setUp(const ModeContext&) const {}
    virtual void newGame(const ModeContext&) const {}
    virtual void newLevel(const ModeContext&, int /*levelNo*/) const {}
    virtual void completeLevel(const ModeContext&) const {}
    // True when the award completes the level's objective.
    virtual bool pointsAwarded(const ModeContext&, int /*points*/) const { return false; }
    virtual void pieceColorDestroyed(const ModeContext& context, Point position, int value,
                                     int count) const;
    // Counts a landed piece; true when nothing more is to be collected in the level.
    virtual bool itemCollected(const ModeContext& context, int value, int count) const;

    // The mode's record in the level block of the saved game, beside the common fields.
    virtual void saveLevelData(const ModeContext&, LevelBlock& /*block*/) const {}
    virtual void loadLevelData(const ModeContext&, const LevelBlock& /*block*/,
                               int /*levelNo*/) const {}
};

// How to swipe is the same in every mode: the end of every mode's help page.
extern const char* const HOW_TO_SWIPE_HELP;

// The mode of a number; null for a number that is no mode.
const GameMode* findGameMode(int mode);
// The mode of a number, or for a number that is no mode one without objective or names that
// keeps Time Attack's title and clock.
const GameMode& gameModeFor(int mode);
// Every mode, in the order of their numbers.
std::span<const GameMode* const> allGameModes();
// Their numbers, in that order: what the layers below the rules are told the modes by.
std::vector<int> gameModeNumbers();

// Puts a mode made outside the table (a test's, or one tried out before it has its line) among
// the modes for as long as the registration lives: it is then found, played, saved, offered in
// the game-modes dialog and named at the game services like the table's own. The modules that
// keep something per mode (the game services' identifiers, the world leaderboard) take the
// modes when they are made, so a mode is registered before the Game is made and stays until it
// is gone. A number already taken is refused, and the modes stay as they were. Registering is
// for the game's one thread, before any other (the leaderboard's worker) reads the modes.
class GameModeRegistration {
  public:
    explicit GameModeRegistration(const GameMode& mode);
    ~GameModeRegistration();
    GameModeRegistration(const GameModeRegistration&) = delete;
    GameModeRegistration& operator=(const GameModeRegistration&) = delete;
    bool registered() const { return mode_ != nullptr; }

  private:
    const GameMode* mode_ = nullptr;
};
// The mode's text in the analytics events; nothing for a number that is no mode.
std::optional<std::string> getGameModeText(int mode);

// A whole number of a saved block as an int; nothing when it is absent or beyond an int.
std::optional<int> savedWholeNumber(const std::optional<int64_t>& field);

}  // namespace grimtrail
