// Running the built program itself as a child process, headless, with the test assets.
#pragma once
#include <cstdlib>
#include <string>

namespace grimtrail::testing {

// Runs the game binary with the test assets and the given arguments, quietly; the command line
// when it failed, else empty.
inline std::string runGame(const std::string& args) {
    const std::string cmd = std::string(GRIMTRAIL_TEST_BINARY) + " --assets " +
                            GRIMTRAIL_TEST_ASSETS + " " + args + " > /dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? std::string() : "failed: " + cmd;
}

}  // namespace grimtrail::testing
