// assetgen: writes every asset the game loads into the folder given by --out, or draws a review
// picture of every sprite frame with --contact-sheet FILE.png.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "audio/audio.h"
#include "fonts.h"
#include "generate.h"
#include "sheet.h"

namespace {

// Runs the jobs on a few threads; returns the first error message, or an empty string.
std::string runTasks(const std::vector<assetgen::Task>& tasks) {
    // The only hand-out point for work: each fetch-and-add gives one worker an index that no other
    // worker gets, so a task runs once without a lock around the list.
    std::atomic<size_t> next{0};
    std::mutex errorMutex;
    std::string error;
    auto worker = [&] {
        // With three tasks the workers draw 0, 1 and 2; after that each draws one number past the
        // end and leaves its loop.
        for (size_t i; (i = next++) < tasks.size();) {
            try {
                // A failure is caught here because an exception leaving a thread's function would
                // end the program. The worker then goes on, so one bad job does not stop the
                // others.
                tasks[i]();
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(errorMutex);
                // Keeps the message that gets the lock first, which need not belong to the
                // earliest task in the list.
                if (error.empty()) error = e.what();
            }
        }
    };
    // The hardware count may be 0 when it is unknown, which gives 2 threads; 16 gives 8.
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
    // The workers hold references to the locals above, so all must finish before the error is read
    // and the function returns.
    for (auto& t : threads) t.join();
    return error;
}

constexpr const char* kUsage =
    "usage: assetgen [--out DIR] [--quality desktop|web] [--contact-sheet FILE.png]\n"
    "  --out DIR                 write every asset the game loads into DIR (default: assets)\n"
    "  --quality desktop|web     who the sounds are for: desktop (default) writes WAV, MP3 and\n"
    "                            Ogg; web writes Ogg alone, smaller, for the browser's download\n"
    "  --contact-sheet FILE.png  draw every sprite frame and strip frame with its name, for\n"
    "                            review; the assets are written too when --out is given\n"
    "  --help                    show this and exit\n";

}  // namespace

// Exits with 0 on success or after the help text, 1 when writing fails and 2 for a bad command
// line.
int main(int argc, char** argv) {
    std::filesystem::path out = "assets";
    std::filesystem::path contact;
    bool haveOut = false;
    auto quality = assetgen::AudioQuality::desktop;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg != "--out" && arg != "--contact-sheet" && arg != "--quality") {
            std::fprintf(stderr, "assetgen: unknown option %s (assetgen --help lists them)\n",
                         arg.c_str());
            return 2;
        }
        // Every option that gets this far takes a value, so this one check covers each ++i below.
        if (i + 1 == argc) {
            std::fprintf(stderr, "assetgen: %s wants %s\n", arg.c_str(),
                         arg == "--out"       ? "a folder"
                         : arg == "--quality" ? "desktop or web"
                                              : "a file name");
            return 2;
        }
        if (arg == "--quality") {
            const std::string q = argv[++i];
            if (q != "desktop" && q != "web") {
                std::fprintf(stderr, "assetgen: --quality is desktop or web, not %s\n", q.c_str());
                return 2;
            }
            quality = q == "web" ? assetgen::AudioQuality::web : assetgen::AudioQuality::desktop;
        } else if (arg == "--out") {
            out = argv[++i];
            haveOut = true;
        } else {
            contact = argv[++i];
        }
    }
    try {
        // The contact sheet comes first and, without --out, ends the run, so the default assets
        // folder is not touched.
        if (!contact.empty()) {
            assetgen::writeContactSheet(contact);
            std::printf("assetgen: wrote contact sheet %s\n", contact.string().c_str());
            if (!haveOut) return 0;
        }
        std::filesystem::create_directories(out);
        std::vector<assetgen::Task> tasks;
        assetgen::addSheetTasks(out, tasks);
        assetgen::addStripTasks(out, tasks);
        assetgen::addBackgroundTasks(out, tasks);
        assetgen::addParticleTasks(out, tasks);
        assetgen::addIconTasks(out, tasks);
        tasks.push_back([out] { assetgen::copyFonts(out); });
        tasks.push_back([out] { assetgen::generateBitmapFont(out); });
        // The sound is independent of the pictures and runs beside them.
        std::string audioError;
        // This thread catches its own failures, as runTasks does for its workers. The message
        // needs no lock because it is read only after the join.
        std::thread audio([&] {
            try {
                assetgen::generateAudio(out, quality);
            } catch (const std::exception& e) {
                audioError = e.what();
            }
        });
        // Job errors come back as text, so they cannot skip the join below; destroying a thread
        // that is still joinable would end the program.
        const std::string error = runTasks(tasks);
        audio.join();
        // If both sides failed, the picture error is the one printed.
        if (!error.empty() || !audioError.empty()) {
            std::fprintf(stderr, "assetgen: %s\n", (error.empty() ? audioError : error).c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    std::printf("assetgen: wrote assets to %s\n", out.string().c_str());
    return 0;
}
