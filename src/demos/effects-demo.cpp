/*
 * Builds a layered scene around the screen centre and plays a list of timed steps on it again and
 * again. create sets up the layers, fires and label, fills steps_ once from buildSteps, runs the
 * first pass and leaves a repeating timer to start the later ones. runPass runs the steps at time
 * 0 directly and gives the others a timer each. Steps use placePieces for the pieces to be
 * destroyed and fly for effects that travel. timers_ and running_ hold what destroy has to cancel
 * or stop.
 */
#include "demos/effects-demo.h"

#include <cmath>

#include "game/game.h"
#include "kiv/kiv-utils.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/sprite-sheet.h"
#include "presentation/backgrounds.h"
#include "presentation/datablock.h"
#include "presentation/effect-generator.h"
#include "presentation/swipe-audio.h"

namespace grimtrail {

namespace {
// Piece frames of the game sheet for the values 1 to 5.
const char* const kPieceFrames[] = {"purple", "blue", "green", "red", "yellow"};
// Measured from the screen centre, like all positions inside the root group: negative y is above
// the middle.
constexpr double kPieceRowY = -60;
constexpr double kPieceStepX = 56;
}  // namespace

void EffectsDemoScene::create(const SceneParams&) {
    Engine& e = game_.engine;
    const auto& content = e.content();
    const double w = content.viewableContentWidth(), h = content.viewableContentHeight();

    auto bg = e.newRect(&view(), content.contentWidth / 2.0, content.contentHeight / 2.0,
                        content.contentWidth, content.contentHeight);
    // Translucent, so the lightning band of the background layer beneath shows through.
    bg->fill = {0.12, 0.08, 0.2, 0.8};
    bg->gradientBottom = Color{0.02, 0.02, 0.05, 0.8};
    game_.backgroundManager->init();

    // With this group at the centre, the left edge is at -w / 2 and the bottom edge at h / 2. The
    // three layers are added in drawing order, so effects cover the pieces.
    auto root = e.newGroup(&view());
    game_.kiv->setPos(root.get(), 0, 0);
    backgroundGroup = e.newGroup(root.get());
    boardGroup = e.newGroup(root.get());
    effectsGroup = e.newGroup(root.get());

    // At start-up the generator is loaded a second after launch; the demo needs it at once.
    if (!game_.effectGenerator->params("rain")) game_.effectGenerator->init();
    game_.datablock->loadGameAssets();

    // Two pumpkins on the bottom edge with their fires beneath them, 2 units higher.
    const auto& info = game_.datablock->gameSheetInfo;
    // With h 480 the fires stand at y 240 - 21.5 - 2 = 216.5 and the pumpkins at 218.5, so a
    // pumpkin 43 units high ends exactly on the bottom edge at 240.
    const double pumpkinH = 43;
    leftFirePos = {-w / 2 + 60, h / 2 - pumpkinH / 2 - 2};
    rightFirePos = {w / 2 - 60, h / 2 - pumpkinH / 2 - 2};
    for (const Point& p : {leftFirePos, rightFirePos}) {
        auto fire = game_.effectGenerator->createPumpkinFireEffect();
        fire->x = p.x;
        fire->y = p.y;
        boardGroup->insert(fire);
        fire->start();
        // Kept so that destroy can stop the fire, which runs on through all passes.
        running_.push_back(fire);
        // Without sheet info or a frame of this name, the fire burns without a pumpkin.
        if (auto frame = info ? info->getFrameIndex("pumpkin") : std::nullopt) {
            auto pumpkin = e.newImage(boardGroup.get(), game_.datablock->gameSheet, *frame);
            pumpkin->x = p.x;
            pumpkin->y = p.y + 2;
        }
    }

    label_ = e.newText(root.get(), "", 0, -h / 2 + 30, "Ghostwriter", 18, 0, TextAlign::Center);
    label_->setFillColor(0.95, 0.9, 1.0);

    // Must come before the first pass, and the list must not change afterwards: pending timers
    // refer to its elements.
    steps_ = buildSteps();
    // The timer below first fires after a whole kPassMs, so the first pass is started by hand. It
    // alone gets true, which lets the once steps run.
    runPass(true);
    timers_.push_back(e.timers().performWithDelay(
        kPassMs, [this] { runPass(false); }, 0));
}

std::vector<EffectsDemoStep> EffectsDemoScene::buildSteps() {
    EffectGenerator& fx = *game_.effectGenerator;
    const double h = game_.engine.content().viewableContentHeight();
    std::vector<EffectsDemoStep> s;
    // Marked once because these emitters keep running: repeating the step would lay another rain
    // and more ghosts over the first ones in every pass.
    s.push_back({0, true, "rain, pumpkin fires, menu ghosts", [this, &fx, h] {
                     auto rain = fx.createRainEffect();
                     rain->y = -h / 2;
                     backgroundGroup->insert(rain);
                     rain->start();
                     auto ghosts = fx.createMenuGhostEffect();
                     ghosts->y = 150;
                     backgroundGroup->insert(ghosts);
                     ghosts->start();
                     running_.push_back(rain);
                     running_.push_back(ghosts);
                 }});
    // Runs at 0 in every pass, so the five pieces are back before the first of them is destroyed
    // at 900 ms.
    s.push_back({0, false, "", [this] { placePieces(); }});
    for (int v = 1; v <= 5; ++v) {
        // One piece every 100 ms: value 1 at 900, value 5 at 1300, just before the bomb at 1350.
        s.push_back({900.0 + 100 * (v - 1), false, "createPieceDestroyEffect", [this, &fx, v] {
                         auto& piece = pieces_.at(static_cast<size_t>(v - 1));
                         if (!piece) return;
                         fx.createPieceDestroyEffect(piece->x, piece->y, effectsGroup, v);
                         piece->removeSelf();
                         // The slot is emptied but not erased, so the later values still find
                         // their piece at v - 1.
                         piece.reset();
                     }});
    }
    s.push_back({1350, false, "createBombDestroyEffect",
                 [this, &fx] { fx.createBombDestroyEffect(0, 60, effectsGroup); }});
    s.push_back({1900, false, "createFrozenPieceDestroyEffect",
                 [this, &fx] { fx.createFrozenPieceDestroyEffect(-80, 60, effectsGroup); }});
    s.push_back({2400, false, "createProjectileEffect", [this, &fx] {
                     auto projectile = fx.createProjectileEffect();
                     fly(projectile, {-150, -150}, {100, -150}, 500,
                         [this, &fx] { fx.createProjectileBurstEffect(100, -150, effectsGroup); });
                 }});
    // Only changes the label. The burst itself is started by the projectile's arrival, at 2400 +
    // 500 = 2900 ms; change the flight time and this step must move with it.
    s.push_back({2900, false, "createProjectileBurstEffect", nullptr});
    s.push_back({3300, false, "createSpecialPieceAppearEffect", [this, &fx] {
                     for (int i = -1; i <= 1; ++i)
                         fx.createSpecialPieceAppearEffect(i * 60.0, 0, effectsGroup);
                 }});
    s.push_back({3700, false, "createFireballEffect", [this, &fx] {
                     auto fireball = fx.createFireballEffect();
                     const Point target{60, -40};
                     // The target is captured by value, because the impact comes 600 ms after this
                     // step has returned and its local variables are gone.
                     fly(fireball, leftFirePos, target, 600, [this, &fx, target] {
                         fx.createFireballImpactEffect(target.x, target.y, effectsGroup);
                     });
                 }});
    // A label only, as for the projectile: the fireball lands at 3700 + 600 = 4300 ms.
    s.push_back({4300, false, "createFireballImpactEffect", nullptr});
    s.push_back({4800, false, "createPumpkinFireBurstEffect", [this, &fx] {
                     fx.createPumpkinFireBurstEffect(leftFirePos.x, leftFirePos.y, effectsGroup);
                     fx.createPumpkinFireBurstEffect(rightFirePos.x, rightFirePos.y, effectsGroup);
                 }});

    // Sounds: each effect above with its own, then the rest one by one; the next game track on
    // every pass (the music starts once the sound is up, a second after launch).
    SwipeAudio& audio = *game_.swipeAudio;
    // The times repeat those of the effects above by hand, so an effect that is moved needs its
    // sound moved here too. The piece sound plays once for the whole row of five.
    const std::pair<double, void (SwipeAudio::*)()> withEffects[] = {
        {900, &SwipeAudio::playPieceDestroySound},
        {1350, &SwipeAudio::playMatch3BombExplodeSound},
        {1900, &SwipeAudio::playMatch3FreezingDestroySound},
        {2400, &SwipeAudio::playMatch3MultiDestroySound},
        {3300, &SwipeAudio::playMatch3FreezingSound},
        {3700, &SwipeAudio::playFireBlastSound},
        {4300, &SwipeAudio::playMatch3CrossDestroySound},
        {4800, &SwipeAudio::playFireBlastSound},
    };
    // The empty label leaves the effect's name on the screen. The method pointer is copied into
    // the step, since this table ends with the function.
    for (const auto& [at, play] : withEffects)
        s.push_back({at, false, "", [&audio, play = play] { (audio.*play)(); }});
    s.push_back({1200, false, "", [this] { game_.musicManager->start("game"); }});
    const std::pair<const char*, void (SwipeAudio::*)()> sounds[] = {
        {"playButtonSound", &SwipeAudio::playButtonSound},
        {"playSelectPieceSound", &SwipeAudio::playSelectPieceSound},
        {"playPieceDropSound", &SwipeAudio::playPieceDropSound},
        {"playIceBrokenSound", &SwipeAudio::playIceBrokenSound},
        {"playPieceUnlockSound", &SwipeAudio::playPieceUnlockSound},
        {"playCollectDoneSound", &SwipeAudio::playCollectDoneSound},
        {"playLevelStartSound", &SwipeAudio::playLevelStartSound},
        {"playCountdownSound", &SwipeAudio::playCountdownSound},
        {"playLevelClearSound", &SwipeAudio::playLevelClearSound},
        {"playTimeUpSound", &SwipeAudio::playTimeUpSound},
        {"playGameOverSound", &SwipeAudio::playGameOverSound},
    };
    // Eleven sounds 450 ms apart run from 5400 to 9900, which puts the thunder at 10350, 650 ms
    // before the next pass. Two more sounds would push it to 11250, into that pass, unless kPassMs
    // grows as well.
    double at = 5400;
    for (const auto& [label, play] : sounds) {
        s.push_back({at, false, label, [&audio, play = play] { (audio.*play)(); }});
        at += 450;
    }
    s.push_back({at, false, "thunder: lightning flash",
                 [this] { game_.backgroundManager->thunderStrike(); }});
    return s;
}

// The list need not be sorted by time, as later steps have their own timers. Steps at 0 run in
// list order.
void EffectsDemoScene::runPass(bool first) {
    Engine& e = game_.engine;
    for (const auto& step : steps_) {
        if (step.once && !first) continue;
        // Holds the step by reference, not by copy, so it relies on steps_ staying in place until
        // the timer has fired or been cancelled.
        auto fire = [this, &step] {
            if (!step.label.empty()) showLabel(step.label);
            if (step.run) step.run();
        };
        if (step.atMs <= 0) {
            fire();
        } else {
            // The handle is kept so that destroy can cancel a step that has not run yet.
            timers_.push_back(e.timers().performWithDelay(step.atMs, fire));
        }
    }
    // Keep only the handles still to come.
    std::erase_if(timers_, [](const TimerHandle& t) { return !t || t->isFinished(); });
}

void EffectsDemoScene::showLabel(const std::string& text) {
    if (label_) label_->setText(text);
}

void EffectsDemoScene::placePieces() {
    for (auto& p : pieces_) {
        // Slots are null where a piece was destroyed. Any piece still standing is removed here, so
        // that the new row does not lie on top of it.
        if (p) p->removeSelf();
    }
    pieces_.clear();
    const auto& info = game_.datablock->gameSheetInfo;
    for (int v = 1; v <= 5; ++v) {
        std::shared_ptr<DisplayObject> piece;
        if (auto frame = info ? info->getFrameIndex(kPieceFrames[v - 1]) : std::nullopt) {
            piece = game_.engine.newImage(boardGroup.get(), game_.datablock->gameSheet, *frame);
        } else {
            // Without a frame for the piece a plain circle takes its place, so the destroy steps
            // still have a position to work from.
            piece = game_.engine.newCircle(boardGroup.get(), 0, 0, 16);
        }
        // Centres the row on value 3: value 1 is at -112, value 3 at 0 and value 5 at 112.
        piece->x = (v - 3) * kPieceStepX;
        piece->y = kPieceRowY;
        pieces_.push_back(piece);
    }
}

void EffectsDemoScene::fly(const std::shared_ptr<ParticleEmitter>& emitter, Point from, Point to,
                           double ms, std::function<void()> onArrival) {
    emitter->x = from.x;
    emitter->y = from.y;
    // Turns the emitter along its flight, in degrees. The projectile flies level, from x -150 to
    // 100, and gets 0. A fireball from (-100, 216.5) to (60, -40) gets about -58, up to the right,
    // because y grows downwards.
    emitter->rotation = std::atan2(to.y - from.y, to.x - from.x) * 180 / M_PI;
    effectsGroup->insert(emitter);
    emitter->start();
    // The callback holds the emitter weakly, so it does not keep it alive. If the emitter is gone
    // by the end of the flight, the callback returns early and no arrival effect is shown.
    std::weak_ptr<ParticleEmitter> weak = emitter;
    EffectGenerator& fx = *game_.effectGenerator;
    TransitionParams p;
    p.x = to.x;
    p.y = to.y;
    p.time = ms;
    p.onComplete = [weak, &fx, onArrival = std::move(onArrival)] {
        auto e = weak.lock();
        if (!e) return;
        e->stop();
        fx.removeParticleEmitter(e, 2000);  // its particles fade out first
        if (onArrival) onArrival();
    };
    game_.engine.transitions().to(emitter, p);
}

void EffectsDemoScene::destroy() {
    // Includes the repeating timer, so no new pass begins. The callbacks use this scene and its
    // steps, so they must not fire once it is gone.
    for (auto& t : timers_) game_.engine.timers().cancel(t);
    timers_.clear();
    for (auto& e : running_) e->stop();
    running_.clear();
    pieces_.clear();
}

}  // namespace grimtrail
