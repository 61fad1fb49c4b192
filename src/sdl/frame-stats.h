// What a shown frame costs: the CPU time of the main thread and of the whole process (with the
// driver's own threads) from one shown frame to the next, the resident memory while it plays,
// and when the first frame was shown. Measured for
// --frame-stats, and printed once at the end as one JSON object.
#pragma once
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace grimtrail {

class FrameStats {
  public:
    FrameStats();
    // Called once a frame has been handed to the screen.
    void frameShown();
    // {"frames", "cpuMsPerFrame" and "processCpuMsPerFrame": {"median", "mean", "p90", "max"},
    // "residentMb": {"peak", "last"}, "firstFrameEpochMs", "firstFrameAfterStartMs",
    // "firstFrameAfterRendererMs" (from this object's making, once the window and renderer are
    // up), "firstFrameProcessCpuMs"}; the first `skip` frames (loading) count in nothing but
    // the frame count.
    nlohmann::json summary(size_t skip = 0) const;

  private:
    int64_t lastCpuNs_ = 0, lastProcessNs_ = 0;
    std::vector<double> cpuMs_, processMs_;
    double peakRssMb_ = 0, lastRssMb_ = 0;
    int64_t madeNs_ = 0;
    double firstEpochMs_ = -1, firstAfterStartMs_ = -1, firstAfterMadeMs_ = -1, firstCpuMs_ = -1;
};

// Ms since the process started, from the kernel's record of its start (to the kernel's tick,
// usually 10 ms); negative when that cannot be read.
double msSinceProcessStart();

// The process's resident memory now, in MB (0 when it cannot be read).
double residentMegabytes();

}  // namespace grimtrail
