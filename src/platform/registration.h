// A handle on something registered with the engine (a timer, a scene factory, a key or a frame
// listener). The registration ends when the handle goes, so whoever keeps it decides how long
// what it registered may call back into them: a Game that goes takes its timers and factories
// along, and the engine running on calls nothing of it. Ending a registration whose registrar
// has begun to go does nothing.
#pragma once
#include <functional>
#include <memory>
#include <utility>

namespace grimtrail {

// What a registrar hands to its registrations: they end through it only while it lives. It
// goes first in the registrar's teardown (declared last), so that nothing ended during that
// teardown reaches a member already gone.
using RegistrarLife = std::shared_ptr<const int>;
inline RegistrarLife makeRegistrarLife() {
    return std::make_shared<const int>(0);
}

class [[nodiscard]] Registration {
  public:
    Registration() = default;
    Registration(const RegistrarLife& registrar, std::function<void()> end)
        : registrar_(registrar), end_(std::move(end)) {}
    Registration(Registration&& other) noexcept
        : registrar_(std::move(other.registrar_)), end_(std::exchange(other.end_, nullptr)) {}
    Registration& operator=(Registration&& other) noexcept {
        if (this != &other) {
            reset();
            registrar_ = std::move(other.registrar_);
            end_ = std::exchange(other.end_, nullptr);
        }
        return *this;
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { reset(); }

    // Ends the registration now; the handle is empty afterwards.
    void reset() {
        auto end = std::exchange(end_, nullptr);
        if (end && !registrar_.expired()) end();
        registrar_.reset();
    }
    bool active() const { return end_ && !registrar_.expired(); }

  private:
    std::weak_ptr<const int> registrar_;
    std::function<void()> end_;
};

}  // namespace grimtrail
