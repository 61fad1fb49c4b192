// The analytics queue file of arbitrary content, met by a launch that logs events into it: a
// continued game of mode (first byte % 4) played to the end of its level (see launch.h for what
// must hold). The rest of the input is the file.
#include "launch.h"
#include "services/local-analytics.h"

using namespace grimtrail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzzing::Launch launch;
    launch.mode = data[0] % 4;
    fuzzing::run({{LocalAnalyticsClient::QUEUE_TABLE,
                   std::string(reinterpret_cast<const char*>(data + 1), size - 1)}},
                 launch);
    return 0;
}
