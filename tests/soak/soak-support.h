// What the long runs read off a running game: what the engine holds alive (display objects,
// transitions, timers), the game's counters that may never go below zero, and the process's
// memory, both as the system sees it and as the heap holds it.
#pragma once
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "kiv/timer.h"
#include "platform/engine.h"
#include "rules/collectible-item-manager.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/points-manager.h"
#include "rules/score-manager.h"
#include "rules/score-panic-manager.h"
#include "support/flow-game.h"
#include "support/tables-json.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRIMTRAIL_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GRIMTRAIL_SOAK_ASAN 1
#endif
#ifdef GRIMTRAIL_SOAK_ASAN
// The sanitizer runtime's count of live heap bytes (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace grimtrail::testing {

// What the engine keeps alive between frames. A scene that has gone must have taken all of it
// with it: anything left over is a leak that a long session piles up.
struct Census {
    int64_t displayObjects = 0;
    size_t transitions = 0;
    size_t timers = 0;
    int registeredCalls = 0;  // the game's pausable delayed calls (kivtimer)
    size_t tickers = 0;

    static Census of(Game& game) {
        Engine& e = game.engine;
        return {e.liveDisplayObjects(), e.transitions().liveCount(), e.timers().liveCount(),
                game.kivtimer->registrySize(), e.tickerCount()};
    }
    bool operator==(const Census&) const = default;
    std::string str() const {
        return std::to_string(displayObjects) + " display objects, " + std::to_string(transitions) +
               " transitions, " + std::to_string(timers) + " timers, " +
               std::to_string(registeredCalls) + " registered calls, " + std::to_string(tickers) +
               " tickers";
    }
};

// Every count the game keeps that has no meaning below zero, named, for the ones that are.
inline std::vector<std::string> negativeCounters(Game& game) {
    std::vector<std::string> bad;
    const auto need = [&bad](const std::string& name, long long v) {
        if (v < 0) bad.push_back(name + " = " + std::to_string(v));
    };
    // The game's own counters, while a game is played.
    if (const GameSession* current = game.session.get()) {
        const GameSession& session = *current;
        need("score", session.scoreManager.score);
        need("level points", session.pointsManager.levelPoints);
        need("required points", session.pointsManager.requiredPoints);
        need("points level", session.pointsManager.level);
        need("panic score", session.scorePanicManager.score);
        need("panic attack score", session.scorePanicManager.attackScore);
        need("level", session.levelNo);
        need("level time", session.timerManager.time);
        need("remaining time", session.timerManager.remainingTime);
        need("remaining time %", session.timerManager.remainingTimePercentage);
        need("freeze time", session.timerManager.freezeTime);
        need("collector steps", session.collectibleItemManager.steps);
        for (int value = 1; value <= 5; ++value) {
            need("bones collected " + std::to_string(value),
                 session.collectibleItemManager.getItemQty(value));
            need("bones required " + std::to_string(value),
                 session.collectibleItemManager.getRequiredItemQty(value));
        }
    }
    // The player's tables count things (levels completed, games played, achievement progress).
    const std::function<void(const std::string&, const nlohmann::json&)> walk =
        [&](const std::string& path, const nlohmann::json& j) {
            if (j.is_number_integer()) {
                need(path, j.get<long long>());
            } else if (j.is_number_float() && j.get<double>() < 0) {
                bad.push_back(path + " = " + j.dump());
            } else if (j.is_structured()) {
                for (auto it = j.begin(); it != j.end(); ++it)
                    walk(path + "." + (j.is_object() ? it.key() : std::string("[]")), *it);
            }
        };
    walk("state", asJson(game.state));
    walk("audit", asJson(game.audit));
    return bad;
}

// Resident size of this process in bytes, as the system counts it.
inline int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

// Bytes the heap holds for the program now. Under AddressSanitizer the resident size also
// carries the quarantine of freed blocks, which grows for a long while whatever the program
// does; the allocator's own count of live blocks does not.
inline int64_t heapBytes() {
#ifdef GRIMTRAIL_SOAK_ASAN
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<int64_t>(mallinfo2().uordblks);
#endif
}

// A whole number from the environment, or `fallback`: the knobs for longer runs by hand.
inline long long envNumber(const char* name, long long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    return end && *end == '\0' ? n : fallback;
}

inline bool onMenu(FlowGame& g) {
    return g.engine->stage().currentSceneName() == "scripts.menu" && !g.overlay() &&
           !g.engine->stage().isChangingScene();
}
inline bool inGameScene(FlowGame& g) {
    return g.scene() != nullptr && g.engine->stage().currentSceneName() == "scripts.game-scene" &&
           !g.engine->stage().isChangingScene();
}

// The button of each mode in the game-modes dialog.
inline const char* modeButton(int mode) {
    static const char* const names[] = {"zombie-strike-button", "bone-collector-button",
                                        "score-panic-button", "time-attack-button"};
    return names[mode];
}

// From the menu to a game of `mode`, as a player does it: Play, the mode, and the answer to the
// continue question when the mode has a saved game. Whether the game scene came.
inline bool startFromMenu(FlowGame& g, int mode, bool continueGame) {
    if (!g.press("play-button")) return false;
    if (!g.runUntil([&] { return g.shows(modeButton(mode)); }, 2000)) return false;
    g.frames(30);  // the dialog's zoom
    g.press(modeButton(mode));
    g.runUntil([&] { return g.shows("continue-button") || g.engine->stage().isChangingScene(); },
               2000);
    if (g.shows("continue-button")) {
        g.frames(30);
        g.press(continueGame ? "continue-button" : "new-game-button");
    }
    return g.runUntil([&] { return inGameScene(g); }, 6000);
}

// From a game back to the menu: the pause dialog's Menu (or the game-over dialog's), after
// closing whatever help is up.
inline bool leaveToMenu(FlowGame& g) {
    const double end = g.now() + 30000;
    while (g.now() < end) {
        if (onMenu(g)) return true;
        if (g.engine->stage().isChangingScene()) {
            g.frames(10);
        } else if (g.shows("menu-button")) {
            g.frames(30);
            g.press("menu-button");
        } else if (g.shows("close-button")) {
            g.frames(30);
            g.press("close-button");
        } else if (!g.overlay() && g.scene()) {
            g.backKey();
        }
        g.frames(10);
    }
    return onMenu(g);
}

}  // namespace grimtrail::testing
