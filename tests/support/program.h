// Running built programs as child processes: the game headless with the test assets and a hard
// time limit, or any command whose exit status and output a test reads. The limit is a guard
// against a hang, not a measurement: a run that passes it is killed and reported as hung.
#pragma once
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"

namespace grimtrail::testing {

struct ProgramRun {
    int exitCode = -1;  // -1 when it was killed by a signal or hung
    int signal = 0;
    bool hung = false;
    std::string output;  // standard output and standard error together

    // The lines of the output that hold `fragment`.
    std::vector<std::string> linesWith(const std::string& fragment) const {
        std::vector<std::string> out;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            if (line.find(fragment) != std::string::npos) out.push_back(line);
        return out;
    }
};

// Runs the game binary with the test assets (unless `args` names other ones) and `args`, one
// argument per element, killing it after `limitSeconds`. With `maxFileBytes` the program can
// write no file larger than that, as on a full disk: writes beyond it fail with EFBIG. With
// `asUser` (when the test runs as root) the program runs as that user and group, as a player
// who cannot read a file another user owns; exit status 126 says it could not become them.
inline ProgramRun runProgram(std::vector<std::string> args, int limitSeconds = 120,
                             rlim_t maxFileBytes = RLIM_INFINITY, uid_t asUser = 0) {
    bool assets = false;
    for (const auto& a : args) assets = assets || a == "--assets";
    if (!assets) args.insert(args.begin(), {"--assets", GRIMTRAIL_TEST_ASSETS});
    args.insert(args.begin(), GRIMTRAIL_TEST_BINARY);

    char outPath[] = "/tmp/grimtrail-run-XXXXXX";
    const int out = ::mkstemp(outPath);
    ProgramRun run;
    if (out < 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing >= 0) ::dup2(nothing, 0);
        if (maxFileBytes != RLIM_INFINITY) {
            const rlimit limit{maxFileBytes, maxFileBytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of the program being killed
        }
        if (asUser != 0 && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(asUser) != 0 || ::setuid(asUser) != 0))
            ::_exit(126);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!run.hung && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (!run.hung && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    std::ifstream in(outPath, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ::unlink(outPath);
    return run;
}

// Runs the game binary with the test assets and `args` until its output holds `line` (or it
// ends, or two minutes pass), hands `atLine` its process id while it still runs, then kills it:
// a launch looked at, or stopped, at a moment of its own.
template <typename AtLine>
ProgramRun killAtLine(std::vector<std::string> args, const std::string& line, AtLine atLine) {
    args.insert(args.begin(), {GRIMTRAIL_TEST_BINARY, "--assets", GRIMTRAIL_TEST_ASSETS});
    char outPath[] = "/tmp/grimtrail-kill-XXXXXX";
    const int out = ::mkstemp(outPath);
    ProgramRun run;
    if (out < 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (slurp(outPath).find(line) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && ::waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    atLine(pid);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.output = slurp(outPath);
    ::unlink(outPath);
    return run;
}

inline ProgramRun killAtLine(std::vector<std::string> args, const std::string& line) {
    return killAtLine(std::move(args), line, [](pid_t) {});
}

// Runs the game binary with the test assets and the given arguments (separated by spaces),
// quietly; what it printed, with the command line, when it failed, else empty. Without a --seed
// of their own, runs take seed 1, so that a picture is the same every time.
inline std::string runGame(const std::string& args) {
    std::vector<std::string> argv;
    std::istringstream words(args);
    for (std::string w; words >> w;) argv.push_back(w);
    if (args.find("--seed") == std::string::npos) argv.insert(argv.end(), {"--seed", "1"});
    const ProgramRun run = runProgram(argv);
    if (!run.hung && run.signal == 0 && run.exitCode == 0) return {};
    return "failed (" + std::string(run.hung ? "hung" : "status " + std::to_string(run.exitCode)) +
           "): grimtrail " + args + "\n" + run.output;
}

// Runs a shell command (for tools other than the game), with its standard error in the output.
inline ProgramRun runCommand(const std::string& command) {
    ProgramRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (status != -1 && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

}  // namespace grimtrail::testing
