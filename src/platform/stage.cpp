/*
 * Moves named scenes and a single overlay on and off the screen by animating the group that holds
 * each one's objects. gotoScene and showOverlay get a scene from its factory, call create and
 * show(will), then give the view to runEffect, whose completion callback lowers changing_ and
 * sends the did phase. A scene or overlay taken down passes into graveyard_, so its object
 * outlives the callback that removed it, and collectGarbage or shutdown frees it later. Callbacks
 * can change the current scene or overlay while an effect runs, so each completion checks what is
 * still current before acting.
 */
#include "platform/stage.h"

#include "platform/events.h"

namespace grimtrail {

Stage::Stage(TransitionManager& transitions, double contentWidth, double contentHeight)
    : transitions_(transitions), cw_(contentWidth), ch_(contentHeight) {
    root_ = std::make_shared<GroupObject>();
    background_ = std::make_shared<GroupObject>();
    scenes_ = std::make_shared<GroupObject>();
    overlays_ = std::make_shared<GroupObject>();
    root_->name = "stage";
    background_->name = "background";
    scenes_->name = "scenes";
    overlays_->name = "overlay";
    // Insertion order is stacking order: the overlay lies above the scenes, and these above the
    // background.
    root_->insert(background_);
    root_->insert(scenes_);
    root_->insert(overlays_);
}

// No scene callbacks run from here: what the scenes refer to may be gone already. Whoever owns
// the scenes' world calls shutdown() first.
Stage::~Stage() = default;

void Stage::shutdown() {
    hideOverlay();
    // The names are copied first because removeScene erases from the map, which would invalidate
    // the iterator of a loop over it.
    std::vector<std::string> names;
    for (auto& [name, scene] : scenes_by_name_) names.push_back(name);
    for (auto& n : names) removeScene(n);
    graveyard_.clear();
}

void Stage::registerScene(const std::string& name, SceneFactory factory) {
    factories_[name] = std::move(factory);
    // A fresh number for each registration, even under a name already in use, lets scopedScene
    // tell its own factory from a later one.
    factoryIds_[name] = nextFactoryId_++;
}

Registration Stage::scopedScene(const std::string& name, SceneFactory factory) {
    registerScene(name, std::move(factory));
    // The handle remembers the number its factory got. If that was 1 and the name has since been
    // registered again as 2, ending the handle finds 2 and leaves the newer factory alone.
    return Registration(life_, [this, name, id = factoryIds_[name]] {
        auto it = factoryIds_.find(name);
        if (it == factoryIds_.end() || it->second != id) return;
        factoryIds_.erase(it);
        factories_.erase(name);
    });
}

Scene* Stage::getScene(const std::string& name) const {
    auto it = scenes_by_name_.find(name);
    return it == scenes_by_name_.end() ? nullptr : it->second.get();
}

void Stage::zoom(const GroupPtr& view, bool in, double time, std::function<void()> done) {
    // Scale about the content centre.
    const double s0 = in ? 0.0 : 1.0, s1 = in ? 1.0 : 0.0;
    view->xScale = view->yScale = s0;
    // Scaling pulls the view towards its origin, so it is shifted to hold the centre still. With a
    // content width of 320, scale 0 needs x = 160 and scale 0.5 needs 80, where the middle lands
    // at 80 + 160 * 0.5 = 160 again.
    view->x = cw_ / 2 * (1 - s0);
    view->y = ch_ / 2 * (1 - s0);
    view->alpha = in ? 0 : 1;
    TransitionParams p;
    p.xScale = p.yScale = s1;
    p.x = cw_ / 2 * (1 - s1);
    p.y = ch_ / 2 * (1 - s1);
    p.alpha = in ? 1.0 : 0.0;
    p.time = time;
    p.onComplete = std::move(done);
    transitions_.to(view, p);
}

// Either scene may be null, but callers pass at least one. done is attached to a single
// transition, the incoming one where there is one, so it does not run once per view.
void Stage::runEffect(Scene* in, Scene* out, SceneEffect effect, double time,
                      std::function<void()> done) {
    auto fade = [this](const GroupPtr& v, double to, double t, double delay,
                       std::function<void()> cb) {
        TransitionParams p;
        p.alpha = to;
        p.time = t;
        p.delay = delay;
        p.onComplete = std::move(cb);
        transitions_.to(v, p);
    };
    switch (effect) {
        case SceneEffect::fade:
            if (in) in->view_->alpha = 0;
            if (out) fade(out->view_, 0, time / 2, 0, nullptr);
            if (in) {
                // With a time of 500 the old scene fades during the first 250 ms and the new one
                // during the rest. With no old scene the new one starts at once and takes 250.
                fade(in->view_, 1, time / 2, out ? time / 2 : 0, done);
            } else {
                // Fading the root to the alpha it already has changes nothing on screen and serves
                // as a timer for done.
                fade(root_, root_->alpha, time, 0, done);  // just wait
            }
            return;
        case SceneEffect::crossFade:
            if (in) in->view_->alpha = 0;
            if (out) fade(out->view_, 0, time, 0, nullptr);
            if (in) {
                fade(in->view_, 1, time, 0, done);
            } else {
                fade(root_, root_->alpha, time, 0, done);
            }
            return;
        case SceneEffect::zoomOutInFade:
        // Both names run the same code; which way a view zooms depends on whether it was passed as
        // in or out.
        case SceneEffect::zoomInOutFade:
            if (in) {
                zoom(in->view_, true, time, done);
                if (out) zoom(out->view_, false, time, nullptr);
            } else if (out) {
                zoom(out->view_, false, time, done);
            }
            return;
        case SceneEffect::none:
            break;
    }
    // Without an effect done runs before this call returns, so callers must raise changing_ and
    // set up their state beforehand.
    if (done) done();
}

// Returns false, with the current scene untouched, when the name is already current, has no
// factory, or its factory makes nothing.
bool Stage::gotoScene(const std::string& name, const SceneOptions& options) {
    if (current_ && current_->name_ == name) return false;
    Scene* scene = getScene(name);
    if (!scene) {
        auto it = factories_.find(name);
        if (it == factories_.end()) return false;
        auto made = it->second();
        if (!made) return false;
        made->name_ = name;
        made->view_ = std::make_shared<GroupObject>();
        made->view_->name = name;
        scene = made.get();
        scenes_by_name_[name] = std::move(made);
        scenes_->insert(scene->view_);
        // The scene is already in the map and its view in the tree, but current_ still names the
        // old scene while create runs.
        scene->create(options.params);
    } else {
        scenes_->insert(scene->view_);  // bring to the top of the scene layer
    }
    Scene* old = current_;
    // Set before the callbacks, so that show and hide already see the new scene as current.
    current_ = scene;
    scene->view_->isVisible = true;
    scene->view_->alpha = 1;
    scene->show(ScenePhase::will, options.params);
    if (old) old->hide(ScenePhase::will);
    ++changing_;
    // The completion captures names, not pointers, since either scene may be removed before the
    // effect ends; getScene then finds nothing to call.
    const std::string oldName = old ? old->name_ : std::string();
    auto params = options.params;
    runEffect(scene, old, options.effect, options.time, [this, name, oldName, params] {
        --changing_;
        if (Scene* o = getScene(oldName)) {
            // If the game went from A to B and back to A before the first effect ended, A is
            // current again and must not be hidden, and B gets no show(did) from that effect.
            if (o != current_) {
                o->view_->isVisible = false;
                o->view_->alpha = 1;
                o->hide(ScenePhase::did);
            }
        }
        if (Scene* n = getScene(name)) {
            if (n == current_) n->show(ScenePhase::did, params);
        }
    });
    return true;
}

void Stage::removeScene(const std::string& name) {
    auto it = scenes_by_name_.find(name);
    if (it == scenes_by_name_.end()) return;
    auto scene = std::move(it->second);
    // Taken out of the map and out of current_ before destroy runs, so the callback can no longer
    // reach the scene by name. Its view is still in the tree at that point.
    scenes_by_name_.erase(it);
    if (current_ == scene.get()) current_ = nullptr;
    scene->destroy();
    scene->view_->removeSelf();
    graveyard_.push_back(std::move(scene));
}

bool Stage::showOverlay(const std::string& name, const SceneOptions& options) {
    auto it = factories_.find(name);
    if (it == factories_.end()) return false;
    // An unknown name has already returned and left the present overlay up. From here the old one
    // is gone, even if the factory then makes nothing.
    if (overlay_) hideOverlay();
    auto made = it->second();
    if (!made) return false;
    made->name_ = name;
    made->view_ = std::make_shared<GroupObject>();
    made->view_->name = name;
    overlayModal_ = options.isModal;
    if (options.isModal) {
        // Swallows every touch and tap that the overlay's own objects leave.
        auto blocker = std::make_shared<RectObject>(cw_ * 3, ch_ * 3);
        // Three screens wide and high, starting one screen up and left: for a width of 320 it
        // spans -320 to 640, so the margins around the content are blocked too.
        blocker->name = "modal-blocker";
        blocker->anchorX = blocker->anchorY = 0;
        blocker->x = -cw_;
        blocker->y = -ch_;
        blocker->fill = {0, 0, 0, 0};
        blocker->touchListener = [](const TouchEvent&) { return true; };
        blocker->tapListener = [](const TapEvent&) { return true; };
        // Inserted before create adds anything, so the blocker lies beneath the overlay's own
        // objects.
        made->view_->insert(blocker);
    }
    overlay_ = std::move(made);
    overlays_->insert(overlay_->view_);
    Scene* s = overlay_.get();
    s->create(options.params);
    s->show(ScenePhase::will, options.params);
    ++changing_;
    auto params = options.params;
    // Either the effect's end or an early hideOverlay clears this flag, and whoever does so lowers
    // changing_, so the change is counted down once.
    auto appearing = std::make_shared<bool>(true);
    overlayAppearing_ = appearing;
    runEffect(s, nullptr, options.effect, options.time, [this, s, params, appearing] {
        if (!*appearing) return;
        *appearing = false;
        --changing_;
        // s is only compared until it proves to be the present overlay; by then it may have been
        // hidden.
        if (overlay_.get() == s) s->show(ScenePhase::did, params);
    });
    return true;
}

void Stage::hideOverlay(SceneEffect effect, double time) {
    if (!overlay_) return;
    // Hidden before it had appeared: its zoom would end silently on the removed view and leave
    // the change, and with it every touch, held for good.
    if (overlayAppearing_ && *overlayAppearing_) {
        *overlayAppearing_ = false;
        --changing_;
        transitions_.cancelFor(overlay_->view_.get());
    }
    overlayAppearing_.reset();
    // overlay_ is emptied before the hide callbacks, so overlay() returns null in them.
    std::unique_ptr<Scene> s = std::move(overlay_);
    overlayModal_ = false;
    s->hide(ScenePhase::will);
    Scene* raw = s.get();
    graveyard_.push_back(std::move(s));  // kept alive until the effect ends and the frame is over
    // The raw pointer stays good because collectGarbage keeps the scene until its view is removed,
    // which is the last step here.
    auto finish = [raw] {
        raw->hide(ScenePhase::did);
        raw->destroy();
        raw->view_->removeSelf();
    };
    if (effect == SceneEffect::none) {
        finish();
    } else {
        // The hidden overlay no longer takes touches while it fades.
        for (auto& c : raw->view_->children()) {
            if (c->name == "modal-blocker") c->isVisible = false;
        }
        // Fading out counts as a scene change until the effect ends.
        ++changing_;
        runEffect(nullptr, raw, effect, time, [this, finish] {
            --changing_;
            finish();
        });
    }
}

// Destroys scene objects, so it must not be called from within one of their callbacks.
void Stage::collectGarbage() {
    // Overlays still fading out stay until their view is gone.
    std::vector<std::unique_ptr<Scene>> keep;
    for (auto& s : graveyard_) {
        if (!s->view_->isRemoved()) keep.push_back(std::move(s));
    }
    graveyard_ = std::move(keep);
}

}  // namespace grimtrail
