// The leaderboard's transport as a module the game loads only when it has a server to talk to:
// a game with none maps neither the module nor the TLS its HTTP library links; with one it loads
// the module from its fixed place beside the program; and a program whose module is missing or
// is not a module of this build says why and plays on offline.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "net/http-module-loader.h"
#include "support/files.h"
#include "support/program.h"
#include "support/test-game.h"

using namespace grimtrail;
using namespace grimtrail::testing;

namespace {

// Nothing listens here: the port is closed on every machine the tests run on.
const std::string kNoServer = "http://127.0.0.1:1";

struct Mapped {
    std::string maps;    // /proc/<pid>/maps once the line was printed
    std::string output;  // what the game printed
};

// Starts the game headless with `args` and, once it has printed the line with the assets (which
// comes after the leaderboard's transport is made), reads what it has mapped and kills it.
Mapped mappedOnceStarted(std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--run-for", "36000000"});
    Mapped m;
    m.output = killAtLine(std::move(args), "assets: ", [&](pid_t pid) {
                   m.maps = slurp("/proc/" + std::to_string(pid) + "/maps");
               }).output;
    return m;
}

bool maps(const std::string& mapsText, const std::string& library) {
    return mapsText.find(library) != std::string::npos;
}

}  // namespace

TEST(HttpModule, OnlyAGameWithALeaderboardServerMapsTheModuleAndItsTls) {
    TempDir documents;
    const Mapped offline =
        mappedOnceStarted({"--documents", documents.path, "--leaderboard-server", ""});
    ASSERT_TRUE(maps(offline.maps, "grimtrail")) << offline.output;
    for (const char* library : {"grimtrail-http.so", "libcpp-httplib", "libssl", "libcrypto"})
        EXPECT_FALSE(maps(offline.maps, library)) << library << " is mapped:\n" << offline.maps;

    const Mapped online =
        mappedOnceStarted({"--documents", documents.path, "--leaderboard-server", kNoServer});
    EXPECT_TRUE(maps(online.maps, "/grimtrail-http.so")) << online.output << online.maps;
    EXPECT_TRUE(maps(online.maps, "libcpp-httplib")) << online.maps;
    EXPECT_EQ(online.output.find("network module"), std::string::npos) << online.output;
}

TEST(HttpModule, AProgramWithoutItsModuleSaysWhyAndPlaysOnOffline) {
    // The program alone in a folder of its own: nothing lies at its module's place.
    TempDir dir, documents;
    const std::string program = dir.path + "/bin/grimtrail";
    std::filesystem::create_directories(dir.path + "/bin");
    std::filesystem::copy_file(GRIMTRAIL_TEST_BINARY, program);
    const ProgramRun run = runCommand(
        program + " --assets " GRIMTRAIL_TEST_ASSETS " --headless --autoplay --mode 2 --seed 1 " +
        "--run-for 5000 --documents " + documents.path + " --leaderboard-server " + kNoServer);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto lines = run.linesWith("the network module cannot be loaded");
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_NE(lines[0].find("leaderboard: offline: " + kNoServer), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(dir.path + "/"), std::string::npos)
        << "the line names where the module was looked for: " << lines[0];
    EXPECT_NE(lines[0].find("/grimtrail-http.so"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("finished games stay queued"), std::string::npos) << lines[0];
}

TEST(HttpModule, TheLoaderRefusesWhatIsNotThisBuildsModule) {
    TempDir dir;
    writeFile(dir.path + "/text.so", "not a shared object\n");
    struct Case {
        std::string path, url, why;
    } cases[] = {
        {dir.path + "/absent.so", kNoServer, "cannot be loaded: " + dir.path + "/absent.so"},
        {dir.path + "/text.so", kNoServer, "cannot be loaded: " + dir.path + "/text.so"},
        // A real shared object, but not ours: it has no entry of this build's transport.
        {"libm.so.6", kNoServer, "is not this build's (it has no grimtrail_http_transport_v1)"},
        {"", kNoServer, "the folder of the program is unknown"},
        {GRIMTRAIL_HTTP_MODULE_PATH, "ftp://127.0.0.1:1", "the address ftp://127.0.0.1:1 cannot"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(loadHttpTransport(c.path, c.url, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.path << ": " << error;
    }
    std::string error;
    auto transport = loadHttpTransport(GRIMTRAIL_HTTP_MODULE_PATH, kNoServer, error);
    ASSERT_NE(transport, nullptr) << error;
    // The module's transport works: the closed port answers with no connection.
    transport->send({7, "GET", "/v1/top?mode=0", ""});
    transport->drain(10000);
    const auto replies = transport->poll();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].tag, 7u);
    EXPECT_EQ(replies[0].status, 0);
    EXPECT_FALSE(replies[0].error.empty());

    EXPECT_EQ(httpModulePath("/opt/game/bin/", "../lib/grimtrail/grimtrail-http.so"),
              "/opt/game/lib/grimtrail/grimtrail-http.so");
    EXPECT_EQ(httpModulePath("", "../lib/grimtrail/grimtrail-http.so"), "");
}
