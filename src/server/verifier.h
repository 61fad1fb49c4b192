// Verifying a submitted game: its log played again by the game's own engine in a child process
// of the server, under a CPU-time, memory and wall-clock cap, and the result judged against
// what the submission claims.
#pragma once
#include <cstdint>
#include <string>

#include "game/replay.h"
#include "server/score-store.h"

namespace grimtrail::server {

struct VerifyLimits {
    int cpuSeconds = 20;
    int64_t memoryBytes = int64_t(1) << 30;
    int wallSeconds = 60;
};

struct Verdict {
    bool ranked = false;
    std::string reason;
};

// What a replay's result says about a claim: ranked only when every session was played by the
// claiming player on a seed drawn for them, the replay ends as the log says, the game is over,
// and its mode and score are the claimed ones.
Verdict judge(const ReplayLog& log, const ReplayResult& result, const PendingGame& claim);

// Runs `program --verify-child --assets ASSETS` (the server itself) with the log on its
// standard input and reads its verdict from its standard output.
Verdict verifyInChild(const std::string& program, const std::string& assets,
                      const PendingGame& claim, const VerifyLimits& limits);

// The child's side: reads one log from standard input, replays it and prints one JSON line.
int runVerifyChild(const std::string& assets);

}  // namespace grimtrail::server
