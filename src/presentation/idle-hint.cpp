#include "presentation/idle-hint.h"

#include <cmath>
#include <numbers>

#include "platform/display.h"
#include "platform/engine.h"

namespace grimtrail {

namespace {

// A warm light laid over the pieces with additive blending: it brightens whatever colour the
// piece has instead of covering it, so the piece still reads through its glow.
constexpr Color kGlowColour{1.0, 0.92, 0.7, 1};
constexpr double kPeakAlpha = 0.32;
constexpr double kRestScale = 0.8;
constexpr double kSwell = 0.25;

// 0 at both ends of a pulse, 1 in its middle, without a corner at either end.
double bump(double t) {
    const double s = std::sin(std::numbers::pi * t);
    return s * s;
}

}  // namespace

IdleHint::IdleHint(Engine& engine, std::shared_ptr<GroupObject> layer, double radius, Hooks hooks)
    : engine_(engine),
      layer_(layer),
      radius_(radius),
      hooks_(std::move(hooks)),
      idleSince_(engine.nowMs()),
      frames_(engine.scopedFrameListener([this] { frame(); })) {}

IdleHint::~IdleHint() {
    frames_.reset();
    clear();
}

void IdleHint::touched() {
    clear();
    idleSince_ = engine_.nowMs();
}

bool IdleHint::isShowing() const {
    for (const auto& glow : glows_)
        if (glow->isVisible && glow->alpha > 0) return true;
    return false;
}

void IdleHint::clear() {
    for (const auto& glow : glows_) glow->removeSelf();
    glows_.clear();
}

void IdleHint::frame() {
    const double now = engine_.nowMs();
    if (!hooks_.inPlay || !hooks_.inPlay()) {
        clear();
        idleSince_ = now;
        return;
    }
    if (now - idleSince_ < IDLE_HINT_AFTER_MS) return;
    if (glows_.empty()) {
        const auto layer = layer_.lock();
        const std::vector<Point> path = hooks_.path ? hooks_.path() : std::vector<Point>{};
        if (!layer || path.empty()) {
            // Nothing to show now; look again when the next pulse would be due.
            idleSince_ = now - IDLE_HINT_AFTER_MS + IDLE_HINT_REPEAT_MS;
            return;
        }
        for (const Point& p : path) {
            auto glow = engine_.newCircle(layer.get(), p.x, p.y, radius_);
            glow->name = GLOW_NAME;
            glow->fill = kGlowColour;
            glow->additive = true;
            glow->isVisible = false;
            glows_.push_back(std::move(glow));
        }
        shownSince_ = now;
    }
    const double t = std::fmod(now - shownSince_, IDLE_HINT_REPEAT_MS);
    for (size_t i = 0; i < glows_.size(); ++i) {
        const double local =
            (t - static_cast<double>(i) * IDLE_HINT_STAGGER_MS) / IDLE_HINT_PULSE_MS;
        CircleObject& glow = *glows_[i];
        glow.isVisible = local > 0 && local < 1;
        const double b = glow.isVisible ? bump(local) : 0;
        glow.alpha = kPeakAlpha * b;
        glow.setScale(kRestScale + kSwell * b, kRestScale + kSwell * b);
    }
}

}  // namespace grimtrail
