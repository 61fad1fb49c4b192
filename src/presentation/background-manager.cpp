#include "presentation/background-manager.h"

#include "platform/particles.h"

#include <algorithm>
#include <string>

#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "platform/engine.h"
#include "platform/later-assets.h"
#include "presentation/color-manager.h"
#include "presentation/effect-generator.h"
#include "presentation/swipe-audio.h"

namespace grimtrail {

namespace {

constexpr double COLOR_FADE_IN_MS = 5000;
constexpr double COLOR_FADE_OUT_MS = 4500;
constexpr double MENU_FADE_OUT_MS = 1000;
constexpr double GAMEPLAY_SLIDE_OUT_MS = 500;
constexpr double GAMEPLAY_SLIDE_IN_MS = 600;
constexpr double BOTTOM_FADE_IN_MS = 1000;
// The gradient lets the top of the screen show through a little, so that lightning behind it
// can be seen; it closes to an opaque dark grey at the bottom.
constexpr double GRADIENT_TOP_ALPHA = 0.35;
constexpr Color GRADIENT_BOTTOM{0.1, 0.1, 0.1, 1};

int nextNumber(int n, int count) {
    return n >= count ? 1 : n + 1;
}

}  // namespace

BackgroundManager::BackgroundManager(Game& game) : game_(game) {
    gameEvents_ = game_.gameEvents.listen(*this);
}

BackgroundManager::~BackgroundManager() {
    // The layer belongs to the engine's stage, which outlives the game: take it away, with
    // every timer and transition that would call back into this module.
    stopFlashBackground();
    if (group) {
        for (auto* list : {&departingColors_, &departingMenus_, &departingPictures_})
            removeNow(*list);
        for (const auto& child : group->children())
            game_.engine.transitions().cancelFor(child.get());
        group->removeSelf();
    }
}

double BackgroundManager::visibleWidth() const {
    return game_.engine.content().viewableContentWidth();
}

double BackgroundManager::visibleHeight() const {
    return game_.engine.content().viewableContentHeight();
}

bool BackgroundManager::isFlashRunning() const {
    return flashTimer && !flashTimer->isFinished();
}

void BackgroundManager::init() {
    if (group && !group->isRemoved()) return;
    bgNum = static_cast<int>(game_.random.uniform(1, MENU_BACKGROUND_COUNT));
    gameplayBgNum = static_cast<int>(game_.random.uniform(1, GAMEPLAY_BACKGROUND_COUNT));

    Engine& e = game_.engine;
    const GroupPtr& layer = e.stage().backgroundLayer();
    group = e.newGroup(layer.get());
    group->name = "backgroundManager";
    game_.kiv->setPos(group, 0, 0);
    layer->toBack(group);

    // The band spans the whole screen's width, margins beyond the content area included.
    const ContentArea& c = e.content();
    const double screenWidth = std::max<double>(c.contentWidth, c.screenWidth / c.scale());
    flashColor = e.newRect(group.get(), 0, -visibleHeight() / 2 + FLASH_BAND_HEIGHT / 2 - 50,
                           screenWidth, FLASH_BAND_HEIGHT);
    flashColor->name = "flashColor";
    flashColor->fill = {1, 1, 1, 1};
    flashColor->fullBrightness = true;
    flashColor->isVisible = false;
}

void BackgroundManager::sendOff(const std::shared_ptr<DisplayObject>& object,
                                TransitionParams params, std::vector<Departure>& list) {
    if (!object) return;
    TransitionManager& tm = game_.engine.transitions();
    tm.cancelFor(object.get());
    std::weak_ptr<DisplayObject> weak = object;
    params.onComplete = [weak, &list] {
        auto o = weak.lock();
        if (!o) return;
        o->removeSelf();
        std::erase_if(list, [&](const Departure& d) { return d.object == o; });
    };
    list.push_back({object, tm.to(object, std::move(params))});
}

void BackgroundManager::sweep(std::vector<Departure>& list) {
    std::erase_if(list, [](const Departure& d) {
        if (d.transition && !d.transition->isFinished()) return false;
        d.object->removeSelf();
        return true;
    });
}

void BackgroundManager::removeNow(std::vector<Departure>& list) {
    for (const auto& d : std::vector<Departure>(list)) {
        game_.engine.transitions().cancel(d.transition);
        d.object->removeSelf();
    }
    list.clear();
}

void BackgroundManager::loadColorBackground() {
    init();
    sweep(departingColors_);
    TransitionParams out;
    out.alpha = 0;
    out.time = COLOR_FADE_OUT_MS;
    if (backColor) sendOff(backColor, out, departingColors_);
    backColor = nullptr;
    // A gradient still fading in from the last call leaves with the one shown, instead of
    // arriving later on top of the new one and staying for good.
    if (arrivingColor_) sendOff(arrivingColor_, out, departingColors_);
    arrivingColor_ = nullptr;

    Engine& e = game_.engine;
    const ContentArea& c = e.content();
    const double w = std::max<double>(c.contentWidth, c.screenWidth / c.scale());
    const double h = std::max<double>(c.contentHeight, c.screenHeight / c.scale());
    auto gradient = e.newRect(group.get(), 0, 0, w, h);
    gradient->name = "backColor";
    const auto i = static_cast<size_t>(game_.random.uniform(1, COLOR_SET_COUNT) - 1);
    gradient->fill = DAY_BACKGROUND_COLORS[i];
    gradient->fill.a = GRADIENT_TOP_ALPHA;
    gradient->gradientBottom = GRADIENT_BOTTOM;
    gradient->alpha = 0;
    arrivingColor_ = gradient;

    TransitionParams in;
    in.alpha = 1;
    in.time = COLOR_FADE_IN_MS;
    std::weak_ptr<RectObject> weak = gradient;
    in.onComplete = [this, weak] {
        auto g = weak.lock();
        if (!g || g != arrivingColor_) return;
        backColor = g;
        arrivingColor_ = nullptr;
    };
    e.transitions().to(gradient, std::move(in));
}

void BackgroundManager::loadBackgroundForMenu() {
    init();
    sweep(departingMenus_);
    // A menu built again before any board was filled: the earlier picture would otherwise stay
    // under everything for the rest of the run.
    if (menuBackground) unloadMenuBackground();
    // The browser's first download holds one of the pictures, the others come last.
    if (laterAssets().morePending) bgNum = 1;
    const ContentArea& c = game_.engine.content();
    menuBackground = game_.engine.newImageRect(
        group.get(), "images/game/background-" + std::to_string(bgNum) + ".png", c.contentWidth,
        c.contentHeight);
    bgNum = nextNumber(bgNum, MENU_BACKGROUND_COUNT);
}

void BackgroundManager::unloadMenuBackground() {
    if (!menuBackground) return;
    TransitionParams out;
    out.alpha = 0;
    out.time = MENU_FADE_OUT_MS;
    sendOff(menuBackground, out, departingMenus_);
    menuBackground = nullptr;
}

std::shared_ptr<ImageObject> BackgroundManager::newGameplayPicture(int n, double px, double py) {
    // The browser's game download holds the first two pictures (a tall screen shows two at
    // once); the others come with its last part.
    if (laterAssets().morePending) n = (n - 1) % 2 + 1;
    auto picture = game_.engine.newImageRect(
        nullptr, "images/game/gameplay-background-" + std::to_string(n) + ".png",
        GAMEPLAY_BACKGROUND_WIDTH, GAMEPLAY_BACKGROUND_HEIGHT);
    picture->x = px;
    picture->y = py;
    picture->setScale(GAMEPLAY_BACKGROUND_SCALE, GAMEPLAY_BACKGROUND_SCALE);
    // The rain stays in front of every picture, also of those of later boards.
    const auto& children = group->children();
    auto rain = std::find(children.begin(), children.end(), rainEmitter);
    if (rainEmitter && rain != children.end())
        group->insert(static_cast<int>(rain - children.begin()) + 1, picture);
    else
        group->insert(picture);
    return picture;
}

void BackgroundManager::switchGameplayBackground() {
    init();
    sweep(departingPictures_);
    const double vw = visibleWidth(), vh = visibleHeight();

    TransitionParams out;
    out.x = -vw;
    out.time = GAMEPLAY_SLIDE_OUT_MS;
    if (gameplayBg1) sendOff(gameplayBg1, out, departingPictures_);
    gameplayBg1 = nullptr;
    // Boards filled in quick succession: the one still on its way in leaves as well.
    if (arrivingPicture_) sendOff(arrivingPicture_, out, departingPictures_);
    arrivingPicture_ = nullptr;

    auto picture = newGameplayPicture(gameplayBgNum, vw, -vh / 2 + FLASH_BAND_HEIGHT / 2 - 50);
    arrivingPicture_ = picture;
    TransitionParams in;
    in.x = 0;
    in.time = GAMEPLAY_SLIDE_IN_MS;
    std::weak_ptr<ImageObject> weak = picture;
    in.onComplete = [this, weak] {
        auto p = weak.lock();
        if (!p || p != arrivingPicture_) return;
        gameplayBg1 = p;
        arrivingPicture_ = nullptr;
    };
    game_.engine.transitions().to(picture, std::move(in));
    gameplayBgNum = nextNumber(gameplayBgNum, GAMEPLAY_BACKGROUND_COUNT);

    if (game_.deviceConfig.aspectRatio >= TALL_SCREEN_ASPECT_RATIO && !gameplayBg2) {
        gameplayBg2 = newGameplayPicture(gameplayBgNum, 0, vh / 2 - FLASH_BAND_HEIGHT / 2);
        gameplayBg2->alpha = 0;
        TransitionParams fade;
        fade.alpha = 1;
        fade.time = BOTTOM_FADE_IN_MS;
        game_.engine.transitions().to(gameplayBg2, std::move(fade));
        gameplayBgNum = nextNumber(gameplayBgNum, GAMEPLAY_BACKGROUND_COUNT);
    }

    if (!isFlashRunning()) startFlashBackground();
    if (menuBackground) unloadMenuBackground();
}

void BackgroundManager::unloadGameplayBackground() {
    stopFlashBackground();
    if (rainEmitter) {
        stopRain();
        rainEmitter->removeSelf();
        rainEmitter = nullptr;
    }
    isRaining = false;
    // Pictures still moving are taken too: their transitions may have been cancelled with the
    // game, and they would never arrive or leave.
    for (auto* picture : {&gameplayBg1, &arrivingPicture_, &gameplayBg2}) {
        if (!*picture) continue;
        game_.engine.transitions().cancelFor(picture->get());
        (*picture)->removeSelf();
        *picture = nullptr;
    }
    removeNow(departingPictures_);
}

void BackgroundManager::checkEnableRain() {
    if (game_.random.uniform(1, 100) <= RAIN_CHANCE) enableRain(true);
}

void BackgroundManager::enableRain(bool on) {
    if (rainEmitter) {
        isRaining = on;
        if (on)
            startRain();
        else
            stopRain();
    } else if (on) {
        createRain();
        isRaining = rainEmitter != nullptr;
    }
}

void BackgroundManager::createRain() {
    init();
    auto emitter = game_.effectGenerator->createRainEffect();
    if (!emitter) {
        game_.log.line("ERROR: no rain effect");
        return;
    }
    if (rainEmitter) rainEmitter->removeSelf();
    rainEmitter = emitter;
    group->insert(rainEmitter);
    rainEmitter->x = 0;
    rainEmitter->y = -visibleHeight() / 2;
    startRain();
}

// Stopping lets the drops already falling finish.
void BackgroundManager::startRain() {
    if (rainEmitter) rainEmitter->start();
}

void BackgroundManager::stopRain() {
    if (rainEmitter) rainEmitter->stop();
}

void BackgroundManager::startFlashBackground() {
    // One thunder check at a time: a second one would run on without a handle to stop it.
    if (flashTimer) game_.kivtimer->cancel(flashTimer);
    const auto period =
        static_cast<double>(game_.random.uniform(FLASH_PERIOD_MIN_MS, FLASH_PERIOD_MAX_MS));
    flashTimer = game_.kivtimer->performWithDelay(
        period, [this] { flashBackground(); }, 0);
}

void BackgroundManager::stopFlashBackground() {
    if (flashTimer) game_.kivtimer->cancel(flashTimer);
    flashTimer = nullptr;
    // A flash under way ends with the thunder check, and never leaves the band lit.
    cancelFlashSteps();
    if (flashColor) flashColor->isVisible = false;
}

void BackgroundManager::flashBackground() {
    const auto draw = game_.random.uniform(1, 100);
    if (draw >= (isRaining ? THUNDER_THRESHOLD_RAINING : THUNDER_THRESHOLD_DRY)) thunderStrike();
}

void BackgroundManager::cancelFlashSteps() {
    for (const auto& step : flashSteps_) game_.kivtimer->cancel(step);
    flashSteps_.clear();
}

void BackgroundManager::thunderStrike() {
    init();
    game_.swipeAudio->playThunderStrikeSound();
    cancelFlashSteps();
    flashColor->isVisible = true;
    // Each step is timed from the strike, so the pattern does not drift by the frame.
    for (int step = 1; step < FLASH_STEPS; ++step) {
        const bool lit = step % 2 == 0;
        flashSteps_.push_back(game_.kivtimer->performWithDelay(step * FLASH_STEP_MS, [this, lit] {
            if (flashColor) flashColor->isVisible = lit;
        }));
    }
}

}  // namespace grimtrail
