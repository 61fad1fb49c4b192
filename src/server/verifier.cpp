/*
 * Judges a submitted game by replaying its log in a separate process. The server side starts its
 * own program again, writes claim and log as one JSON object to the child's standard input and
 * waits for one JSON line on its standard output. The child replays the log, compares the result
 * with the claim and prints the verdict. The server side passes that verdict on, and turns a
 * timeout, a fatal signal or unreadable output into an unranked one, so a replay that breaks down
 * costs the server no more than a refused game.
 */
#include "server/verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/log.h"

namespace grimtrail::server {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through `__has_feature`. That test sits in an
// #if of its own because a compiler without `__has_feature` could not parse the call.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// One write to a pipe may take only part of the data, so this goes on from where the last one
// stopped. On false, some of the data may already have been sent.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The first check that fails gives the reason. Sessions come before the replay's result, so a log
// with a foreign session is refused for that even when its replay failed as well.
Verdict judge(const ReplayLog& log, const ReplayResult& result, const PendingGame& claim) {
    for (size_t i = 0; i < log.sessions.size(); ++i) {
        const ReplaySession& s = log.sessions[i];
        const std::string at = "session " + std::to_string(i + 1) + ": ";
        if (s.player != claim.player) return {false, at + "played by another player"};
        if (s.nonce == 0 || s.seed != playerSeed(s.player, s.nonce))
            return {false, at + "its seed was not drawn for this player"};
    }
    if (!result.ok) return {false, result.problem};
    // Save files are the player's to edit: a game the log picks up from a saved game brings
    // points that no replay has seen earned.
    if (result.startScore > 0)
        return {false, "the game starts from a saved game of " + std::to_string(result.startScore) +
                           " points that no session shows"};
    // A summary without the field counts as a game that is not over.
    if (result.summary.value("gameOver", false) != true) return {false, "the game is not over"};
    const int mode = result.summary.value("mode", -1);
    // The LL makes `value` return a long long, so a big score is not narrowed to int before it is
    // compared.
    const long long score = result.summary.value("score", -1LL);
    if (mode != claim.mode)
        return {false, "the replay is of mode " + std::to_string(mode) + ", the claim of mode " +
                           std::to_string(claim.mode)};
    if (score != claim.score)
        return {false, "the replay scores " + std::to_string(score) + ", the claim is " +
                           std::to_string(claim.score)};
    return {true, ""};
}

Verdict verifyInChild(const std::string& program, const std::string& assets,
                      const PendingGame& claim, const VerifyLimits& limits) {
    int in[2], out[2];
    // Close-on-exec drops the child's copies of all four ends when it runs the program; the dup2
    // copies on 0 and 1 do not inherit the flag. Without it the child would keep the write end of
    // its own input open and never see that input end.
    if (::pipe2(in, O_CLOEXEC) != 0) return {false, "server: no pipe for the replay"};
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return {false, "server: no pipe for the replay"};
    }
    // Everything the child needs is made before the fork: the server has other threads, and one
    // of them may hold the allocator's lock at the fork, which a malloc in the child would then
    // wait for until the replay's wall-clock limit refused the game.
    std::vector<std::string> args = {program, "--verify-child", "--assets", assets};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Passing the soft limit raises SIGXCPU, passing the hard one SIGKILL. With 20 seconds that is
    // a signal at 20 and a certain end at 21.
    const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1};
    const rlimit memory{rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)};
    const rlimit noCore{0, 0};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        const int nothing = ::open("/dev/null", O_WRONLY);
        if (nothing >= 0) ::dup2(nothing, 2);
        ::setrlimit(RLIMIT_CPU, &cpu);
        // AddressSanitizer reserves far more address space than any cap: a sanitizer build
        // runs without one and says so when it starts.
        if (!kAddressSanitizer) ::setrlimit(RLIMIT_AS, &memory);
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The two ends closed just above are the child's. While the server held `out[1]`, the reading
    // loop below would never meet end of file.
    if (pid < 0) {
        ::close(in[1]);
        ::close(out[0]);
        return {false, "server: cannot start the replay"};
    }
    // The child reads the whole log before it writes anything, so this cannot deadlock; a
    // child that died early makes the write fail (SIGPIPE is ignored by the server).
    const std::string handed = R"({"player":)" + nlohmann::json(claim.player).dump() +
                               R"(,"mode":)" + std::to_string(claim.mode) + R"(,"score":)" +
                               std::to_string(claim.score) + R"(,"log":)" + claim.log + "}";
    // The player's name is escaped by `dump`, but `claim.log` goes in as it stands and so has to
    // be JSON text already. A failed write is not acted on here: the child's reply and exit status
    // decide.
    writeAll(in[1], handed);
    ::close(in[1]);

    std::string reply;
    // A steady clock, so that setting the system's time neither shortens nor stretches the wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // When the wait ran out, going round again lets the deadline test at the top end the loop,
        // so there is one place that sets `timedOut`.
        if (ready <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Output past the cap is still read but thrown away, so that a talkative child does not
        // block on a full pipe. The reply can pass the cap by less than one buffer.
        if (reply.size() < 65536) reply.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    // Killed before the wait, which would otherwise last as long as the replay does.
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested before the signal: the kill above also shows as SIGKILL, which the next test would
    // report as CPU time.
    if (timedOut)
        return {false, "the replay took longer than " + std::to_string(limits.wallSeconds) + " s"};
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGXCPU || sig == SIGKILL)
            return {false, "the replay used more than " + std::to_string(limits.cpuSeconds) +
                               " s of CPU time"};
        return {false, "the replay ended on signal " + std::to_string(sig)};
    }
    // Without exceptions, a bad or empty reply parses to a discarded value, which is no object. A
    // program that could not be started ends here with exit status 127.
    const auto j = nlohmann::json::parse(reply, nullptr, false);
    if (!j.is_object() || !j.contains("ranked") || !j["ranked"].is_boolean())
        return {false, "the replay gave no verdict (exit status " +
                           std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")"};
    return {j["ranked"].get<bool>(), j.value("reason", std::string())};
}

int runVerifyChild(const std::string& assets) {
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        // The extra 4096 bytes leave room for the claim around the log. Anything cut off here
        // lacks its closing brace, does not parse and is refused below.
        if (text.size() > kMaxReplayLogBytes + 4096) break;
    }
    // The claim travels apart from the log: {"player", "mode", "score", "log"}.
    Verdict v;
    const auto claimJson = nlohmann::json::parse(text, nullptr, false);
    std::string error;
    std::optional<ReplayLog> log;
    PendingGame claim;
    if (claimJson.is_object() && claimJson.contains("log")) {
        claim.player = claimJson.value("player", "");
        claim.mode = claimJson.value("mode", -1);
        claim.score = claimJson.value("score", -1LL);
        log = replayLogFromJson(claimJson["log"], error);
    } else {
        error = "the replay was handed no claim";
    }
    if (!log) {
        v = {false, error};
    } else {
        Log quiet(false);
        ReplayOptions o;
        o.assets = assets;
        o.log = &quiet;
        v = judge(*log, playReplay(*log, o), claim);
    }
    const std::string line = nlohmann::json{{"ranked", v.ranked}, {"reason", v.reason}}.dump();
    // The server parses the whole output as one JSON text, so nothing else may be printed to
    // stdout. A refusal also exits with 0, since the verdict is in the line.
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

}  // namespace grimtrail::server
