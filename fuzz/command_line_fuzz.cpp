// Feeds arbitrary arguments (separated by NUL bytes) to the command-line reader and the start-up
// plan, and the local time it accepts to the time reader, so that no launch can crash the game
// or take a number out of range; every refusal says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/command-line.h"
#include "game/startup.h"
#include "platform/device.h"
#include "platform/input-script.h"

using namespace grimtrail;

namespace {

void refuseWithout(const std::string& error) {
    if (error.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    if (size > 0) args.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::string error;
    auto cl = parseCommandLine(args, error);
    if (!cl) {
        refuseWithout(error);
        return 0;
    }
    if (cl->mode < -1 || cl->mode > 3 || cl->runForMs > kMaxGameTimeMs) std::abort();
    StartupPlan plan;
    if (!planStartup(*cl, plan, error)) {
        refuseWithout(error);
        return 0;
    }
    if (plan.content.screenWidth <= 0 || plan.content.screenHeight <= 0) std::abort();
    if (auto t = parseLocalTime(cl->localTime)) {
        if (t->month < 1 || t->month > 12 || t->day < 1 || t->day > 31 || t->wday < 1 ||
            t->wday > 7)
            std::abort();
    }
    return 0;
}
