// A scene for looking at and listening to the game's effects one after the other
// (`--scene effects`): rain, the two pumpkin fires and the menu ghosts run all the time, and a
// timeline of steps fires every other effect in turn with its sound, then plays the remaining
// sounds and a thunder strike with its lightning flash, over and over; each pass moves the music
// on to the next track. To show something new, add a step to the list in
// EffectsDemoScene::buildSteps.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/stage.h"
#include "platform/timer.h"

namespace grimtrail {

class Game;
class ParticleEmitter;

struct EffectsDemoStep {
    double atMs = 0;    // within a pass of the timeline
    bool once = false;  // only in the first pass (things that keep running)
    std::string label;  // shown at the top while the step is the latest
    std::function<void()> run;
};

class EffectsDemoScene : public Scene {
  public:
    static constexpr const char* kName = "effects";
    // One pass of the timeline.
    static constexpr double kPassMs = 11000;

    explicit EffectsDemoScene(Game& game) : game_(game) {}

    void create(const SceneParams& params) override;
    void destroy() override;

    // Layers, bottom up, in a group at the screen centre.
    GroupPtr backgroundGroup, boardGroup, effectsGroup;
    // The positions of the two pumpkin fires.
    Point leftFirePos, rightFirePos;
    const std::vector<EffectsDemoStep>& steps() const { return steps_; }

  private:
    std::vector<EffectsDemoStep> buildSteps();
    void runPass(bool first);
    void showLabel(const std::string& text);
    void placePieces();
    void fly(const std::shared_ptr<ParticleEmitter>& emitter, Point from, Point to, double ms,
             std::function<void()> onArrival);

    Game& game_;
    std::vector<EffectsDemoStep> steps_;
    std::vector<TimerHandle> timers_;
    std::vector<std::shared_ptr<ParticleEmitter>> running_;
    std::vector<std::shared_ptr<DisplayObject>> pieces_;
    std::shared_ptr<TextObject> label_;
};

}  // namespace grimtrail
