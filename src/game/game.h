// The one Game object. It owns the seeded random generator, the persisted tables, the board
// constants, the device description and one member per named singleton of the game, under the
// game's own names. Modules reach each other through the Game& they were built with; this header
// only forward-declares them, so include the header of a module you call.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/board-context.h"
#include "board/board-events.h"
#include "board/swipe-constants.h"
#include "game/config.h"
#include "persistence/audit-table.h"
#include "persistence/player-state.h"
#include "persistence/sound-config.h"
#include "platform/random.h"
#include "platform/registration.h"
#include "rules/game-events.h"

namespace grimtrail {

class Engine;
class Log;
class KivTimer;
class Kiv;
class Utils;
class SwipeUtils;
class App;
struct Settings;
class FpsCounter;
class SwipeEngineDelegate;
class LevelManager;
class GameSession;
class ProgressMeter;
class GameScene;
class EffectGenerator;
class BoardArt;
class SwipeAudio;
class Datablock;
class GameFont;
class BackgroundManager;
class ColorManager;
class MusicManager;
class Tutorial;
class GameSave;
class TableStore;
class Inventory;
class Sgs;
class WorldLeaderboard;
class Analytics;
class AppRaterService;
class ZeusThunderPowerUp;
struct ModalRequest;

struct GameOptions {
    uint64_t seed = 1;
    DeviceConfig device;
    // The documents directory for the save files; empty: resolved from the environment.
    std::string documentsDir;
    // The thunder power-up and its daily bonus (`--thunder`); off in this game.
    bool zeusThunderEnable = false;
};

class Game {
  public:
    Game(Engine& engine, GameOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Engine& engine;
    Log& log;
    Random random;
    DeviceConfig deviceConfig;
    // The thunder power-up's switch, fixed for the run: with it off none of the feature exists.
    const bool ZEUS_THUNDER_ENABLE;
    SwipeConstants constants;

    // Persisted tables, changed in place and saved whole.
    PlayerState state;
    SoundConfig gameConfig;
    AuditTable audit;
    // What the board reports beyond its controller; declared before the modules that listen.
    BoardEvents boardEvents;
    // What the rules report as a game goes on, for the HUD, the sound and the music to show.
    GameEvents gameEvents;
    // What the board uses of the game: the parts above under their names here, and the slots of
    // the modules below that the board calls.
    BoardContext boardContext{engine, log,      random,     constants, boardEvents,
                              utils,  kivtimer, swipeUtils, boardArt};

    // The modules, declared in the order the constructor makes them (the order the game loads
    // them), so that they are destroyed in reverse: a module may use, also from its destructor,
    // every module declared above it.
    std::unique_ptr<Utils> utils;
    std::unique_ptr<Kiv> kiv;
    std::unique_ptr<KivTimer> kivtimer;
    // The build's settings (links, store identifiers, service keys): the built-in ones until
    // start-up reads the shipped file.
    std::unique_ptr<Settings> settings;
    std::unique_ptr<App> app;
    std::unique_ptr<GameFont> gameFont;
    std::unique_ptr<Datablock> datablock;
    std::unique_ptr<TableStore> tableStore;
    std::unique_ptr<GameSave> GameData;
    std::unique_ptr<Sgs> sgs;
    // The shared leaderboard server, when the settings name one.
    std::unique_ptr<WorldLeaderboard> worldLeaderboard;
    std::unique_ptr<Tutorial> tutorial;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<AppRaterService> AppRater;
    std::unique_ptr<SwipeUtils> swipeUtils;
    std::unique_ptr<ProgressMeter> progressMeter;
    std::unique_ptr<BackgroundManager> backgroundManager;
    std::unique_ptr<ColorManager> colorManager;
    std::unique_ptr<MusicManager> musicManager;
    std::unique_ptr<EffectGenerator> effectGenerator;
    // The board's art, drawn by the datablock, the effect generator and the colour manager.
    std::unique_ptr<BoardArt> boardArt;
    std::unique_ptr<Inventory> inventory;
    std::unique_ptr<ZeusThunderPowerUp> ZeusThunder;
    std::unique_ptr<LevelManager> levelManager;
    std::unique_ptr<SwipeAudio> swipeAudio;
    std::unique_ptr<SwipeEngineDelegate> swipeEngine;
    // What lives for one game (score, points, objectives, countdown, the level sequence's and
    // the controller's state, the game's pause) while a game scene plays, else nullptr. The
    // game scene begins it when it is made and ends it when it goes.
    std::unique_ptr<GameSession> session;
    // A fresh session in place of any before it.
    GameSession& beginSession();
    void endSession();

    // The game scene while it exists, else nullptr; the stage owns it.
    GameScene* gameBoard = nullptr;
    // The request of the modal overlay being opened, only while showModal runs.
    std::unique_ptr<ModalRequest> modalRequest;
    // The frame-rate counter, when it is switched on.
    std::unique_ptr<FpsCounter> fpsCounter;
    // What start-up registered on the engine for this game (its timers and its scene
    // factories): they end with it, so that an engine running on calls nothing of a game gone.
    std::vector<Registration> startupRegistrations;
};

}  // namespace grimtrail
