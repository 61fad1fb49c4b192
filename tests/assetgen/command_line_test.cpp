// assetgen's own flags: --help answers, and a mistyped flag stops it before it writes anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program.h"
#include "support/test-game.h"

namespace grimtrail::testing {
namespace {

// Runs the generator as a separate process and judges it by its exit code and captured output.
// Each refusal gets a fresh temporary folder, so an empty folder afterwards shows that nothing was
// written.
const std::string kGenerator = GRIMTRAIL_ASSETGEN;

TEST(AssetgenCommandLine, HelpListsEveryFlagAndExitsCleanly) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const ProgramRun run = runCommand(kGenerator + " " + flag);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.output.find("usage: assetgen"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("--out DIR"), std::string::npos);
        EXPECT_NE(run.output.find("--contact-sheet FILE.png"), std::string::npos);
        EXPECT_NE(run.output.find("--quality desktop|web"), std::string::npos);
    }
}

TEST(AssetgenCommandLine, RefusesUnknownFlagsAndMissingValuesWithoutWriting) {
    struct Case {
        // DIR in `args` is a placeholder, replaced below by a path inside the temporary folder.
        std::string args, message;
    };
    const Case cases[] = {
        {"--outt DIR", "assetgen: unknown option --outt (assetgen --help lists them)"},
        {"--out DIR extra", "assetgen: unknown option extra"},
        {"--out", "assetgen: --out wants a folder"},
        {"--out DIR --contact-sheet", "assetgen: --contact-sheet wants a file name"},
        {"--out DIR --quality", "assetgen: --quality wants desktop or web"},
        {"--out DIR --quality loud", "assetgen: --quality is desktop or web, not loud"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        TempDir dir;
        const std::string out = dir.path + "/assets";
        std::string args = c.args;
        if (const auto at = args.find("DIR"); at != std::string::npos) args.replace(at, 3, out);
        // Running from inside the temporary folder means that output to a relative path would also
        // be noticed, as in the case that gives --out no value.
        const ProgramRun run = runCommand("cd " + dir.path + " && " + kGenerator + " " + args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // The assets folder is never created by the test, so even an empty one left behind by the
        // generator fails this.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "wrote before refusing";
    }
}

}  // namespace
}  // namespace grimtrail::testing
