/*
 * Checks how an EventDispatcher passes events to its registered listeners: the order of delivery,
 * changes to the list made from inside a callback, and a registration that outlives its
 * dispatcher. The recorders of a test append to one shared log, so comparing that log shows both
 * who was called and in what order.
 */
#include "kiv/event-dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace grimtrail {
namespace {

struct Ping {
    int n = 0;
};
struct Pong {};

struct Listener {
    virtual ~Listener() = default;
    // The empty bodies let a listener override just the events it wants.
    virtual void on(const Ping&) {}
    virtual void on(const Pong&) {}
};

struct Recorder : Listener {
    Recorder(std::string who, std::vector<std::string>& into) : name(std::move(who)), log(into) {}
    void on(const Ping& p) override {
        log.push_back(name + ":ping" + std::to_string(p.n));
        if (onPing) onPing();
    }
    void on(const Pong&) override { log.push_back(name + ":pong"); }
    std::string name;
    // Held by reference so that several recorders write into one vector, which must outlive them.
    std::vector<std::string>& log;
    // Runs after the line is logged, while the dispatcher is still inside send.
    std::function<void()> onPing;
};

TEST(EventDispatcher, DeliversEachEventToItsOverloadInTheOrderListenersCame) {
    EventDispatcher<Listener> events;
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log);
    Registration ra = events.listen(a);
    Registration rb = events.listen(b);
    events.send(Ping{1});
    events.send(Pong{});
    EXPECT_EQ(log, (std::vector<std::string>{"a:ping1", "b:ping1", "a:pong", "b:pong"}));

    log.clear();
    ra.reset();
    events.send(Ping{2});
    EXPECT_EQ(log, (std::vector<std::string>{"b:ping2"}));
    EXPECT_EQ(events.listenerCount(), 1u);
}

// A listener that goes while an event is on its way (a scene destroyed by what it hears) is
// not called afterwards, and one that comes meanwhile hears the next event only.
TEST(EventDispatcher, ListenersThatLeaveOrComeDuringASendAreSafe) {
    EventDispatcher<Listener> events;
    std::vector<std::string> log;
    Recorder a("a", log), c("c", log);
    auto b = std::make_unique<Recorder>("b", log);
    Registration ra = events.listen(a);
    Registration rb = events.listen(*b);
    Registration rc;
    // Runs in a's turn, before b's: b's registration ends before b is destroyed, and c joins. On
    // the second ping both resets find nothing left and rc is active, so the list stays a, c.
    a.onPing = [&] {
        rb.reset();
        b.reset();
        if (!rc.active()) rc = events.listen(c);
    };
    events.send(Ping{1});
    EXPECT_EQ(log, (std::vector<std::string>{"a:ping1"}));
    log.clear();
    events.send(Ping{2});
    EXPECT_EQ(log, (std::vector<std::string>{"a:ping2", "c:ping2"}));
    EXPECT_EQ(events.listenerCount(), 2u);
}

TEST(EventDispatcher, AHandleThatOutlivesItsDispatcherEndsNothing) {
    std::vector<std::string> log;
    Recorder a("a", log);
    Registration ra;
    {
        EventDispatcher<Listener> events;
        ra = events.listen(a);
        EXPECT_TRUE(ra.active());
    }
    EXPECT_FALSE(ra.active());
    ra.reset();
}

}  // namespace
}  // namespace grimtrail
