// Feeds arbitrary bytes to the .pex reader, and whatever it accepts to an emitter for a few
// steps, so that no description can crash the game or make it hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/pex.h"

using namespace grimtrail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto params = parsePex(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!params) return 0;
    static Log log(false);
    static Engine engine(std::make_unique<VirtualClock>(), std::make_unique<NullBackend>(),
                         EngineConfig{}, log);
    log.clear();
    auto emitter = std::make_shared<ParticleEmitter>(engine, *params, nullptr, 1);
    emitter->start();
    for (int i = 0; i < 30; ++i) emitter->step(1 / 60.0);
    return 0;
}
