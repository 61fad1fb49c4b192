/*
 * Keeps the latest lines in memory for searching and passes each new one to the watcher.
 */
#include "platform/log.h"

#include <cstdio>

namespace grimtrail {

void Log::line(const std::string& text) {
    if (echo_) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    }
    lines_.push_back(text);
    // One line comes in per call, so dropping one holds the limit.
    if (lines_.size() > kKeep) lines_.pop_front();
    if (watcher_) watcher_(text);
}

bool Log::contains(const std::string& fragment) const {
    for (const auto& l : lines_) {
        if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace grimtrail
