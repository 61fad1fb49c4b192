// The program's command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace grimtrail {

struct Screenshot {
    double atMs = 0;
    std::string path;
};

struct CommandLine {
    std::string device = "desktop";
    int windowWidth = 0, windowHeight = 0;  // 0: a size that fits the desktop
    // The "browser" device lays out for the page's screen, in pixels, with the image set the page
    // preloads: set by the page, and by a replay of a game played there.
    int screenWidth = 0, screenHeight = 0;
    std::string imageSet;
    std::string documents;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string localTime;
    bool headless = false;
    double runForMs = -1;
    int mode = -1;
    bool continueGame = false;
    bool autoplay = false;
    std::string script;
    std::string replay;
    bool logEvents = false;
    bool debugFps = false;
    bool thunder = false;
    std::vector<Screenshot> screenshots;
    std::string assets;
    std::string scene;
    bool boardDemo = false;
    bool frameStats = false;
    bool help = false;
    // Overrides the settings' leaderboard server for this run.
    std::optional<std::string> leaderboardServer;
};

// Parses argv; on a bad argument returns nothing and sets `error` to one line saying why.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);
std::string commandLineHelp();

}  // namespace grimtrail
