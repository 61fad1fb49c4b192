/*
 * Shows one game in three layers: it builds the decoration, HUD, clock and objective displays,
 * hands touches to the swipe engine, and turns the events of rules and board into changes on
 * screen. create builds the scene and begins a session, show starts or restores the game once the
 * scene has arrived, and destroy takes everything down in a fixed order. The event handlers act
 * only while the game's gameBoard points to this scene. Pausing holds the session and lays an
 * invisible blocker over the view, which also serves as the sign that the game is paused.
 */
#include "presentation/game-scene.h"

#include <algorithm>
#include <cmath>

#include "board/swipe-constants.h"
#include "board/swipe-engine.h"
#include "board/swipe-utils.h"
#include "common/utils.h"
#include "game/app.h"
#include "game/config.h"
#include "game/game.h"
#include "game/modal-request.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "persistence/game-save.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/sprite-sheet.h"
#include "platform/sprite.h"
#include "platform/widgets.h"
#include "presentation/background-manager.h"
#include "presentation/color-manager.h"
#include "presentation/datablock.h"
#include "presentation/effect-generator.h"
#include "presentation/font.h"
#include "presentation/idle-hint.h"
#include "presentation/swipe-audio.h"
#include "rules/clock.h"
#include "rules/collectible-item-manager.h"
#include "rules/feel-settings.h"
#include "rules/game-session.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/progress-meter.h"
#include "rules/score-manager.h"
#include "rules/score-panic-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/tutorial.h"
#include "services/zeus-thunder.h"

namespace grimtrail {

namespace {

constexpr double kHudFontSize = 30;
constexpr double kHudBoxWidth = 100;
// The least room between the level's last glyph and the score's first; how far the score alone
// gives way, and how far both may shrink (a seven-digit score and a three-digit level on the
// narrowest screen need about 0.7 of the level's size).
constexpr double kHudTextGap = 8;
constexpr double kScoreGivesWayScale = 0.75;
constexpr double kMinHudTextScale = 0.4;
constexpr double kHudOutlineWidth = 1.5;
constexpr double kPointsPopupSize = 24;
constexpr double kPointsPopupRise = 40;
constexpr double kPointsPopupMs = 900;
constexpr uint64_t kColourSeedMix = 0x636f6c6f75727321;
constexpr double kAnnouncementHoldMs = 3000;
constexpr double kAnnouncementFadeMs = 1000;
constexpr double kArrivalFadeMs = 500;

// The untrimmed size of a game sheet frame; nothing for a frame the sheet lacks.
std::optional<std::pair<double, double>> frameSize(const Datablock& db, const std::string& name) {
    if (!db.gameSheetInfo || !db.gameSheet) return std::nullopt;
    const auto n = db.gameSheetInfo->getFrameIndex(name);
    // Frame numbers start at 1, so the highest valid one equals the number of frames and the
    // vector is read at n - 1.
    if (!n || *n < 1 || *n > static_cast<int>(db.gameSheet->frames.size())) return std::nullopt;
    const SheetFrame& f = db.gameSheet->frames[static_cast<size_t>(*n - 1)];
    if (f.trimmed) return std::pair{f.sourceWidth, f.sourceHeight};
    return std::pair{f.width, f.height};
}

// The pointer comes by value: a caller that moves its field in leaves that field empty, and the
// object leaves the display even if others still hold it.
void removeAndDrop(std::shared_ptr<DisplayObject> object) {
    if (object) object->removeSelf();
}

}  // namespace

GameScene::GameScene(Game& game)
    : boardGroup(game.engine.newGroup()),
      gameGroup(game.engine.newGroup()),
      effectsGroup(game.engine.newGroup()),
      game_(game) {
    boardGroup->name = "boardGroup";
    gameGroup->name = "gameGroup";
    effectsGroup->name = "effectsGroup";
    // Listening begins here, before create. Until create makes this scene the current one, the
    // handlers ignore what they receive.
    gameEvents_ = game_.gameEvents.listen(*this);
    boardEvents_ = game_.boardEvents.listen(*this);
}

GameScene::~GameScene() {
    // Covers a scene deleted without destroy. After destroy both steps find nothing left to do.
    // The game must outlive the scene, as it is used here.
    stopListening();
    if (game_.gameBoard == this) game_.gameBoard = nullptr;
}

// ---- lifecycle ----

void GameScene::create(const SceneParams& params) {
    // Stays set until show reports the scene as arrived; meanwhile showPause and isInPlay both
    // refuse.
    starting_ = true;
    // Without a mode in the parameters the scene keeps the one it has.
    mode_ = params.mode.value_or(mode_);
    continue_ = params.continueGame;

    int i = 0;
    for (const auto& layer : {boardGroup, gameGroup, effectsGroup}) {
        view().insert(layer);
        game_.kiv->setPos(layer);
        // Read after setPos, as this is where a shake returns the layers. Entries 0, 1 and 2 are
        // board, game and effects; shakeUpdate and restLayers walk the layers in the same order,
        // so a change here must be made there too.
        resting[static_cast<size_t>(i++)] = {layer->x, layer->y};
    }
    // Has to come before createBoard, which takes the button frames and the clock's size from this
    // sheet.
    game_.datablock->loadGameAssets();
    if (game_.ZEUS_THUNDER_ENABLE) game_.ZeusThunder->init(boardGroup, effectsGroup);
    game_.gameBoard = this;
    // A game opened straight from the command line never passed the menu, which picks the
    // day's colours: without a set the HUD, the clock and the tiles would all stay white. The
    // set is drawn from a generator of its own, seeded from the game's seed, so that a seeded
    // run stays the same run it was, board for board.
    if (!game_.colorManager->hasColorSet()) {
        Random colours(game_.random.seed() ^ kColourSeedMix);
        game_.colorManager->init(colours);
    }
    // Follows the choice of colours, because the clock and the HUD texts are given their tints as
    // they are made.
    createBoard();
    // The game played in this scene starts from nothing of the one before, and ends with it.
    session_ = &game_.beginSession();
    game_.swipeEngine->init(boardGroup, gameGroup, effectsGroup, this);
    game_.gameEvents.send(GameSetUp{});
    game_.levelManager->setGameMode(mode_);

    Input& input = game_.engine.input();
    // The listener holds a bare pointer to the scene, so stopListening must remove it before the
    // scene goes. The hint is told first, so that it knows of the touch before the board reacts.
    touchListener_ = input.addTouchListener([this](const TouchEvent& e) {
        if (idleHint_) idleHint_->touched();
        game_.swipeEngine->processTouch(e);
        return true;
    });
    tapListener_ = input.addTapListener([this](const TapEvent& e) {
        if (idleHint_) idleHint_->touched();
        game_.swipeEngine->processTouch(e);
        return true;
    });
    // The settings may be absent, and then there is no hint; this is why the listeners test
    // idleHint_ each time.
    const FeelSettings* feel = game_.swipeEngine->feel;
    if (feel && feel->idleHint) createIdleHint();
}

void GameScene::createIdleHint() {
    // The hint learns about the game only through these two functions. Both use the scene, so
    // destroy drops the hint before it takes the layers apart.
    IdleHint::Hooks hooks;
    hooks.inPlay = [this] { return isInPlay(); };
    hooks.path = [this] {
        std::vector<Point> points;
        const BoardEngine* board = game_.swipeEngine->boardEngine();
        if (!board) return points;
        for (const MoveCell& cell : board->findAvailableMove()) {
            const Point* at = game_.swipeUtils->getPiecePos(cell.row, cell.col);
            // One cell without a position empties the whole path: a hint that left out a cell
            // would show a move the player cannot follow.
            if (!at) return std::vector<Point>{};
            points.push_back(*at);
        }
        return points;
    };
    idleHint_ = std::make_unique<IdleHint>(game_.engine, effectsGroup,
                                           game_.constants.BOARD_CELL_WIDTH / 2, std::move(hooks));
}

bool GameScene::isInPlay() const {
    // pauseBlocker_ exists from pauseGame to resumeGame, so it tells here whether the game is
    // paused.
    if (starting_ || pauseBlocker_ || game_.gameBoard != this) return false;
    if (game_.tutorial->isShowing || game_.swipeEngine->isShowingFirstTutorial) return false;
    const Stage& stage = game_.engine.stage();
    if (stage.overlay() || stage.isChangingScene()) return false;
    if (!session_) return false;
    const GameSession& session = *session_;
    if (session.gameOver || session.levelCompleted) return false;
    // The countdown runs: the level has started and no "NO MOVES!" or time-up holds it.
    const TimerHandle& countdown = game_.session->levelTimer.countdownTimer;
    if (!countdown || !game_.kivtimer->isRegistered(countdown)) return false;
    const BoardEngine* board = game_.swipeEngine->boardEngine();
    // A path the player has already begun counts as not in play, so that no hint runs across it.
    return board && board->isStateReady() && board->selectingList.length() == 0;
}

void GameScene::show(ScenePhase phase, const SceneParams&) {
    if (phase != ScenePhase::did) return;
    // From here on the pause can be opened.
    starting_ = false;
    // A continued game without a save for this mode falls through to a new one.
    std::optional<SavedGame> saved;
    if (continue_) saved = game_.GameData->loadGame(mode_);
    if (saved) {
        game_.swipeEngine->loadGame(*saved);
    } else {
        game_.swipeEngine->newGame();
    }
}

void GameScene::destroy() {
    // Set again so that no pause opens while the scene is taken down.
    starting_ = true;
    // Input and shaking stop first, since their callbacks use the layers and objects removed
    // below.
    stopListening();
    idleHint_.reset();
    for (auto* fire : {&leftFireEffect, &rightFireEffect}) {
        // The pointers are also what burstPumpkinFire and getClosestPumpkinPos test, so they are
        // cleared as well as removed.
        if (*fire) {
            (*fire)->stop();
            (*fire)->removeSelf();
        }
        fire->reset();
    }
    game_.backgroundManager->stopFlashBackground();
    game_.backgroundManager->enableRain(false);
    game_.backgroundManager->unloadGameplayBackground();
    removeAndDrop(std::move(pauseBtn));
    removeAndDrop(std::move(pauseBlocker_));
    removeBoard();
    // The controller's board lives in these layers: it goes with them, so that no cell keeps a
    // sprite of a scene that is gone.
    game_.swipeEngine->destroy();
    for (const auto& layer : {boardGroup, gameGroup, effectsGroup}) layer->removeSelf();
    // What the scene kept goes with the layers, so that nothing of it outlives the scene.
    leftWall.reset(), rightWall.reset(), leftPumpkin.reset(), rightPumpkin.reset();
    spider.reset(), levelText.reset(), scoreText.reset(), modeTitle.reset();
    attackScoreText.reset(), collectibleMeter.reset(), freezeEffect.reset();
    for (auto& slot : collectibles) slot.reset();
    bottles.clear();
    pendingAnnouncements_.clear();
    currentAnnouncement_.reset();
    // Its game goes with it: nothing of it is left to fire or to be read by the next game.
    if (session_ && game_.session.get() == session_) game_.endSession();
    // This is a borrowed pointer. It is compared with the game's present session before that one
    // is ended, so a session begun since by another scene goes on; afterwards it may point to
    // nothing and is cleared.
    session_ = nullptr;
    // Callers reach the scene through gameBoard only while it exists.
    if (game_.gameBoard == this) game_.gameBoard = nullptr;
}

// Scenes listen from their construction, so two can hear the same event around a scene change.
// Only the one gameBoard points to may react, or both would show it.
bool GameScene::isCurrent() const {
    return game_.gameBoard == this;
}

// ---- what the rules and the board report ----

void GameScene::on(const ScoreChanged& e) {
    if (isCurrent()) showScore(e.score);
}
void GameScene::on(const LevelNumberChanged& e) {
    if (isCurrent()) showLevel(e.levelNo);
}
void GameScene::on(const GameModeSet& e) {
    if (!isCurrent()) return;
    setGameMode(e.mode);
    showProgressMeter(e.showMeter);
    showProgressSliderWhenReachedTarget(e.sliderAtTarget);
}
void GameScene::on(const CollectibleItemSlotsNeeded& e) {
    if (isCurrent()) createCollectibleItemSlots(e.anyItem);
}
void GameScene::on(const AttackScoreNeeded& e) {
    if (isCurrent()) createAttackScore(e.mode);
}
void GameScene::on(const CollectibleItemsChanged& e) {
    if (isCurrent()) updateCollectibleItemsCount(e.kind, e.remaining);
}
void GameScene::on(const CollectibleItemAnyChanged& e) {
    if (isCurrent()) updateCollectibleItemAnyQty(e.remaining);
}
void GameScene::on(const AttackScoreChanged& e) {
    if (isCurrent()) updateAttackScore(e.score);
}
void GameScene::on(const ProgressChanged& e) {
    if (isCurrent()) progressUpdate(e.percent);
}
void GameScene::on(const ProgressMeterShown& e) {
    if (isCurrent()) showProgressMeter(e.shown);
}
void GameScene::on(const PointsAwarded& e) {
    if (isCurrent()) showPointsAwarded(e.points, e.at);
}
void GameScene::on(const PerfectPath&) {
    if (isCurrent()) showPerfectEffect();
}
void GameScene::on(const BombExploded&) {
    if (isCurrent()) shake();
}
void GameScene::on(const CountdownChanged& e) {
    if (isCurrent()) timerUpdate(e.elapsed, e.limit);
}
void GameScene::on(const TimerFrozen&) {
    if (isCurrent()) freezeLevelTimer();
}
void GameScene::on(const TimerUnfrozen&) {
    if (isCurrent()) unFreezeLevelTimer();
}
void GameScene::on(const Announcement& e) {
    if (isCurrent()) showAnnoucement(e.text);
}
void GameScene::on(const GetReady&) {
    if (isCurrent()) showGetReadyMessage();
}
void GameScene::on(const LevelCleared&) {
    if (!isCurrent()) return;
    // The burst starts from the fires' present places in the board layer and is shown in the
    // effects layer.
    burstPumpkinFire();
    showLevelUpMessage();
}
void GameScene::on(const ArcadeTilesChanged& e) {
    if (isCurrent()) updateArcadeTileCounter(e.count);
}

void GameScene::stopListening() {
    Input& input = game_.engine.input();
    // An id of 0 means no listener. Each is zeroed after removal, so the destructor can call this
    // again after destroy without removing anything twice.
    for (int* id : {&touchListener_, &tapListener_}) {
        if (*id) input.removeListener(*id);
        *id = 0;
    }
    // A shake cut short leaves the layers where they are; both callers are ending the scene, so
    // they are not put back.
    if (shakeListener_) game_.engine.removeFrameListener(shakeListener_);
    shakeListener_ = 0;
    isShaking = false;
}

// ---- decoration and HUD ----

void GameScene::createBoard() {
    // Positions in the layers count from the middle of the screen: x runs from -W / 2 to W / 2,
    // and y from -H / 2 at the top to H / 2 at the bottom.
    const SwipeConstants& k = game_.constants;
    SwipeUtils& su = *game_.swipeUtils;
    const double W = game_.engine.content().viewableContentWidth();
    const double H = game_.engine.content().viewableContentHeight();

    // The fires enter the layer before the pumpkins, but their positions have to wait until the
    // pumpkins have theirs.
    leftFireEffect = game_.effectGenerator->createPumpkinFireEffect();
    rightFireEffect = game_.effectGenerator->createPumpkinFireEffect();
    for (const auto& fire : {leftFireEffect, rightFireEffect}) {
        boardGroup->insert(fire);
        fire->start();
    }

    leftWall = su.frameSprite("wall", boardGroup, -1, 1);
    // The wall's inner edge lies half a cell outside the left margin, and half the wall's width
    // more gives its centre. With a margin of -140, cells of 40 and a wall 60 wide: -140 - 20 - 30
    // = -190. The right wall mirrors both picture and position.
    leftWall->x = k.BOARD_LEFT_MARGIN - k.BOARD_CELL_WIDTH / 2 - leftWall->width() / 2;
    leftWall->y = 72;
    rightWall = su.frameSprite("wall", boardGroup, 1, 1);
    rightWall->x = -leftWall->x;
    rightWall->y = 72;

    leftPumpkin = su.frameSprite("pumpkin", boardGroup, 1, 1);
    rightPumpkin = su.frameSprite("pumpkin", boardGroup, 1, 1);
    if (game_.deviceConfig.aspectRatio >= 1.6) {
        // Tall screens: the walls reach further down and the pumpkins stand on the floor.
        leftWall->yScale = rightWall->yScale = 1.5;
        leftPumpkin->x = leftWall->x + 50;
        rightPumpkin->x = rightWall->x - 50;
        // y is the pumpkin's centre, so half its height above the screen's lower edge puts its
        // foot exactly on that edge.
        leftPumpkin->y = H / 2 - leftPumpkin->height() / 2;
        rightPumpkin->y = H / 2 - rightPumpkin->height() / 2;
    } else {
        for (auto [pumpkin, wall] : {std::pair{leftPumpkin, leftWall}, {rightPumpkin, rightWall}}) {
            pumpkin->x = wall->x;
            // Standing exactly on the wall would need no 40: it sinks the pumpkin's foot 40 units
            // below the wall's top.
            pumpkin->y = wall->y - wall->height() / 2 - pumpkin->height() / 2 + 40;
        }
        // On a short screen the walls' feet would end well above the board's lowest row: they
        // reach down to the screen's edge instead, their tops staying under the pumpkins.
        const double top = leftWall->y - leftWall->height() / 2;
        // Example: for H = 480 and a wall 200 high at y 72, the top is -28 and the foot 172, short
        // of 240. The scale becomes 268 / 200 = 1.34 and the centre -28 + 134 = 106, so the wall
        // now spans -28 to 240. The test for a height above 0 keeps an empty sprite out of the
        // division.
        if (leftWall->height() > 0 && top + leftWall->height() < H / 2) {
            for (const auto& wall : {leftWall, rightWall}) {
                wall->yScale = (H / 2 - top) / wall->height();
                wall->y = top + (H / 2 - top) / 2;
            }
        }
    }
    leftFireEffect->x = leftPumpkin->x, leftFireEffect->y = leftPumpkin->y - 2;
    rightFireEffect->x = rightPumpkin->x, rightFireEffect->y = rightPumpkin->y - 2;

    spider = su.frameSprite("spider", boardGroup, 1, 1);
    // The spider hangs in the upper right corner, touching both edges.
    spider->x = W / 2 - spider->width() / 2;
    spider->y = -H / 2 + spider->height() / 2;

    if (game_.ZEUS_THUNDER_ENABLE) game_.ZeusThunder->showIcon();

    const Datablock& db = *game_.datablock;
    // Both lookups can come back empty. Only the normal frame is required; a missing pressed frame
    // is passed as 0, which is no valid number since frames count from 1.
    const auto normal =
        db.gameSheetInfo ? db.gameSheetInfo->getFrameIndex("pause-button") : std::nullopt;
    const auto pressed =
        db.gameSheetInfo ? db.gameSheetInfo->getFrameIndex("pause-button-pressed") : std::nullopt;
    if (db.gameSheet && normal) {
        pauseBtn = newImageButton(game_.engine, boardGroup.get(), db.gameSheet, *normal,
                                  pressed.value_or(0),
                                  game_.kiv->newButtonCallback([this](const TouchEvent&) {
                                      showPause();
                                      return true;
                                  }));
        // Named after its normal frame, as every button is, so that findButton finds it.
        pauseBtn->name = "pause-button";
        pauseBtn->setScale(1.2, 1.2);
        // width() and height() leave the scale out, so it is multiplied in. A picture 50 wide
        // covers 60 at scale 1.2, and its centre then lies 30 + 10 = 40 from the right edge.
        const double pw = pauseBtn->width() * pauseBtn->xScale;
        const double ph = pauseBtn->height() * pauseBtn->yScale;
        pauseBtn->x = W / 2 - pw / 2 - 10;
        pauseBtn->y = -H / 2 + ph / 2 + 10;
        if (game_.ZEUS_THUNDER_ENABLE)
            game_.ZeusThunder->setIconPos(pauseBtn->x - 36, pauseBtn->y + 14);
    } else {
        game_.log.line("ERROR: the game sheet has no frame \"pause-button\"");
    }

    // Without the frame the size is 0 by 0, and the clock's centre falls 10 units from the corner.
    const auto bezel = frameSize(db, "clock").value_or(std::pair{0.0, 0.0});
    clockBezelWidth = bezel.first;
    clockBezelHeight = bezel.second;
    // The bezel keeps 10 units from the left and top edges. For a bezel 80 wide and W = 320, x is
    // 40 + 10 - 160 = -110.
    clockCenter = {clockBezelWidth / 2 + 10 - W / 2, clockBezelHeight / 2 + 10 - H / 2};
    // The clock draws its own disc (no background image); the sector is text colour 1.
    clock = std::make_unique<Clock>(game_.engine, *game_.boardArt);
    auto rim = su.frameSprite("clock", boardGroup, 1, 1);
    auto clockHand = su.frameSprite("clockwise", boardGroup, 0.8, 0.8);
    clock->init(boardGroup, clockCenter.x, clockCenter.y, nullptr, rim, clockHand,
                game_.colorManager->getGlobalText1BlendColor(), 0, 0);

    ColorManager& colours = *game_.colorManager;
    levelText = hudText("LV: 1", LEVEL_FONT, kHudFontSize, TextAlign::Left,
                        colours.getGlobalText2BlendColor());
    levelText->y = clockCenter.y - 15;
    // Only the level text exists yet, so this places it alone; the call after the score is made
    // settles both. The pause button has to exist by now, as the score's right end is measured
    // from it.
    alignHudTexts();
    scoreText = hudText("0", SCORE_FONT, kHudFontSize, TextAlign::Right,
                        colours.getGlobalText1BlendColor());
    scoreText->y = clockCenter.y - 15;
    alignHudTexts();

    game_.progressMeter->init(boardGroup);
}

// Takes down only what keeps a state of its own beside the sprites. The walls, pumpkins and texts
// go with the layers in destroy.
void GameScene::removeBoard() {
    game_.progressMeter->destroy();
    if (clock) clock->destroy();
    clock.reset();
    if (game_.ZEUS_THUNDER_ENABLE) game_.ZeusThunder->destroy();
}

// The day's text colours match their skies closely (dark red on a dark red evening): every HUD
// text gets a ring of the shade that stands off its colour.
void GameScene::outline(BitmapTextObject& text) {
    // Reads the tint, so the text must have its final colour before this is called; a later change
    // of tint needs another call.
    text.outlineColor = hudTextOutlineColor(text.tint);
    text.outlineWidth = kHudOutlineWidth;
}

std::shared_ptr<BitmapTextObject> GameScene::hudText(const std::string& text, const char* font,
                                                     double size, TextAlign align,
                                                     const Color& colour) {
    auto t = game_.engine.newBitmapText(boardGroup.get(), text, font, size, align, kHudBoxWidth);
    t->tint = colour;
    outline(*t);
    return t;
}

// Both texts keep their anchors, so on a narrow screen a long score would run into the level
// ("LV: 2 6,760" reads as one number). The score gives way first, down to three quarters of its
// size; past that both shrink together, so that neither becomes too small to read.
void GameScene::alignHudTexts() {
    const double W = game_.engine.content().viewableContentWidth();
    // Without a pause button the score ends where the button's left edge would be.
    const double pauseLeft =
        pauseBtn ? pauseBtn->x - pauseBtn->width() * pauseBtn->xScale / 2 : W / 2 - 10;
    const double scoreRight = pauseLeft - 40;
    // The level begins 5 units right of the clock's bezel and the score ends 40 left of the pause
    // button. These two ends stay fixed and only the scales change.
    const double levelLeft = clockCenter.x + clockBezelWidth / 2 + 5;
    double levelScale = 1, scoreScale = 1;
    if (levelText && scoreText) {
        const double room = scoreRight - levelLeft - kHudTextGap;
        // textWidth() measures the glyphs, which decide whether the texts collide. The boxes
        // measured by width() only serve for placing them below.
        const double lw = levelText->textWidth(), sw = scoreText->textWidth();
        // With room 200, a level 80 wide and a score 140 wide, the sum of 220 is too much. The
        // score gets (200 - 80) / 140, about 0.86, and the level keeps its full size.
        if (lw + sw > room && sw > 0) {
            scoreScale = std::max(kScoreGivesWayScale, (room - lw) / sw);
            if (lw + sw * scoreScale > room) {
                // With room 200, level 80 and score 200, the score at 0.75 still leaves 80 + 150 =
                // 230. Both then shrink by 200 / 230, about 0.87, which puts the score at about
                // 0.65. The floor of 0.4 wins over fitting: below it the texts stay readable
                // rather than apart.
                levelScale = std::max(kMinHudTextScale, room / (lw + sw * kScoreGivesWayScale));
                scoreScale = kScoreGivesWayScale * levelScale;
            }
        }
    }
    if (levelText) {
        levelText->setScale(levelScale, levelScale);
        // x is the box's centre, so half the scaled width keeps the left end in place at any
        // scale. The text is aligned left in its box, and the score right in its own, so the
        // glyphs start and end at the fixed points.
        levelText->x = levelLeft + levelText->width() * levelScale / 2;
    }
    if (scoreText) {
        scoreText->setScale(scoreScale, scoreScale);
        scoreText->x = scoreRight - scoreText->width() * scoreScale / 2;
    }
}

void GameScene::showScore(int score) {
    if (score < 0 || !scoreText) return;
    scoreText->setText(game_.utils->commaVvalue(score));
    // A digit more or less can change the sizes of both texts, so each new number needs a new
    // alignment.
    alignHudTexts();
}

void GameScene::showLevel(int level) {
    if (!levelText) return;
    levelText->setText("LV: " + std::to_string(level));
    alignHudTexts();
}

void GameScene::setGameMode(int) {
    const std::string& title = gameModeFor(mode_).hud().title;
    // The title is made once and afterwards only rewritten, so setting a mode again does not stack
    // a second one on top.
    if (!modeTitle) {
        modeTitle = hudText(title, SCORE_FONT, kHudFontSize, TextAlign::Center,
                            game_.colorManager->getGlobalText2BlendColor());
    } else {
        modeTitle->setText(title);
    }
    const double H = game_.engine.content().viewableContentHeight();
    modeTitle->x = 0;
    modeTitle->y = -H / 2 + 55 * game_.constants.BOARD_UI_SCALE_RATIO;
}

void GameScene::createAttackScore(int mode) {
    // An earlier text is taken off first, so a repeated request leaves one on screen.
    removeAndDrop(std::move(attackScoreText));
    attackScoreText = hudText("0", SCORE_FONT, kHudFontSize, TextAlign::Center,
                              game_.colorManager->getGlobalText1BlendColor());
    const double H = game_.engine.content().viewableContentHeight();
    // Beside the bottle the text stands at x 35, right of the bottle group at -30, with a fixed
    // distance from the top. Otherwise it is centred and its distance follows the board's UI
    // scale.
    if (gameModeFor(mode).hud().attackScore == ModeHudLayout::AttackScore::besideBottle) {
        attackScoreText->x = 35;
        attackScoreText->y = -H / 2 + 125;
    } else {
        attackScoreText->x = 0;
        attackScoreText->y = -H / 2 + 125 * game_.constants.BOARD_UI_SCALE_RATIO;
    }
}

void GameScene::updateAttackScore(int number) {
    if (attackScoreText) attackScoreText->setText(game_.utils->commaVvalue(number));
}

void GameScene::updateArcadeTileCounter(int count) {
    if (attackScoreText) attackScoreText->setText(std::to_string(count));
    // The count is of tiles left, so the bar shows the share cleared: a full board gives 0, half
    // of it 50 and an empty one 100.
    progressUpdate(100.0 - count * 100.0 / (BOARD_ROWS * BOARD_COLS));
}

// ---- objectives ----

std::shared_ptr<CollectibleItemSlot> createCollectibleItemSlot(GameScene& scene, int i) {
    Game& game = scene.game();
    SwipeUtils& su = *game.swipeUtils;
    const double H = game.engine.content().viewableContentHeight();
    auto slot = std::make_shared<CollectibleItemSlot>();
    slot->group = game.engine.newGroup(scene.boardGroup.get());
    slot->group->name = "collectible-" + std::to_string(i);
    // Slots stand 60 apart around the middle: slot 1 at -120, slot 3 at 0, slot 5 at 120.
    slot->group->x = -180 + 60 * i;
    slot->group->y = -H / 2 + 94 * game.constants.BOARD_UI_SCALE_RATIO;
    slot->group->setScale(0.8, 0.8);
    slot->bg = su.frameSprite("arcade-bar", slot->group, 1, 1);
    slot->icon = su.createPieceSprite(i, 1, 0);
    slot->icon->setScale(0.6, 0.6);
    slot->icon->y = -8;
    slot->group->insert(slot->icon);
    // A font file the game does not know by a family name is asked for under its file name
    // instead.
    const std::string font = game.gameFont->getFontName(COLLECTIBLE_COUNT_TEXT_FONT)
                                 .value_or(COLLECTIBLE_COUNT_TEXT_FONT);
    slot->text = game.engine.newText(slot->group.get(), "10", 0, 14, font,
                                     COLLECTIBLE_TEXT_FONT_SIZE, 0, TextAlign::Center);
    slot->text->setFillColor(0, 0, 0);
    slot->checkIcon = su.frameSprite("check-finish", slot->group, 1, 1);
    slot->checkIcon->y = 14;
    // Visibility of the tick is also the slot's record of being complete;
    // updateCollectibleItemsCount reads it.
    slot->checkIcon->isVisible = false;
    return slot;
}

void GameScene::createCollectibleItemSlots(bool anyItem) {
    if (!anyItem) {
        // The slots are made together, so the first stands for all, and a repeated request keeps
        // them. Entry 0 stays empty because pieces count from 1.
        if (collectibles[1]) return;
        for (int i = 1; i <= MAX_PIECES; ++i)
            collectibles[static_cast<size_t>(i)] = createCollectibleItemSlot(*this, i);
        return;
    }
    removeAndDrop(std::move(collectibleMeter));
    // These pointers belong to the meter just removed; left in place, they would shift the
    // numbering that updateCollectibleItemAnyQty relies on.
    bottles.clear();
    collectibleMeter = game_.engine.newGroup(boardGroup.get());
    collectibleMeter->name = "collectibleMeter";
    for (int i = 1; i <= BOTTLE_COUNT; ++i) {
        auto bottle =
            game_.swipeUtils->frameSprite("bottle-" + std::to_string(i), collectibleMeter, 1, 1);
        bottle->isVisible = i == 1;
        bottles.push_back(bottle);
    }
    const double H = game_.engine.content().viewableContentHeight();
    collectibleMeter->x = -30;
    collectibleMeter->y = -H / 2 + 120;
    if (game_.deviceConfig.aspectRatio <= 1.5) collectibleMeter->setScale(0.8, 0.8);
}

void GameScene::wobble(const std::shared_ptr<DisplayObject>& object) {
    if (!object) return;
    TransitionManager& tm = game_.engine.transitions();
    // A wobble may still be running from the report before. Its steps would pull the rotation
    // against the new ones, so every transition of this object is cancelled, not only those of a
    // wobble.
    tm.cancelFor(object.get());
    TransitionParams a, b, c;
    // The delays chain the three steps: to 30 degrees by 75 ms, over to -30 by 225 ms, and back
    // upright by 300 ms. The last target is absolute, so a wobble that began tilted still ends
    // straight.
    a.rotation = 30, a.time = 75;
    b.rotation = -30, b.time = 150, b.delay = 75;
    c.rotation = 0, c.time = 75, c.delay = 225;
    for (auto& p : {a, b, c}) tm.to(object, p);
}

void GameScene::updateCollectibleItemsCount(int slot, int remaining) {
    if (slot < 1 || slot > MAX_PIECES || !collectibles[static_cast<size_t>(slot)]) return;
    CollectibleItemSlot& s = *collectibles[static_cast<size_t>(slot)];
    if (remaining <= 0) {
        // Once the tick shows, the collection is done: later reports change nothing.
        if (s.checkIcon->isVisible) return;
        s.checkIcon->isVisible = true;
        s.text->setText("");
        game_.swipeAudio->playCollectDoneSound();
        return;
    }
    // A positive count takes the tick away again, so a completed slot can serve a new target.
    s.checkIcon->isVisible = false;
    s.text->setText(std::to_string(remaining));
    wobble(s.icon);
}

int GameScene::bottleForProgress(int percent) {
    // Results: 0 percent gives bottle 1, 5 and 10 give 2, 15 gives 2, 45 gives 5, 95 gives 9, and
    // 100 the last bottle.
    const double q = percent / 10.0;
    if (q <= 0) return 1;
    if (q >= 10) return BOTTLE_COUNT;
    // An empty-looking bottle for a started one, and the full one only at the very end.
    const int k = static_cast<int>(std::ceil(q));
    if (k == 1) return 2;
    if (k == 10) return 9;
    return k;
}

void GameScene::updateCollectibleItemAnyQty(int) {
    const int p = game_.session->collectibleItemManager.getItemAnyProgress();
    const int k = bottleForProgress(p);
    // Entry i holds bottle i + 1, and exactly the one chosen is shown.
    for (size_t i = 0; i < bottles.size(); ++i)
        bottles[i]->isVisible = static_cast<int>(i) + 1 == k;
    wobble(collectibleMeter);
    if (attackScoreText) attackScoreText->setText(std::to_string(p) + "%");
}

void GameScene::collectItems(Point source, int value, int count) {
    showItemCollectingAnimation(source, value, count);
}

void GameScene::collectItemAny(Point source, int value, int count) {
    showItemCollectingAnimation(source, value, count);
}

void GameScene::showItemCollectingAnimation(Point source, int value, int count) {
    // A value outside the range leaves the flare white, which is the default colour.
    const Color tint = value >= 1 && value <= MAX_PIECES ? PIECE_TINT[value - 1] : Color{};
    // Where the flare lands; without a display to aim at, it stays where the piece was, so the
    // collection still counts.
    Point target = source;
    using CollectTarget = ModeHudLayout::CollectTarget;
    const CollectTarget to = gameModeFor(mode_).hud().collectTarget;
    // A target counts only if its display exists; otherwise the next case is tried and in the end
    // the source remains.
    if (to == CollectTarget::boneSlot && value >= 1 && value <= MAX_PIECES &&
        collectibles[static_cast<size_t>(value)]) {
        const auto& g = collectibles[static_cast<size_t>(value)]->group;
        target = {g->x, g->y - 10};
    } else if (to == CollectTarget::bottle && collectibleMeter) {
        target = {collectibleMeter->x, collectibleMeter->y};
    } else if (to == CollectTarget::progressMeter && game_.progressMeter->bar) {
        // The bar's bounds are in screen coordinates, while the flare moves inside the effects
        // layer, so the bar's centre is converted first.
        const Rect b = game_.progressMeter->bar->contentBounds();
        target = {game_.kiv->convertTouchPosX(b.x + b.w / 2),
                  game_.kiv->convertTouchPosY(b.y + b.h / 2)};
    }

    // The level manager counts the piece when the flight ends; the scene only shows it.
    auto flare = game_.datablock->createPieceCollectEffectAnim();
    if (!flare) return;
    flare->name = "piece-collect";
    flare->tint = tint;
    flare->x = source.x;
    flare->y = source.y;
    effectsGroup->insert(flare);
    flare->play();
    TransitionParams fly;
    fly.x = target.x, fly.y = target.y;
    // The flight takes the time the level manager itself uses, so the flare arrives as the piece
    // is counted. A duration of its own here would let the two drift apart.
    fly.time = LevelManager::COLLECTION_FLIGHT_MS;
    fly.transition = Easing::outCubic;
    std::weak_ptr<SpriteObject> weak = flare;
    fly.onComplete = [this, weak] {
        // On arrival the flare stops playing, then swells to twice its size and fades within half
        // a second before it is removed.
        if (auto f = weak.lock()) {
            f->pause();
            TransitionParams fade;
            fade.xScale = fade.yScale = 2;
            fade.alpha = 0;
            fade.time = kArrivalFadeMs;
            fade.onComplete = [weak] {
                if (auto gone = weak.lock()) gone->removeSelf();
            };
            game_.engine.transitions().to(f, fade);
        }
    };
    game_.engine.transitions().to(flare, fly);
}

void GameScene::on(const CollectionStarted& e) {
    if (!isCurrent()) return;
    if (e.anyItem) {
        collectItemAny(e.source, e.value, e.count);
    } else {
        collectItems(e.source, e.value, e.count);
    }
}

// Only the progress meter needs this report. The slots and the bottle answer through their own
// count changes, which make them wobble.
void GameScene::on(const CollectionLanded& e) {
    if (!isCurrent() ||
        gameModeFor(mode_).hud().collectTarget != ModeHudLayout::CollectTarget::progressMeter)
        return;
    const Color tint = e.value >= 1 && e.value <= MAX_PIECES ? PIECE_TINT[e.value - 1] : Color{};
    game_.progressMeter->flashMeter(tint);
}

void GameScene::progressUpdate(double percent) {
    game_.progressMeter->update(percent);
}

void GameScene::showProgressMeter(bool show) {
    if (show) {
        game_.progressMeter->showMeter();
    } else {
        game_.progressMeter->hideMeter();
    }
}

void GameScene::showProgressSliderWhenReachedTarget(bool flag) {
    game_.progressMeter->showSliderWhenReachedTarget(flag);
}

// ---- clock ----

void GameScene::timerUpdate(int elapsed, int limit) {
    if (clock) clock->setTime(elapsed, limit);
}

void GameScene::freezeLevelTimer() {
    game_.swipeAudio->playMatch3FreezingSound();
    // The level manager freezes the timer after this call: a second freeze while frozen only
    // sounds.
    if (game_.session->timerManager.isFrozen) return;
    removeAndDrop(std::move(freezeEffect));
    freezeEffect = game_.datablock->createFreezeTimerAnim();
    if (!freezeEffect) return;
    freezeEffect->name = "freezeEffect";
    freezeEffect->setScale(1.8, 1.8);
    freezeEffect->x = clockCenter.x;
    freezeEffect->y = clockCenter.y;
    effectsGroup->insert(freezeEffect);
    // The ice is not removed when its animation ends: it stays over the clock until
    // unFreezeLevelTimer takes it away.
    freezeEffect->play();
}

void GameScene::unFreezeLevelTimer() {
    // The frozen flag must still be set when the report arrives, so the rules have to send it
    // before they clear the flag. A second report after the thaw then does nothing.
    if (!game_.session->timerManager.isFrozen) return;
    removeAndDrop(std::move(freezeEffect));
    game_.swipeAudio->playMatch3FreezingDestroySound();
    auto thaw = game_.datablock->createFreezeTimerEndAnim();
    if (!thaw) return;
    thaw->name = "unfreezeEffect";
    thaw->x = clockCenter.x;
    thaw->y = clockCenter.y;
    effectsGroup->insert(thaw);
    std::weak_ptr<SpriteObject> weak = thaw;
    // The sprite stores this function itself. A shared pointer in it would make the sprite hold
    // itself and never be freed.
    thaw->onEnded = [weak] {
        if (auto t = weak.lock()) t->removeSelf();
    };
    thaw->play();
}

// ---- announcements and effects ----

void GameScene::showAnnoucement(const std::string& text) {
    // Announcements take turns in the middle of the screen: two at once print over each other
    // ("N NO MOVES!S!"). One already on screen or waiting says it already, so it is not repeated.
    const bool showing = !currentAnnouncement_.expired();
    // The message is held weakly, so it no longer counts as showing once the display has let it
    // go.
    if (showing && currentAnnouncementText_ == text) return;
    if (std::find(pendingAnnouncements_.begin(), pendingAnnouncements_.end(), text) !=
        pendingAnnouncements_.end())
        return;
    if (showing) {
        pendingAnnouncements_.push_back(text);
        return;
    }
    // Nothing is on screen, so the text needs no turn in the queue.
    presentAnnouncement(text);
}

void GameScene::presentAnnouncement(const std::string& text) {
    auto message = game_.engine.newBitmapText(effectsGroup.get(), text, LARGE_MESSAGE_FONT,
                                              LARGE_MESSAGE_TEXT_FONT_SIZE, TextAlign::Center, 0);
    message->name = "announcement";
    message->tint = game_.colorManager->getGlobalText1BlendColor();
    outline(*message);
    currentAnnouncement_ = message;
    currentAnnouncementText_ = text;
    // The message stands for 3 seconds, then grows to four times its size while fading for 1 more.
    // A text waiting behind it therefore appears after about 4 seconds.
    TransitionParams p;
    p.xScale = p.yScale = 4;
    p.alpha = 0;
    p.delay = kAnnouncementHoldMs;
    p.time = kAnnouncementFadeMs;
    std::weak_ptr<BitmapTextObject> weak = message;
    p.onComplete = [this, weak] {
        auto m = weak.lock();
        if (!m) return;
        m->removeSelf();
        // Only the message whose turn it is may call the next one. destroy clears both the turn
        // and the queue, so a message that ends later starts nothing.
        if (currentAnnouncement_.lock() != m) return;
        currentAnnouncement_.reset();
        currentAnnouncementText_.clear();
        if (pendingAnnouncements_.empty()) return;
        // Moved out into a string of its own, because pop_front destroys the queue's entry before
        // the text is used.
        const std::string next = std::move(pendingAnnouncements_.front());
        pendingAnnouncements_.pop_front();
        presentAnnouncement(next);
    };
    game_.engine.transitions().to(message, p);
}

void GameScene::showGetReadyMessage() {
    showAnnoucement("GET READY!");
}

void GameScene::showLevelUpMessage() {
    showAnnoucement("LEVEL UP!");
}

void GameScene::showPerfectEffect() {}

void GameScene::showPointsAwarded(int points, Point at) {
    auto popup = game_.engine.newBitmapText(effectsGroup.get(), "+" + std::to_string(points),
                                            SCORE_FONT, kPointsPopupSize, TextAlign::Center, 0);
    popup->name = "points-popup";
    popup->tint = game_.colorManager->getGlobalText1BlendColor();
    outline(*popup);
    popup->x = at.x;
    popup->y = at.y;
    TransitionParams p;
    // y grows downwards, so subtracting moves the number up: from 200 it rises to 160 while
    // fading.
    p.y = at.y - kPointsPopupRise;
    p.alpha = 0;
    p.time = kPointsPopupMs;
    p.transition = Easing::outCubic;
    std::weak_ptr<BitmapTextObject> weak = popup;
    p.onComplete = [weak] {
        if (auto gone = weak.lock()) gone->removeSelf();
    };
    game_.engine.transitions().to(popup, p);
}

void GameScene::burstPumpkinFire() {
    for (const auto& fire : {leftFireEffect, rightFireEffect})
        if (fire)
            game_.effectGenerator->createPumpkinFireBurstEffect(fire->x, fire->y, effectsGroup);
}

Point GameScene::getClosestPumpkinPos(double x, double) {
    // The side is decided by x alone, and the middle counts as right. Without a fire the centre of
    // the layer is returned.
    const auto& fire = x < 0 ? leftFireEffect : rightFireEffect;
    return fire ? Point{fire->x, fire->y} : Point{0, 0};
}

void GameScene::shake() {
    // A bomb that goes off during a shake neither restarts nor lengthens it.
    if (isShaking) return;
    isShaking = true;
    shakeCounter_ = SHAKE_TICKS;
    shakeListener_ = game_.engine.addFrameListener([this] { shakeUpdate(); });
}

void GameScene::shakeUpdate() {
    Random& random = game_.random;
    // The reach shrinks as the counter runs down: with 10 frames left d is 1 to 10, in the last
    // frame it is 1 and the layers move by at most one unit. These draws come from the game's
    // generator, so changing their number changes the course of a seeded run.
    const int64_t d = random.uniform(1, shakeCounter_);
    size_t i = 0;
    for (const auto& layer : {boardGroup, gameGroup, effectsGroup}) {
        // Measured from the resting place, not from the present one, so the offsets do not add up
        // from frame to frame. Each layer draws its own, which moves the layers against each
        // other.
        layer->x = resting[i].originalX + static_cast<double>(random.uniform(-d, d));
        layer->y = resting[i].originalY + static_cast<double>(random.uniform(-d, d));
        ++i;
    }
    if (--shakeCounter_ > 0) return;
    game_.engine.removeFrameListener(shakeListener_);
    shakeListener_ = 0;
    isShaking = false;
    // Undoes the last frame's offset, which would otherwise remain.
    restLayers();
}

void GameScene::restLayers() {
    size_t i = 0;
    for (const auto& layer : {boardGroup, gameGroup, effectsGroup}) {
        layer->x = resting[i].originalX;
        layer->y = resting[i].originalY;
        ++i;
    }
}

// ---- pause ----

// The game's pause: every transition and every registered delayed call, together.
void GameScene::pauseGame() {
    if (session_) session_->pauseGame();
    // A second pause finds the blocker in place and does not add another, so one resume is enough
    // to clear it.
    if (!pauseBlocker_) {
        const ContentArea& area = game_.engine.content();
        // Three times the visible size around the centre, so that it reaches past the screen on
        // every side.
        auto blocker =
            game_.engine.newRect(&view(), game_.kiv->centerX, game_.kiv->centerY,
                                 area.viewableContentWidth() * 3, area.viewableContentHeight() * 3);
        blocker->name = "pause-blocker";
        // Fully transparent: it is there for its two listeners, which report each touch and tap as
        // handled.
        blocker->fill = {0, 0, 0, 0};
        blocker->touchListener = [](const TouchEvent&) { return true; };
        blocker->tapListener = [](const TapEvent&) { return true; };
        pauseBlocker_ = blocker;
    }
}

void GameScene::resumeGame() {
    if (session_) session_->resumeGame();
    // Removing the blocker also ends the paused state that isInPlay reads.
    if (pauseBlocker_) pauseBlocker_->removeSelf();
    pauseBlocker_.reset();
}

void GameScene::showPause() {
    if (game_.tutorial->isShowing || starting_) return;
    // The game is held before the dialog is asked for, so that no time runs while it zooms in.
    pauseGame();
    ModalRequest pause;
    pause.options.effect = SceneEffect::zoomOutInFade;
    pause.options.time = 300;
    pause.options.isModal = true;
    pause.options.params.dialog = DialogId::pause;
    // Closing the dialog resumes exactly what this pause paused; its Menu button clears this.
    pause.onSceneClose = [this] { resumeGame(); };
    // With no dialog there would be nothing to close and so nothing to resume the game; it is
    // resumed here at once.
    if (!showModal(game_, std::move(pause))) {
        game_.log.line("pause: no dialog host to show the pause dialog in; the game goes on");
        resumeGame();
    }
}

}  // namespace grimtrail
