/*
 * Runs the background layer from timers alone, with no touch or key handling. create() brings up
 * the colour, background and music managers, shows the menu picture and books the first board and
 * the rain. Each nextBoard() then changes the picture, the track and the caption and books one
 * lightning strike. Every delayed call is kept in timers_, so that destroy() can cancel them
 * before it takes down the flashes, the rain and the board picture.
 */
#include "demos/backgrounds-demo.h"

#include "game/game.h"
#include "kiv/timer.h"
#include "platform/engine.h"
#include "presentation/backgrounds.h"

namespace grimtrail {

namespace {
// Gives the text between the last dash and the last dot: in "a-12.png" they stand at 1 and 4, so
// two characters from position 2 give "12". A name that lacks either mark comes back whole.
std::string numberOf(const std::string& path) {
    const auto dash = path.rfind('-'), dot = path.rfind('.');
    return dash == std::string::npos || dot == std::string::npos
               ? path
               : path.substr(dash + 1, dot - dash - 1);
}
}  // namespace

void BackgroundsDemoScene::create(const SceneParams&) {
    Engine& e = game_.engine;
    const auto& c = e.content();
    // What the menu does when it is built.
    game_.colorManager->init();
    auto& bm = *game_.backgroundManager;
    bm.init();
    bm.loadColorBackground();
    const int menuPicture = bm.bgNum;
    bm.loadBackgroundForMenu();
    game_.musicManager->init();
    if (musicOn()) game_.musicManager->start("menu");

    const double top = (c.contentHeight - c.viewableContentHeight()) / 2;
    const double cx = c.contentWidth / 2.0;
    auto backing = e.newRect(&view(), cx, top + 34, c.contentWidth, 52);
    backing->fill = {0, 0, 0, 0.55};
    label_ = e.newText(&view(), "", cx, top + 22, "Ghostwriter", 15, 0, TextAlign::Center);
    label_->setFillColor(0.95, 0.92, 1.0);
    music_ = e.newText(&view(), "", cx, top + 44, "Ghostwriter", 13, 0, TextAlign::Center);
    music_->setFillColor(0.8, 0.8, 0.9);

    // The colour set of the hour, as three swatches: background, text 1, text 2.
    const bool day = ColorManager::isDayHour(e.device().localTime().hour);
    const double sy = top + c.viewableContentHeight() - 30;
    const Color swatches[] = {game_.colorManager->globalColor, game_.colorManager->globalText1Color,
                              game_.colorManager->globalText2Color};
    for (int i = 0; i < 3; ++i) {
        auto s = e.newRect(&view(), cx + 70 + i * 30, sy, 24, 24);
        s->fill = swatches[i];
        s->strokeWidth = 1;
        s->stroke = {1, 1, 1, 0.8};
    }
    auto setText =
        e.newText(&view(), day ? "day set" : "night set", cx - 20, sy, "Ghostwriter", 13);
    setText->setFillColor(0.95, 0.92, 1.0);

    setCaption("menu picture " + std::to_string(menuPicture));
    music_->setText(musicOn() ? "music: menu" : "music: off");

    auto& timer = *game_.kivtimer;
    // Boards come at 2000, 5000, 8000 ms and so on, as the count of 0 sets no end. Each strike
    // follows its board by 1950 ms, at 3950, 6950 and so on, about a second before the next
    // picture change.
    timers_.push_back(timer.performWithDelay(kFirstBoardMs, [this] {
        nextBoard();
        timers_.push_back(game_.kivtimer->performWithDelay(
            kBoardPeriodMs, [this] { nextBoard(); }, 0));
    }));
    timers_.push_back(timer.performWithDelay(kRainMs, [this] {
        game_.backgroundManager->enableRain(true);
        setCaption(caption_);
    }));
}

void BackgroundsDemoScene::nextBoard() {
    auto& bm = *game_.backgroundManager;
    bm.switchGameplayBackground();
    ++boards_;
    // As at a level start: the next track, while music is switched on.
    if (musicOn()) game_.musicManager->start("game");
    std::string text =
        "board " + std::to_string(boards_) + ": picture " + numberOf(bm.arrivingGameplayBg()->name);
    if (bm.gameplayBg2 && boards_ == 1) text += ", bottom " + numberOf(bm.gameplayBg2->name);
    setCaption(text);
    music_->setText(musicOn() ? "music: track" + std::to_string(game_.musicManager->trackNumber)
                              : "music: off");
    // Each board adds a strike handle, so finished ones are dropped first; otherwise the list
    // would grow for as long as the scene runs.
    std::erase_if(timers_, [](const TimerHandle& h) { return h->isFinished(); });
    timers_.push_back(game_.kivtimer->performWithDelay(
        kStrikeAfterBoardMs, [this] { game_.backgroundManager->thunderStrike(); }));
}

bool BackgroundsDemoScene::musicOn() const {
    return game_.gameConfig.isMusicOn();
}

void BackgroundsDemoScene::setCaption(const std::string& text) {
    // Kept without the rain suffix, so the rain timer can pass caption_ back in to refresh the
    // label and the suffix never doubles.
    caption_ = text;
    label_->setText(game_.backgroundManager->isRaining ? text + " | rain" : text);
}

void BackgroundsDemoScene::destroy() {
    // The callbacks capture this scene, so none may run once it is gone.
    for (const auto& t : timers_) game_.kivtimer->cancel(t);
    timers_.clear();
    // What the game scene does when it goes.
    auto& bm = *game_.backgroundManager;
    bm.stopFlashBackground();
    bm.enableRain(false);
    bm.unloadGameplayBackground();
    if (musicOn()) game_.musicManager->stop();
}

}  // namespace grimtrail
