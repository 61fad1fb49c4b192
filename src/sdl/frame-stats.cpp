#include "sdl/frame-stats.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace grimtrail {

namespace {

int64_t nanoseconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// When the process started, in ms on the boot clock, from the kernel's record of it (to the
// kernel's tick, usually 10 ms); negative when it cannot be read.
double processStartBootMs() {
    std::ifstream in("/proc/self/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    // The command name may hold spaces: fields are counted from its closing parenthesis.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    // Field 22 (start time) is the 20th after the name.
    for (int i = 3; i <= 22 && rest >> field; ++i) {
        if (i == 22) return std::stod(field) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return -1;
}

}  // namespace

double msSinceProcessStart() {
    const double start = processStartBootMs();
    if (start < 0) return -1;
    return static_cast<double>(nanoseconds(CLOCK_BOOTTIME)) / 1e6 - start;
}

double residentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    if (n != 2) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

FrameStats::FrameStats()
    : lastCpuNs_(nanoseconds(CLOCK_THREAD_CPUTIME_ID)),
      lastProcessNs_(nanoseconds(CLOCK_PROCESS_CPUTIME_ID)),
      madeNs_(nanoseconds(CLOCK_MONOTONIC)) {}

void FrameStats::frameShown() {
    const int64_t cpu = nanoseconds(CLOCK_THREAD_CPUTIME_ID);
    cpuMs_.push_back(static_cast<double>(cpu - lastCpuNs_) / 1e6);
    lastCpuNs_ = cpu;
    const int64_t process = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    processMs_.push_back(static_cast<double>(process - lastProcessNs_) / 1e6);
    lastProcessNs_ = process;
    if (firstEpochMs_ < 0) {
        firstEpochMs_ = static_cast<double>(nanoseconds(CLOCK_REALTIME)) / 1e6;
        firstAfterMadeMs_ = static_cast<double>(nanoseconds(CLOCK_MONOTONIC) - madeNs_) / 1e6;
        firstCpuMs_ = static_cast<double>(process) / 1e6;
        firstAfterStartMs_ = msSinceProcessStart();
    }
    // Reading the memory costs a system call: twice a second is enough to see it grow.
    if (cpuMs_.size() % 30 == 1) {
        lastRssMb_ = residentMegabytes();
        peakRssMb_ = std::max(peakRssMb_, lastRssMb_);
    }
}

namespace {

// The median, mean, 90th percentile and largest of the samples after the first `skip`.
nlohmann::json distribution(const std::vector<double>& all, size_t skip) {
    std::vector<double> v(all.begin() + static_cast<long>(std::min(skip, all.size())), all.end());
    if (v.empty()) return nlohmann::json::object();
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
    };
    return {{"median", at(0.5)}, {"mean", mean}, {"p90", at(0.9)}, {"max", v.back()}};
}

}  // namespace

nlohmann::json FrameStats::summary(size_t skip) const {
    return {{"frames", cpuMs_.size()},
            {"measuredFrames", cpuMs_.size() - std::min(skip, cpuMs_.size())},
            {"cpuMsPerFrame", distribution(cpuMs_, skip)},
            {"processCpuMsPerFrame", distribution(processMs_, skip)},
            {"residentMb", {{"peak", peakRssMb_}, {"last", lastRssMb_}}},
            {"firstFrameEpochMs", firstEpochMs_},
            {"firstFrameAfterStartMs", firstAfterStartMs_},
            {"firstFrameAfterRendererMs", firstAfterMadeMs_},
            {"firstFrameProcessCpuMs", firstCpuMs_}};
}

}  // namespace grimtrail
