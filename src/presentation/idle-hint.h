// The idle hint: after a while in play without a touch, the pieces of one path the board holds
// light up softly one after the other, again every few seconds, until the next touch. It keeps
// its own clock on the engine's frames and draws nothing from the game's random generator, so a
// seeded game plays the same with it or without it.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "platform/registration.h"

namespace grimtrail {

class Engine;
class GroupObject;
class CircleObject;

class IdleHint {
  public:
    // How long play must go untouched before the first pulse, and from one pulse's start to
    // the next.
    static constexpr double IDLE_HINT_AFTER_MS = 10000;
    static constexpr double IDLE_HINT_REPEAT_MS = 3000;
    // One piece's swell and fade, and how much later each next piece of the path begins.
    static constexpr double IDLE_HINT_PULSE_MS = 900;
    static constexpr double IDLE_HINT_STAGGER_MS = 150;
    // The name of each glow in the layer.
    static constexpr const char* GLOW_NAME = "idle-hint";

    struct Hooks {
        // Play is on and the board would take a path from the player: no tutorial, pause,
        // dialog, settling board or path being drawn.
        std::function<bool()> inPlay;
        // The centres of the pieces of one path, in the layer's coordinates; empty for none.
        std::function<std::vector<Point>()> path;
    };

    // The glows go into `layer`, each `radius` units across its middle.
    IdleHint(Engine& engine, std::shared_ptr<GroupObject> layer, double radius, Hooks hooks);
    ~IdleHint();
    IdleHint(const IdleHint&) = delete;
    IdleHint& operator=(const IdleHint&) = delete;

    // A touch of the player's: the hint goes at once and the wait starts again.
    void touched();
    // Some piece of a path is glowing now.
    bool isShowing() const;

  private:
    void frame();
    void clear();

    Engine& engine_;
    std::weak_ptr<GroupObject> layer_;
    double radius_;
    Hooks hooks_;
    double idleSince_;
    // The path's glows from its first pulse until the hint goes.
    std::vector<std::shared_ptr<CircleObject>> glows_;
    double shownSince_ = 0;
    Registration frames_;
};

}  // namespace grimtrail
