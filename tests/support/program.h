// Running built programs as child processes: the game headless with the test assets, or any
// command whose exit status and output a test reads.
#pragma once
#include <sys/wait.h>

#include <cstdio>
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

struct ProgramRun {
    int exitCode = -1;   // -1 when the command could not run or did not exit by itself
    std::string output;  // standard output and standard error, interleaved
};

inline ProgramRun runProgram(const std::string& command) {
    ProgramRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace grimtrail::testing
