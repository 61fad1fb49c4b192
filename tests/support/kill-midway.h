// Crash tests: a child process works in steps and reports each finished step through a pipe;
// the test kills it with SIGKILL at a moment that follows its progress, then reads what it left.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

namespace grimtrail::testing {

// Runs `work` in a child; `work` calls its argument after every finished step and never returns.
// Waits for `waitFor` reports, then `delayUs` more microseconds, kills the child and reaps it.
// Returns the steps the child reported in all (those that reached the pipe before the kill
// included), or -1 after a failed assertion.
inline long long killMidway(const std::function<void(const std::function<void()>&)>& work,
                            long long waitFor, long delayUs) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "no fork";
        return -1;
    }
    if (pid == 0) {
        ::close(fds[0]);
        work([fd = fds[1]] {
            const char done = 1;
            if (::write(fd, &done, 1) != 1) ::_exit(3);
        });
        ::_exit(4);
    }
    ::close(fds[1]);
    long long reported = 0;
    char byte = 0;
    while (reported < waitFor && ::read(fds[0], &byte, 1) == 1) ++reported;
    if (delayUs > 0) ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (::read(fds[0], &byte, 1) == 1) ++reported;
    ::close(fds[0]);
    if (!WIFSIGNALED(status)) {
        ADD_FAILURE() << "the child ended before it was killed";
        return -1;
    }
    return reported;
}

}  // namespace grimtrail::testing
