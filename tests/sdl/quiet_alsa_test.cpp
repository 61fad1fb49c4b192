// A window on a machine whose sound card cannot be opened: the game says once that it runs
// silent, and ALSA's own "ALSA lib ..." lines do not bury that line.
#include <gtest/gtest.h>

#include <string>

#include "support/program.h"

namespace grimtrail::testing {
namespace {

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(QuietAlsa, AMissingSoundCardGivesOneLineAndNoAlsaChatter) {
    // A PCM name that no ALSA configuration defines fails the same way on every machine, with
    // or without a card. The leak checker stays off in this child: libasound keeps its parsed
    // configuration after SDL unloads it, which is not ours to free.
    const ProgramRun run = runCommand(
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa AUDIODEV=grimtrail-no-such-pcm "
        "ASAN_OPTIONS=detect_leaks=0 " +
        std::string(GRIMTRAIL_TEST_BINARY) + " --assets " + GRIMTRAIL_TEST_ASSETS +
        " --run-for 100");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(occurrences(run.output, "ALSA lib"), 0u) << run.output;
    EXPECT_EQ(occurrences(run.output, "ERROR: no audio, the game runs silent"), 1u) << run.output;
}

}  // namespace
}  // namespace grimtrail::testing
