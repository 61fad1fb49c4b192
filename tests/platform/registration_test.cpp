// What is registered on the engine through a handle lasts as long as the handle: a delayed call,
// a scene factory, a key listener and a frame listener each end when it goes, and a handle that
// outlives the engine ends nothing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/registration.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

using testing::TestEngine;

struct Plain : Scene {};

// One kind of registration: how to make it on an engine, and how to see whether it still works.
struct Kind {
    const char* name;
    std::function<Registration(Engine&, int& calls)> make;
    std::function<void(Engine&)> provoke;
};

const Kind kKinds[] = {
    {"delayed call",
     [](Engine& e, int& calls) {
         return e.timers().scopedDelay(
             50, [&calls] { ++calls; }, 0);
     },
     [](Engine& e) { e.advance(100); }},
    {"scene factory",
     [](Engine& e, int& calls) {
         return e.stage().scopedScene("plain", [&calls] {
             ++calls;
             return std::make_unique<Plain>();
         });
     },
     [](Engine& e) {
         e.stage().gotoScene("plain");
         e.stage().removeScene("plain");
     }},
    {"key listener",
     [](Engine& e, int& calls) {
         return e.input().scopedKeyListener([&calls](const KeyEvent&) { return ++calls > 0; });
     },
     [](Engine& e) {
         e.input().dispatchKey({"back", "up"});
     }},
    {"frame listener",
     [](Engine& e, int& calls) { return e.scopedFrameListener([&calls] { ++calls; }); },
     [](Engine& e) { e.advance(20); }},
};

TEST(Registration, EachKindLastsAsLongAsItsHandle) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        TestEngine t;
        int calls = 0;
        std::optional<Registration> handle = kind.make(*t.engine, calls);
        EXPECT_TRUE(handle->active());
        kind.provoke(*t.engine);
        const int whileHeld = calls;
        EXPECT_GT(whileHeld, 0);

        // Moved, it is still the one registration.
        Registration moved = std::move(*handle);
        handle.reset();
        kind.provoke(*t.engine);
        EXPECT_GT(calls, whileHeld);

        moved.reset();
        EXPECT_FALSE(moved.active());
        const int dropped = calls;
        kind.provoke(*t.engine);
        EXPECT_EQ(calls, dropped) << "it went on after its handle went";
    }
}

TEST(Registration, AHandleThatOutlivesTheEngineEndsNothing) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        int calls = 0;
        Registration handle;
        {
            TestEngine t;
            handle = kind.make(*t.engine, calls);
        }
        EXPECT_FALSE(handle.active());
        handle.reset();  // reaches nothing of the engine that went
    }
}

// A factory registered again under the same name is the one that counts: the handle of the
// earlier one ends only its own.
TEST(Registration, AnEndingSceneFactoryLeavesTheOneThatReplacedIt) {
    TestEngine t;
    Stage& stage = t.engine->stage();
    int first = 0, second = 0;
    Registration earlier = stage.scopedScene("plain", [&] {
        ++first;
        return std::make_unique<Plain>();
    });
    stage.registerScene("plain", [&] {
        ++second;
        return std::make_unique<Plain>();
    });
    earlier.reset();
    EXPECT_TRUE(stage.gotoScene("plain"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace grimtrail
