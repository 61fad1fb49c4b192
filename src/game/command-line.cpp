/*
 * Reads the argument list from left to right in one pass into a CommandLine, and holds the help
 * text. Options with a value pull in the next argument through a local helper that moves the loop
 * index on; numeric text must convert as a whole and then pass a range check. The first bad
 * argument ends the parse with a message and no result, so a caller gets no half-filled options.
 * Options are not checked against each other here. A repeated option overwrites its earlier value,
 * except screenshots, which add up.
 */
#include "game/command-line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "game/settings.h"
#include "platform/input-script.h"
#include "rules/modes/game-mode.h"

namespace grimtrail {

namespace {
// Accepts the text only if all of it is a finite number. The end pointer must reach the
// terminator, so "12ms" fails, while "1e3" passes as 1000. Empty text is refused first, because
// strtod would leave the end pointer on the terminator and the text would pass as 0. out may be
// written even when the result is false.
bool toNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would look like a failure here.
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // isfinite is needed because strtod also accepts "inf" and "nan", and a nan would slip through
    // the callers' range checks, where each comparison with it is false.
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}
// The same checks for a base-10 integer: "1.5" and "1e3" fail at the first character that is not a
// digit. A number too large for long long is refused through errno, since strtoll would otherwise
// return the nearest limit. A minus sign is accepted, so callers check the range themselves.
bool toWhole(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}
// "0 (Zombie Strike), 1 (Bone Collector), 2 (Score Panic) or 3 (Time Attack)"
std::string modeChoices() {
    std::string text;
    const auto modes = allGameModes();
    for (size_t i = 0; i < modes.size(); ++i) {
        // The separator goes before each entry but the first. With four modes, i = 1 and 2 add a
        // comma and i = 3 adds " or ".
        if (i > 0) text += i + 1 == modes.size() ? " or " : ", ";
        text += std::to_string(modes[i]->number()) + " (" + modes[i]->getGameModeName() + ")";
    }
    return text;
}
std::string maxTimeText() {
    // The cast makes the limit print as a whole number; to_string on a double would add six
    // decimals.
    return std::to_string(static_cast<long long>(kMaxGameTimeMs));
}
}  // namespace

std::string commandLineHelp() {
    // The mode numbers and names are written out in this text, while the --mode error builds its
    // list from the mode table, so a change to the modes has to be made here by hand as well.
    return "usage: grimtrail [options]\n"
           "\n"
           "How to play: drag across three or more neighbouring pieces of one colour and let go;\n"
           "longer paths score more. Double-tap (double-click) a special piece to fire it. The\n"
           "back key (Escape) pauses the game. The mouse is the finger. Without options the\n"
           "game opens on its splash, then the menu.\n"
           "\n"
           "Demo scenes:\n"
           "  --board-demo             a bare board to play with the mouse; r lays a new one\n"
           "  --board-demo --autoplay  a bot plays the board demo through the same touches\n"
           "  --scene effects          every particle effect with its sound, thunder and music\n"
           "  --scene backgrounds      the menu and gameplay backgrounds, rain and lightning\n"
           "  --scene diagnostic-board the board's geometry: a touched cell lights up\n"
           "\n"
           "Options:\n"
           "  --device NAME            simulated device (desktop, iphone-4, iphone-5, iphone-8, "
           "ipad,\n"
           "                           ipad-retina, android-480, android-540, android-720,\n"
           "                           android-1440, android-tablet, kindle)\n"
           "  --window WxH             window size in pixels (the game's layout does not change)\n"
           "  --documents DIR          where save files go (default $XDG_DATA_HOME/grimtrail)\n"
           "  --seed N                 seed of the random generator (same seed, same game);\n"
           "                           without it every launch takes a fresh seed and says which\n"
           "  --local-time YYYY-MM-DDTHH:MM   the local time the game starts at\n"
           "  --headless               no window: virtual clock, as fast as the CPU allows; the\n"
           "                           run ends with a {\"summary\":{...}} line on standard "
           "output\n"
           "                           and fails when the board broke one of its rules\n"
           "  --run-for MS             stop after MS of game time; a headless run without it ends\n"
           "                           a second after its script and with its last screenshot\n"
           "                           (after 10 s when it has neither)\n"
           "  --mode M                 skip splash and menu, play mode M: 0 Zombie Strike,\n"
           "                           1 Bone Collector, 2 Score Panic, 3 Time Attack; the game\n"
           "                           opens once sound and effects are up, a second after launch\n"
           "  --continue               with --mode: continue the saved game of that mode\n"
           "  --autoplay               a bot plays the game (mode M, else Time Attack) through\n"
           "                           touches only: the tutorial, long paths, special pieces,\n"
           "                           and Retry after a game over; the summary adds its figures\n"
           "  --script FILE            timed input from a JSON-lines file (times up to 10^9 ms)\n"
           "  --replay FILE            with --headless: play a replay log (replay-log.json beside\n"
           "                           the save files) again and print its summary line; fails\n"
           "                           when the replay does not end as the live game did\n"
           "  --log-events             print every analytics event and game-service request as\n"
           "                           one JSON line on standard output\n"
           "  --screenshot MS:FILE.png write a picture of the frame at game time MS (repeatable)\n"
           "  --debug-fps              show the frame-rate counter at the top of the screen\n"
           "  --thunder                switch the thunder power-up on: a bolt icon in the game\n"
           "                           (tap it to strike) and a daily bonus of bolts in the menu\n"
           "  --assets DIR             the generated asset folder\n"
           "  --scene NAME             open a demo scene (see above)\n"
           "  --frame-stats            at the end, print one {\"frameStats\":{...}} line: the "
           "main\n"
           "                           thread's CPU per shown frame, resident memory and when the\n"
           "                           first frame was shown\n"
           "  --leaderboard-server URL send finished games to the grimtrail-server at URL\n"
           "                           (http://host:port) and show its scores; \"\" for none\n"
           "  --help                   this text\n";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and steps i past it, so that the loop does
        // not read it as an option. Whatever follows is taken, even text that starts with dashes:
        // "--script --headless" names a script "--headless" and leaves headless off. The reference
        // a still names the option afterwards, for the error messages.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Only sets a flag: parsing goes on, and a bad argument after --help still fails.
            c.help = true;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--continue") {
            c.continueGame = true;
        } else if (a == "--autoplay") {
            c.autoplay = true;
        } else if (a == "--log-events") {
            c.logEvents = true;
        } else if (a == "--debug-fps") {
            c.debugFps = true;
        } else if (a == "--thunder") {
            c.thunder = true;
        } else if (a == "--board-demo") {
            c.boardDemo = true;
        } else if (a == "--frame-stats") {
            c.frameStats = true;
        } else if (a == "--device") {
            // The name is stored as given and not compared with the device presets here.
            if (!value(c.device)) return std::nullopt;
        } else if (a == "--documents") {
            if (!value(c.documents)) return std::nullopt;
            // An empty name would quietly mean the default folder, and the saves would go
            // where the player did not ask.
            if (c.documents.empty()) {
                error = "--documents wants a folder name, not an empty one";
                return std::nullopt;
            }
        } else if (a == "--local-time") {
            if (!value(c.localTime)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(c.script)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(c.replay)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(c.assets)) return std::nullopt;
        } else if (a == "--leaderboard-server") {
            if (!value(v)) return std::nullopt;
            // Empty text skips the URL check on purpose: the optional is then set but empty, which
            // differs from an unset one, where the settings' server stays in force.
            if (!v.empty() && !isLeaderboardServerUrl(v)) {
                error = "--leaderboard-server wants http://host[:port], or \"\" for none";
                return std::nullopt;
            }
            c.leaderboardServer = v;
        } else if (a == "--scene") {
            if (!value(c.scene)) return std::nullopt;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            // The split is at the first x: "450x800" gives 450 and 800, while in "450x800x2" the
            // height text "800x2" fails to convert. The bounds are tested on the long long values,
            // before the casts to int.
            const auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !toWhole(v.substr(0, x), w) ||
                !toWhole(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--window wants WIDTHxHEIGHT, for example 450x800";
                return std::nullopt;
            }
            c.windowWidth = static_cast<int>(w);
            c.windowHeight = static_cast<int>(h);
        } else if (a == "--seed") {
            long long n = 0;
            // A missing value ends up here too, and the message below replaces the one the helper
            // set. The same holds for --run-for and --mode.
            if (!value(v) || !toWhole(v, n) || n < 0) {
                error = "--seed wants a whole number of 0 or more";
                return std::nullopt;
            }
            c.seed = static_cast<uint64_t>(n);
            // Tells "--seed 0" apart from no seed at all, since the field's default is 0 too.
            c.seedGiven = true;
        } else if (a == "--run-for") {
            double ms = 0;
            // Zero is accepted. Negative times are refused, which keeps the field's default of -1
            // distinct from a given time.
            if (!value(v) || !toNumber(v, ms) || ms < 0 || ms > kMaxGameTimeMs) {
                error = "--run-for wants a time in ms, at most " + maxTimeText();
                return std::nullopt;
            }
            c.runForMs = ms;
        } else if (a == "--mode") {
            long long m = 0;
            // The upper bound comes before the cast to int: without it, 4294967296 would become 0
            // where int has 32 bits, and pass as an existing mode.
            if (!value(v) || !toWhole(v, m) || m < 0 || m > 999 ||
                !findGameMode(static_cast<int>(m))) {
                error = "--mode wants " + modeChoices();
                return std::nullopt;
            }
            c.mode = static_cast<int>(m);
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            // The first colon separates time from path, so the path may hold colons:
            // "1500:a:b.png" gives 1500 and "a:b.png". In "1500:" the colon is at 4 and the size
            // is 5, so the empty path is refused below.
            const auto colon = v.find(':');
            double ms = 0;
            if (colon == std::string::npos || !toNumber(v.substr(0, colon), ms) || ms < 0 ||
                ms > kMaxGameTimeMs || colon + 1 >= v.size()) {
                error = "--screenshot wants MS:FILE.png, MS at most " + maxTimeText();
                return std::nullopt;
            }
            // Entries stay in command-line order, not sorted by time.
            c.screenshots.push_back({ms, v.substr(colon + 1)});
        } else {
            // Names must match exactly, so "--seed=5" lands here, as does a plain word.
            error = "unknown argument " + a + " (see --help)";
            return std::nullopt;
        }
    }
    return c;
}

}  // namespace grimtrail
