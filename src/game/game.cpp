#include "game/game.h"

#include "board/swipe-utils.h"
#include "common/utils.h"
#include "game/app.h"
#include "game/fps-counter.h"
#include "game/modal-request.h"
#include "game/settings.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "persistence/game-save.h"
#include "persistence/inventory.h"
#include "platform/engine.h"
#include "platform/table-store.h"
#include "presentation/backgrounds.h"
#include "presentation/board-art-provider.h"
#include "presentation/datablock.h"
#include "presentation/effect-generator.h"
#include "presentation/font.h"
#include "presentation/game-scene.h"
#include "presentation/swipe-audio.h"
#include "rules/game-session.h"
#include "rules/level-manager.h"
#include "rules/progress-meter.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/tutorial.h"
#include "services/analytics.h"
#include "services/app-rater.h"
#include "services/sgs.h"
#include "services/world-leaderboard.h"
#include "services/zeus-thunder.h"

namespace grimtrail {

// Modules are made in the order the game loads them: the utility kit first, then the modules
// that compute values when they are made rely only on those before them.
Game::Game(Engine& e, GameOptions options)
    : engine(e),
      log(e.log()),
      random(options.seed),
      deviceConfig(std::move(options.device)),
      ZEUS_THUNDER_ENABLE(options.zeusThunderEnable) {
    constants = makeSwipeConstants(deviceConfig.aspectRatio, e.content().viewableContentHeight());
    utils = std::make_unique<Utils>(random);
    kiv = std::make_unique<Kiv>(e.content());
    kivtimer = std::make_unique<KivTimer>(e.timers());
    settings = std::make_unique<Settings>(builtInSettings());
    app = std::make_unique<App>(*this);
    applyLinks(*settings, *app);
    gameFont = std::make_unique<GameFont>(deviceConfig.isAndroid() || deviceConfig.isWinPhone());
    datablock = std::make_unique<Datablock>(e);
    tableStore = std::make_unique<TableStore>(resolveDocumentsDirectory(options.documentsDir), log);
    GameData = std::make_unique<GameSave>(*tableStore, log,
                                          deviceConfig.isAndroid() ? LegacyPlatform::android
                                          : deviceConfig.isiOS()   ? LegacyPlatform::iOS
                                                                   : LegacyPlatform::none);
    sgs = std::make_unique<Sgs>(*this);
    worldLeaderboard = std::make_unique<WorldLeaderboard>(e, log, *GameData);
    tutorial = std::make_unique<Tutorial>(*this);
    analytics = std::make_unique<Analytics>(*this);
    AppRater = std::make_unique<AppRaterService>(*this);
    swipeUtils = std::make_unique<SwipeUtils>(boardContext);
    progressMeter = std::make_unique<ProgressMeter>(boardContext);
    backgroundManager = std::make_unique<BackgroundManager>(*this);
    colorManager = std::make_unique<ColorManager>(e, random);
    musicManager = std::make_unique<MusicManager>(*this);
    effectGenerator = std::make_unique<EffectGenerator>(e, *kivtimer, random);
    boardArt = std::make_unique<BoardArtProvider>(*datablock, *effectGenerator, *colorManager,
                                                  boardEvents);
    inventory = std::make_unique<Inventory>(*GameData, log);
    ZeusThunder = std::make_unique<ZeusThunderPowerUp>(*this);
    levelManager = std::make_unique<LevelManager>(*this);
    swipeAudio = std::make_unique<SwipeAudio>(*this);
    swipeEngine = std::make_unique<SwipeEngineDelegate>(*this);
    swipeEngine->feel = &settings->feel;
    swipeEngine->tutorial = tutorial.get();
    swipeAudio->feel = &settings->feel;
}

Game::~Game() {
    // First, so that no scene can be made for this game while its scenes go.
    startupRegistrations.clear();
    // Scenes refer to the game's modules: they go first, while everything they use still exists.
    engine.stage().shutdown();
    // The board engine's cells hold sprites of modules declared after the controller.
    if (swipeEngine) swipeEngine->destroy();
    session.reset();
}

GameSession& Game::beginSession() {
    // The one before goes first: its pending calls are cancelled before the new one makes any.
    session.reset();
    session = std::make_unique<GameSession>(*this, engine.transitions(), *kivtimer);
    return *session;
}

void Game::endSession() {
    session.reset();
}

}  // namespace grimtrail
