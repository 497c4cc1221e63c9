/*
 * Measures the time between presented frames and writes a summary when the requested count is
 * reached. Setup reads the limits and reserves room; each later call takes the time, stores the
 * interval since the previous call if the warm-up is over, and on the last frame sorts and
 * averages what was stored. All of it lives in file-level state, so a process holds one run.
 */
#include "frame_times.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long framesWanted = 0;
long long warmupFrames = 10;
long long presented = 0;
std::vector<double> intervals; // milliseconds, after the warm-up
double lastPresentMs = 0.0;
std::string outPath;

// Unset or empty text gives the fallback, but text without a leading number gives 0: a warm-up of
// "abc" means 0 frames, not 10.
long long environmentNumber(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoll(text) : fallback;
}

// Monotonic, so setting the system's time cannot distort an interval. 2 s and 500000 ns give
// 2000.5.
double nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void writeResults() {
    if (outPath.empty()) {
        return;
    }
    std::FILE* out = std::fopen(outPath.c_str(), "w");
    if (out == nullptr) {
        return;
    }
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    double median = 0.0;
    double sum = 0.0;
    if (!sorted.empty()) {
        const std::size_t n = sorted.size();
        // Five values give sorted[2]; four give the mean of sorted[1] and sorted[2].
        median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
        for (double ms : sorted) {
            sum += ms;
        }
    }
    std::fprintf(out, "frames=%lld\nframe_ms_median=%.4f\nframe_ms_mean=%.4f\n", presented, median,
                 sorted.empty() ? 0.0 : sum / static_cast<double>(sorted.size()));
    std::fclose(out);
}

} // namespace

void beginFrameTimes() {
    framesWanted = std::max(0LL, environmentNumber("GYROLITH_BENCH_FRAMES", 0));
    warmupFrames = std::max(0LL, environmentNumber("GYROLITH_BENCH_WARMUP", 10));
    if (const char* out = std::getenv("GYROLITH_BENCH_OUT")) {
        outPath = out;
    }
    // Sized before the first frame, so that recording allocates nothing while frames run.
    intervals.reserve(static_cast<std::size_t>(std::max(0LL, framesWanted - warmupFrames)));
}

bool recordFrameTime() {
    const double now = nowMs();
    ++presented;
    // An interval needs a frame before it, hence the + 1. With a warm-up of 10 the first one
    // stored runs from frame 11 to frame 12, so 100 frames store 89.
    if (presented > warmupFrames + 1) {
        intervals.push_back(now - lastPresentMs);
    }
    lastPresentMs = now;
    if (framesWanted > 0 && presented >= framesWanted) {
        writeResults();
        return true;
    }
    return false;
}
