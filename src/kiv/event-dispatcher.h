// Hands typed events to the listeners that asked for them, in the order they asked, at the
// moment the event is sent: whoever reports something keeps its place in the frame, and the
// listeners' effects come exactly where the reporter used to make them itself. A listener is
// one interface with an `on` overload per event it may hear; no event travels as a string or
// an erased type.
#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/registration.h"

namespace grimtrail {

template <class Listener>
class EventDispatcher {
  public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener hears every event sent from now until the handle goes.
    Registration listen(Listener& listener) {
        listeners_.push_back(&listener);
        Listener* added = &listener;
        return Registration(life_, [this, added] { remove(added); });
    }

    template <class Event>
    void send(const Event& event) {
        // A listener may stop listening (or another start) while it hears an event: the slots
        // of those gone stay empty until the outermost send is over, and those added hear the
        // next event.
        ++sending_;
        const std::size_t n = listeners_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (Listener* l = listeners_[i]) l->on(event);
        if (--sending_ == 0)
            listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr),
                             listeners_.end());
    }

    std::size_t listenerCount() const {
        return static_cast<std::size_t>(
            std::count_if(listeners_.begin(), listeners_.end(), [](auto* l) { return l; }));
    }

  private:
    void remove(Listener* listener) {
        auto it = std::find(listeners_.begin(), listeners_.end(), listener);
        if (it == listeners_.end()) return;
        if (sending_ > 0)
            *it = nullptr;
        else
            listeners_.erase(it);
    }

    std::vector<Listener*> listeners_;
    int sending_ = 0;
    // Declared last: handles that outlive the dispatcher end nothing.
    RegistrarLife life_ = makeRegistrarLife();
};

}  // namespace grimtrail
