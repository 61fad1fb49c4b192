// The real program fed hostile input at its edges: damaged pictures, pipes and devices where
// files belong, huge or far-fetched scripts, wild touches and bad flags. Each must give a clear
// line and either play on or stop with a clear status, and never hang: the runner kills a run
// that outlives its limit and the test then fails as hung.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/files.h"
#include "support/program.h"
#include "support/test-game.h"

namespace fs = std::filesystem;
using grimtrail::testing::linkedAssets;
using grimtrail::testing::ProgramRun;
using grimtrail::testing::runProgram;
using grimtrail::testing::TempDir;

namespace {

// Replaces an asset (and its double and quadruple sized variants) with the first `bytes` bytes
// of the real file.
void truncateAsset(const std::string& root, const std::string& relative, size_t bytes) {
    const fs::path p(relative);
    for (const char* suffix : {"", "@2x", "@4x"}) {
        const std::string name =
            (p.parent_path() / (p.stem().string() + suffix + p.extension().string())).string();
        const std::string real = std::string(GRIMTRAIL_TEST_ASSETS) + "/" + name;
        // Not every asset has larger variants; one that the real assets lack is skipped, so no new
        // file appears under root.
        if (!fs::exists(real)) continue;
        std::ifstream in(real, std::ios::binary);
        // The buffer starts as zero bytes and always has the full length asked for, so a real file
        // shorter than that would come out padded, not cut. Callers must ask for less than the
        // file holds.
        std::string head(bytes, '\0');
        in.read(head.data(), static_cast<std::streamsize>(bytes));
        // The old entry goes first so that the write makes a new file. Writing through a link
        // would change the real asset it leads to, and with it every later test.
        fs::remove(root + "/" + name);
        std::ofstream(root + "/" + name, std::ios::binary) << head;
    }
}

// The CRC-32 that PNG chunks carry, worked out bit by bit, lowest bit first, with the register
// inverted at the start and at the end. The nine characters 123456789 give 0xCBF43926, a handy
// check after a change.
uint32_t crc32(const std::string& data) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : data) {
        // Where char is signed, a byte such as 0x89 would widen to 0xFFFFFF89 and disturb the
        // upper 24 bits; the cast keeps it to the low eight.
        c ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// Replaces a PNG asset (and its variants) with the real file whose header claims `side` pixels
// each way, its checksum made right: a small file a decoder would make gigabytes of.
void claimSize(const std::string& root, const std::string& relative, uint32_t side) {
    const fs::path p(relative);
    for (const char* suffix : {"", "@2x", "@4x"}) {
        const std::string name =
            (p.parent_path() / (p.stem().string() + suffix + p.extension().string())).string();
        const std::string real = std::string(GRIMTRAIL_TEST_ASSETS) + "/" + name;
        if (!fs::exists(real)) continue;
        std::ifstream in(real, std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // PNG stores numbers with the highest byte first: 30000 is 0x7530 and is written as 00 00
        // 75 30. The bytes are overwritten in place, so the file keeps its length.
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) png[at + size_t(i)] = static_cast<char>(v >> (24 - 8 * i));
        };
        // A PNG opens with 8 signature bytes, then the header chunk: its length at 8, its type at
        // 12, the width at 16, the height at 20 and the checksum at 29.
        put(16, side);
        put(20, side);
        // The checksum covers the 4 type bytes and the 13 data bytes, 17 in all from offset 12. It
        // must come after both sizes are written, or a decoder would refuse the file for its
        // checksum and never reach the size it claims.
        put(29, crc32(png.substr(12, 17)));
        fs::remove(root + "/" + name);
        std::ofstream(root + "/" + name, std::ios::binary) << png;
    }
}

// Replaces whatever the file held. An empty text still creates the file, which fs::resize_file
// needs before it can grow it.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One kind of bad input and how the run must end. In the table, status 2 goes with refused flags
// and script files, 1 with a screenshot that could not be written, and 0 with damage the game
// plays on through, bad script lines included.
struct Hostile {
    const char* name;
    // Prepares the input in `dir` and gives the program's arguments.
    std::function<std::vector<std::string>(const std::string& dir)> prepare;
    int exitCode;          // 0: the game went on and ended its run
    const char* expected;  // the one line saying what was wrong
};

}  // namespace

TEST(HostileInput, EachGetsOneClearLineAndTheRunEndsWithAClearStatus) {
    const Hostile cases[] = {
        {"truncated picture",
         [](const std::string& dir) -> std::vector<std::string> {
             const std::string assets = linkedAssets(dir);
             // 44 bytes keep the signature (8) and the whole header chunk (25), plus 11 bytes of
             // what follows. The size in the header still reads well, so the damage shows only
             // further on.
             truncateAsset(assets, "images/game/game-assets.png", 44);
             return {"--assets", assets, "--board-demo", "--run-for", "500"};
         },
         0, "game-assets@2x.png: truncated"},
        {"picture claiming 30000 x 30000 pixels",
         [](const std::string& dir) -> std::vector<std::string> {
             const std::string assets = linkedAssets(dir);
             // At four bytes a pixel, 30000 x 30000 would take 3.6 GB, so the claim has to be
             // refused from the header, before any pixels are decoded.
             claimSize(assets, "images/game/game-assets.png", 30000);
             return {"--assets", assets, "--board-demo", "--run-for", "500"};
         },
         0, "game-assets@2x.png: declares 30000 x 30000 pixels, more than 4096 x 4096"},
        {"font over the size cap",
         [](const std::string& dir) -> std::vector<std::string> {
             const std::string assets = linkedAssets(dir);
             fs::remove(assets + "/Ghostwriter.ttf");
             writeText(assets + "/Ghostwriter.ttf", "");
             // One byte over the cap: 16 << 20 is 16777216 and the file gets 16777217. Growing it
             // by resizing spares the test from writing 16 MB.
             fs::resize_file(assets + "/Ghostwriter.ttf", (16u << 20) + 1);
             // The first game's tutorial speaks in the dialog font.
             return {"--assets", assets, "--mode", "0", "--run-for", "5000"};
         },
         0, "ERROR: cannot open font Ghostwriter: larger than 16777216 bytes"},
        {"bitmap font cut short",
         [](const std::string& dir) -> std::vector<std::string> {
             const std::string assets = linkedAssets(dir);
             // Cut after a whole line: a cut inside one is a bad line, named as such.
             const std::string fnt = grimtrail::testing::slurp(std::string(GRIMTRAIL_TEST_ASSETS) +
                                                               "/fonts/Impact-Large.fnt");
             // Finds the last line break at or before offset 2000 and keeps it: a break at 1980
             // leaves 1981 bytes.
             truncateAsset(assets, "fonts/Impact-Large.fnt", fnt.rfind('\n', 2000) + 1);
             return {"--assets", assets, "--mode", "2", "--run-for", "4000"};
         },
         0, "WARNING: bitmap font fonts/Impact-Large.fnt is cut short"},
        {"effect cut short",
         [](const std::string& dir) -> std::vector<std::string> {
             const std::string assets = linkedAssets(dir);
             // The expected text stops at the word holds, before any byte counts, so it does not
             // depend on the real file's length.
             truncateAsset(assets, "audio/game-over.wav", 4000);
             return {"--assets", assets, "--run-for", "1500"};
         },
         0, "WARNING: sound audio/game-over.wav is damaged (cut short: holds"},
        {"pipe as particle description",
         [](const std::string& dir) -> std::vector<std::string> {
             const std::string assets = linkedAssets(dir);
             const std::string pex = assets + "/images/effects/particles/bomb-explode.pex";
             // The name must be free, since mkfifo fails on a path that exists. Opening a pipe to
             // read waits for a writer, and none ever comes, so a program that opens it without
             // looking at its type hangs.
             fs::remove(pex);
             ::mkfifo(pex.c_str(), 0600);
             return {"--assets", assets, "--run-for", "1500"};
         },
         0, "bomb-explode.pex: cannot be read (not a regular file)"},
        {"pipe as script",
         [](const std::string& dir) -> std::vector<std::string> {
             ::mkfifo((dir + "/script.jsonl").c_str(), 0600);
             return {"--script", dir + "/script.jsonl"};
         },
         2, "script.jsonl: not a regular file"},
        {"device as script",
         [](const std::string&) -> std::vector<std::string> {
             // This device gives bytes without end, so reading it to its end would never finish.
             return {"--script", "/dev/zero"};
         },
         2, "cannot read script /dev/zero: not a regular file"},
        {"script over the size cap",
         [](const std::string& dir) -> std::vector<std::string> {
             writeText(dir + "/big.jsonl", "");
             fs::resize_file(dir + "/big.jsonl", (16u << 20) + 1);
             return {"--script", dir + "/big.jsonl"};
         },
         2, "big.jsonl: larger than 16777216 bytes"},
        {"folder as script",
         [](const std::string& dir) -> std::vector<std::string> {
             // On Linux a folder can be opened for reading and only the read fails, so it needs a
             // message of its own.
             return {"--script", dir};
         },
         2, "a directory, not a script file"},
        {"far-future script time",
         [](const std::string& dir) -> std::vector<std::string> {
             // A valid double, but far past the limit of 1000000000 ms. The line is reported and
             // the run still ends with status 0.
             writeText(dir + "/s.jsonl", R"({"t":1e300,"type":"touch","phase":"began","x":1,"y":1})"
                                         "\n");
             return {"--script", dir + "/s.jsonl"};
         },
         0, "script line 1: time 1e+300 ms is later than the latest allowed, 1000000000.0 ms"},
        {"script time no double holds",
         [](const std::string& dir) -> std::vector<std::string> {
             // The largest double is about 1.8e308, so 1e400 fails as a number, before the limit
             // on times can apply.
             writeText(dir + "/s.jsonl", R"({"t":1e400,"type":"suspend"})"
                                         "\n");
             return {"--script", dir + "/s.jsonl"};
         },
         0, "script line 1: a number is out of range"},
        {"wild touch",
         [](const std::string& dir) -> std::vector<std::string> {
             // A press on the board dragged far away, and two taps far below and above it:
             // the moved-touch and the double-tap paths of the board.
             std::string s;
             // Time, phase, x and y, kept as text so that 1e300 reaches the script exactly as
             // written. Only the first touch has ordinary coordinates.
             const char* moves[][4] = {
                 {"100", "began", "200", "300"},    {"150", "moved", "200", "1e300"},
                 {"200", "moved", "200", "-1e300"}, {"250", "ended", "200", "1e300"},
                 {"400", "began", "200", "1e300"},  {"420", "ended", "200", "1e300"},
                 {"500", "began", "200", "-1e300"}, {"520", "ended", "200", "-1e300"}};
             for (const auto& m : moves)
                 s += std::string(R"({"t":)") + m[0] + R"(,"type":"touch","phase":")" + m[1] +
                      R"(","x":)" + m[2] + R"(,"y":)" + m[3] + "}\n";
             writeText(dir + "/s.jsonl", s);
             // Seven of the eight touches are wild, yet the loop below wants exactly one line
             // about them, so a warning for each touch would fail. The last comes at 520 ms, well
             // inside the 800 ms run.
             return {"--board-demo", "--script", dir + "/s.jsonl", "--run-for", "800"};
         },
         0, "is far outside the screen"},
        {"empty documents folder",
         [](const std::string&) -> std::vector<std::string> {
             return {"--documents", ""};
         },
         2, "--documents wants a folder name"},
        {"far-future run length",
         [](const std::string&) -> std::
                                    vector<std::string> {
                                        return {"--run-for", "1e300"};
                                    },
         2, "--run-for wants a time in ms, at most 1000000000"},
        {"screenshot onto a pipe",
         [](const std::string& dir) -> std::
                                        vector<std::string> {
                                            ::mkfifo((dir + "/shot.png").c_str(), 0600);
                                            // Opening a pipe to write waits for a reader, so this
                                            // would hang where the script's pipe does, only on the
                                            // output side. The flags themselves are good, hence
                                            // status 1 and not 2.
                                            return {"--run-for", "200", "--screenshot",
                                                    "100:" + dir + "/shot.png"};
                                        },
         1, "shot.png: not a regular file"},
        {"screenshot into a missing folder",
         [](const std::string& dir) -> std::vector<std::string> {
             return {"--run-for", "200", "--screenshot", "100:" + dir + "/no/such/shot.png"};
         },
         1, "ERROR: cannot write screenshot"},
    };
    // Each case runs the program afresh in a folder of its own, so no damaged asset or saved state
    // passes from one to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto args = c.prepare(dir.path);
        // A case that brings its own --documents is testing that flag, so a second one must not be
        // added after it.
        bool documents = false;
        for (const auto& a : args) documents = documents || a == "--documents";
        if (!documents) args.insert(args.end(), {"--documents", dir.path + "/documents"});
        args.insert(args.end(), {"--headless", "--seed", "1"});
        const ProgramRun run = runProgram(args);
        // A run that was killed has no status worth checking, so this ends the whole test, later
        // cases included; the checks below only record a failure and go on.
        ASSERT_FALSE(run.hung) << run.output;
        EXPECT_EQ(run.signal, 0) << run.output;
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        // Exactly one line: silence fails, and so does a message repeated on each frame or for
        // each use of the file.
        EXPECT_EQ(run.linesWith(c.expected).size(), 1u) << run.output;
        // Sanitizer reports end the run with a status of their own; none may appear.
        EXPECT_TRUE(run.linesWith("runtime error").empty()) << run.output;
    }
}

// A screenshot that does not fit on the disk fails the run, keeps the picture that was there
// and leaves no temporary file behind.
TEST(HostileInput, ScreenshotOnAFullDiskFailsAndKeepsTheOldPicture) {
    TempDir dir;
    // The picture gets a folder to itself, so that the count of entries below sees only what
    // taking the screenshot left there, not the documents.
    fs::create_directory(dir.path + "/shots");
    const std::string shot = dir.path + "/shots/shot.png";
    writeText(shot, "the picture of an earlier run");
    const ProgramRun run =
        runProgram({"--headless", "--seed", "1", "--documents", dir.path + "/documents",
                    "--run-for", "200", "--screenshot", "100:" + shot},
                   120, 4096);
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // File too large is the system's text for EFBIG, the error of a write past a file size limit,
    // so the disk itself need not be full.
    EXPECT_EQ(run.linesWith("ERROR: cannot write screenshot " + shot + ": File too large").size(),
              1u)
        << run.output;
    // The line that reports a screenshot taken must not appear beside the error.
    EXPECT_TRUE(run.linesWith("screenshot " + shot + " at").empty()) << run.output;
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir.path + "/shots")) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "shot.png");
    }
    EXPECT_EQ(entries, 1u);
    std::ifstream in(shot);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compared inside EXPECT_TRUE so that a failure prints a byte count and not the raw bytes of a
    // picture.
    EXPECT_TRUE(kept == "the picture of an earlier run")
        << "replaced by " << kept.size() << " bytes";
}

// Without --seed every launch takes a fresh seed and names it; that seed replays the run to the
// byte.
TEST(HostileInput, FreshSeedIsNamedAndReplaysTheRun) {
    TempDir dir;
    // All three runs share one documents folder, so the replay must match even with whatever the
    // earlier runs left in it. Only the seed flags and the picture's name differ.
    auto launch = [&](const std::vector<std::string>& seed, const std::string& shot) {
        std::vector<std::string> args = {
            "--headless", "--board-demo", "--documents",  dir.path + "/documents",
            "--run-for",  "300",          "--screenshot", "200:" + dir.path + "/" + shot};
        args.insert(args.end(), seed.begin(), seed.end());
        return runProgram(args);
    };
    // Takes the last word of the one line that names a seed, so a line ending in ", seed 123"
    // gives 123. No such line, more than one, or a last word with anything but digits gives an
    // empty string, which the caller checks for.
    auto seedOf = [](const ProgramRun& run) {
        const auto lines = run.linesWith(", seed ");
        if (lines.size() != 1) return std::string();
        const std::string seed = lines[0].substr(lines[0].rfind(' ') + 1);
        return seed.find_first_not_of("0123456789") == std::string::npos ? seed : std::string();
    };
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const ProgramRun first = launch({}, "first.png"), second = launch({}, "second.png");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::string seed = seedOf(first);
    ASSERT_FALSE(seed.empty()) << first.output;
    EXPECT_NE(seed, seedOf(second));

    const ProgramRun replay = launch({"--seed", seed}, "replay.png");
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    // A seed given by hand is named in the output just as a fresh one is.
    EXPECT_EQ(seedOf(replay), seed);
    const std::string shot = bytes(dir.path + "/first.png");
    // A file that cannot be opened reads as empty, so without this check two missing pictures
    // would count as equal.
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(bytes(dir.path + "/replay.png"), shot);
    // Another seed must draw another picture; otherwise the match above would prove nothing about
    // the seed.
    EXPECT_NE(bytes(dir.path + "/second.png"), shot);
}
