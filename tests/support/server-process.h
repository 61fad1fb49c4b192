// The leaderboard server as a child process on 127.0.0.1 with an SQLite file and a port of its
// own choosing; its log is read on a thread so that it never blocks.
#pragma once
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace grimtrail::testing {

// The constructor starts the child and blocks until the port shows up in its log, so a test can
// call url() or client() straight away. A reader thread and the callers share the log text under
// one mutex. The destructor stops the child first, and its exit lets the reader finish.
class Server {
  public:
    explicit Server(const std::string& database, std::vector<std::string> more = {}) {
        int err[2];
        if (::pipe(err) != 0) return;
        std::vector<std::string> args = {
            GRIMTRAIL_SERVER_BINARY, "--port", "0", "--database", database, "--assets",
            GRIMTRAIL_TEST_ASSETS};
        args.insert(args.end(), more.begin(), more.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(err[1], 2);
            ::close(err[0]);
            // The pointers lead into the strings of args, which stay unchanged until execv; the
            // list must end in a null.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(err[1]);
        reader_ = std::thread([this, fd = err[0]] {
            char buf[4096];
            // read returns 0 once no process holds the write end, which ends the loop.
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
                std::lock_guard lock(mutex_);
                log_.append(buf, static_cast<size_t>(n));
            }
            ::close(fd);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Port 0 leaves the choice to the system, so only the log tells the number:
        // "...127.0.0.1:43127" gives 43127. After 60 seconds without it port_ stays 0.
        while (port_ == 0 && std::chrono::steady_clock::now() < deadline) {
            const std::string l = log();
            const auto at = l.find("listening on http://127.0.0.1:");
            if (at != std::string::npos) {
                port_ = std::atoi(l.c_str() + at + std::strlen("listening on http://127.0.0.1:"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Server() {
        // kill with -1 would signal every process it may reach, so an unstarted child is skipped.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        // Join before the members go, as the thread uses mutex_ and log_.
        if (reader_.joinable()) reader_.join();
    }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string log() {
        std::lock_guard lock(mutex_);
        return log_;
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30, 0);
        return c;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::thread reader_;
    std::mutex mutex_;
    std::string log_;
};

}  // namespace grimtrail::testing
