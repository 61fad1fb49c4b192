// The stage: a background layer that outlives scenes, the current scene and at most one overlay.
//
// Scenes are registered by name with a factory. gotoScene creates a scene the first time it is
// shown (create), then runs show(will), the effect, show(did); the scene it replaces gets
// hide(will) and hide(did) and stays in memory until removeScene. An overlay is made afresh by
// every showOverlay and destroyed by hideOverlay; a modal overlay blocks touches and taps to
// everything beneath it. The stage's own fades run on a transition manager of their own, so the
// game's pause and cancel, which act on the game's transitions, never reach them.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/registration.h"
#include "platform/scene-params.h"
#include "platform/transition.h"

namespace grimtrail {

enum class ScenePhase { will, did };

// Effects that the game uses: fade (old out, then new in), crossFade, and the overlay
// zoom-and-fade (zoomOutInFade when showing, zoomInOutFade when hiding).
enum class SceneEffect { none, fade, crossFade, zoomOutInFade, zoomInOutFade };

class Stage;

class Scene {
  public:
    virtual ~Scene() = default;
    virtual void create(const SceneParams& params) {}
    virtual void show(ScenePhase phase, const SceneParams& params) {}
    virtual void hide(ScenePhase phase) {}
    virtual void destroy() {}

    GroupObject& view() { return *view_; }
    const GroupPtr& viewPtr() const { return view_; }
    const std::string& sceneName() const { return name_; }

  private:
    friend class Stage;
    GroupPtr view_;
    std::string name_;
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

struct SceneOptions {
    SceneEffect effect = SceneEffect::none;
    double time = 500;     // ms
    bool isModal = false;  // overlays only
    SceneParams params;
};

class Stage {
  public:
    Stage(TransitionManager& transitions, double contentWidth, double contentHeight);
    ~Stage();

    // The whole tree in content coordinates: [background, scenes, overlay].
    const GroupPtr& root() const { return root_; }
    const GroupPtr& backgroundLayer() const { return background_; }

    void registerScene(const std::string& name, SceneFactory factory);
    // The same, for a factory that calls into an object that may go while the stage lives on:
    // the factory is forgotten when the returned handle goes, unless another has replaced it
    // since. Scenes it made stay until removed (a Game shuts the stage down first).
    Registration scopedScene(const std::string& name, SceneFactory factory);
    bool gotoScene(const std::string& name, const SceneOptions& options = {});
    void removeScene(const std::string& name);
    bool showOverlay(const std::string& name, const SceneOptions& options = {});
    void hideOverlay(SceneEffect effect = SceneEffect::none, double time = 500);

    Scene* getScene(const std::string& name) const;
    Scene* currentScene() const { return current_; }
    std::string currentSceneName() const { return current_ ? current_->name_ : std::string(); }
    Scene* overlay() const { return overlay_.get(); }
    bool overlayIsModal() const { return overlay_ && overlayModal_; }
    bool isChangingScene() const { return changing_ > 0; }

    // Hides the overlay and removes every scene, with their hide and destroy callbacks.
    void shutdown();

    // Scenes and overlays removed during a frame are freed here, after the frame's callbacks.
    void collectGarbage();

  private:
    void runEffect(Scene* in, Scene* out, SceneEffect effect, double time,
                   std::function<void()> done);
    void zoom(const GroupPtr& view, bool in, double time, std::function<void()> done);

    TransitionManager& transitions_;
    double cw_, ch_;
    GroupPtr root_, background_, scenes_, overlays_;
    std::map<std::string, SceneFactory> factories_;
    // Which registration each factory came from, so that an ending one leaves a later one be.
    std::map<std::string, uint64_t> factoryIds_;
    uint64_t nextFactoryId_ = 1;
    std::map<std::string, std::unique_ptr<Scene>> scenes_by_name_;
    Scene* current_ = nullptr;
    std::unique_ptr<Scene> overlay_;
    bool overlayModal_ = false;
    // True while the overlay's own appearing counts as a change; shared with its effect's end.
    std::shared_ptr<bool> overlayAppearing_;
    int changing_ = 0;
    std::vector<std::unique_ptr<Scene>> graveyard_;
    RegistrarLife life_ = makeRegistrarLife();
};

}  // namespace grimtrail
