// A minute of the game in a real window on a virtual X server, under whatever sanitizers the
// build has: the window's own path (the GL renderer, SDL_mixer, the X event pump and the real
// clock) must end as cleanly as a headless run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/test-game.h"

namespace {

using grimtrail::testing::slurp;
using grimtrail::testing::TempDir;

std::optional<std::string> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// Runs `argv` with its output in `out` and `err`; the child's pid.
pid_t spawn(const std::vector<std::string>& argv, const std::string& out, const std::string& err,
            int keepFd = -1) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0) ::_exit(126);
    ::dup2(o, 1);
    ::dup2(e, 2);
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd) ::close(fd);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// Waits for a child at most `limit`; its wait status, or nothing when it had to be killed.
std::optional<int> waitFor(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

// A virtual X server on the first free display, stopped with the test.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string display, error;

    VirtualDisplay(const std::string& xvfb, const std::string& logDir) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = "no pipe";
            return;
        }
        // The server writes the display it took to this descriptor once it accepts clients.
        pid = spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp"},
                    logDir + "/xvfb.out", logDir + "/xvfb.err", fds[1]);
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        std::string number;
        while (::poll(&p, 1, 30000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) error = "Xvfb did not start: " + slurp(logDir + "/xvfb.err");
        display = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        if (!waitFor(pid, std::chrono::seconds(10))) ::kill(pid, SIGKILL);
    }
};

}  // namespace

TEST(WindowRun, AMinuteOfPlayInAWindowEndsCleanly) {
    const auto xvfb = findOnPath("Xvfb");
    if (!xvfb) {
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb, which scripts/setup.sh "
                        "installs): the window run cannot be tried here";
    }
    TempDir dir;
    VirtualDisplay x(*xvfb, dir.path);
    ASSERT_TRUE(x.error.empty()) << x.error;

    // The child inherits this process's environment, changed here for the window.
    ::setenv("DISPLAY", x.display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    const std::string out = dir.path + "/game.out", err = dir.path + "/game.err";
    const auto started = std::chrono::steady_clock::now();
    // With the sanitizer options a developer sources by hand (README.md), and nothing more.
    const pid_t game =
        spawn({"/bin/bash", "-c",
               std::string(". '") + GRIMTRAIL_SOURCE_DIR +
                   "/scripts/sanitizer-env.sh' && exec \"$0\" \"$@\"",
               GRIMTRAIL_TEST_BINARY, "--assets", GRIMTRAIL_TEST_ASSETS, "--documents",
               dir.path + "/documents", "--autoplay", "--seed", "1", "--run-for", "60000"},
              out, err);
    const auto status = waitFor(game, std::chrono::seconds(300));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("window run: %.1f s of wall time\n", seconds);

    const std::string log = slurp(err);
    ASSERT_TRUE(status) << "the window run did not end within 300 s\n" << log;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n"
                                                                 << log;
    for (const char* report : {"LeakSanitizer", "AddressSanitizer", "runtime error:"}) {
        EXPECT_EQ(log.find(report), std::string::npos) << log;
    }
    // The bot played the game itself in the window, through the window's own touches.
    EXPECT_NE(log.find("autoplay: the bot plays the game"), std::string::npos) << log;
    EXPECT_EQ(log.find("bot: 0 swipes"), std::string::npos) << log;

    // The window's frames came at the real clock's uneven times; the game's replay log plays them
    // again on a virtual clock to the summary the window had.
    const std::string replayOut = dir.path + "/replay.out", replayErr = dir.path + "/replay.err";
    const pid_t replay = spawn({GRIMTRAIL_TEST_BINARY, "--assets", GRIMTRAIL_TEST_ASSETS,
                                "--headless", "--replay", dir.path + "/documents/replay-log.json"},
                               replayOut, replayErr);
    const auto replayStatus = waitFor(replay, std::chrono::seconds(300));
    ASSERT_TRUE(replayStatus);
    EXPECT_TRUE(WIFEXITED(*replayStatus) && WEXITSTATUS(*replayStatus) == 0) << slurp(replayErr);
    EXPECT_NE(slurp(replayErr).find("as recorded"), std::string::npos) << slurp(replayErr);
}
