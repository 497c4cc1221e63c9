#include "bench/common/frame_log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <malloc.h>
#include <unistd.h>
#include <valgrind/callgrind.h>
#endif

namespace {

struct Memory {
    long long resident = -1;     // bytes; the working set under Windows
    long long peakResident = -1; // bytes; known under Windows only
    long long heap = -1;         // bytes in use as malloc counts them; known natively only
};

Memory memoryNow() {
    Memory m;
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        m.resident = static_cast<long long>(counters.WorkingSetSize);
        m.peakResident = static_cast<long long>(counters.PeakWorkingSetSize);
    }
#else
    long long size = 0;
    long long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld %lld", &size, &pages) == 2) {
            m.resident = pages * sysconf(_SC_PAGESIZE);
        }
        std::fclose(statm);
    }
    const struct mallinfo2 heap = mallinfo2();
    m.heap = static_cast<long long>(heap.uordblks + heap.hblkhd);
#endif
    return m;
}

using Clock = std::chrono::steady_clock;

long long framesWanted = 0;
double secondsWanted = 0.0;
long long warmupFrames = 10;
long long presented = 0;
long long timedSteps = 0;      // steps of the frames after the first
std::vector<double> intervals; // milliseconds, after the warm-up
Clock::time_point first, last;
std::vector<long long> markFrames;
std::vector<long long> points{0}; // each stretch follows the frame of this number
std::size_t stretch = 0;          // the stretch now or next
std::vector<std::pair<long long, Memory>> marks;
std::string outPath;

double environmentNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::max(0.0, std::atof(text)) : fallback;
}

void numberList(const char* list, std::vector<long long>& numbers) {
    for (char* end = nullptr; list != nullptr && *list != '\0';
         list = *end == ',' ? end + 1 : end) {
        numbers.push_back(std::strtoll(list, &end, 10));
        if (end == list) {
            break;
        }
    }
}

void writeResults() {
    std::FILE* out = std::fopen(outPath.c_str(), "w");
    if (out == nullptr) {
        return;
    }
    std::sort(intervals.begin(), intervals.end());
    const std::size_t n = intervals.size();
    const double median = n == 0 ? 0.0 : (intervals[(n - 1) / 2] + intervals[n / 2]) / 2.0;
    const Memory end = memoryNow();
    // From the first presented frame to the last: the frames and steps after the first.
    std::fprintf(out, "frames=%lld\nseconds=%.6f\ntimed_steps=%lld\nframe_ms_median=%.4f\n",
                 presented, std::chrono::duration<double>(last - first).count(), timedSteps,
                 median);
    std::fprintf(out, "resident=%lld\npeak_resident=%lld\n", end.resident, end.peakResident);
    for (const auto& mark : marks) {
        std::fprintf(out, "mark=%lld %lld %lld %lld\n", mark.first, mark.second.resident,
                     mark.second.peakResident, mark.second.heap);
    }
    std::fclose(out);
}

} // namespace

void beginFrameLog() {
    framesWanted = static_cast<long long>(environmentNumber("GYROLITH_BENCH_FRAMES", 0));
    secondsWanted = environmentNumber("GYROLITH_BENCH_SECONDS", 0.0);
    warmupFrames = static_cast<long long>(environmentNumber("GYROLITH_BENCH_WARMUP", 10));
    if (const char* out = std::getenv("GYROLITH_BENCH_OUT")) {
        outPath = out;
    }
    numberList(std::getenv("GYROLITH_BENCH_MARKS"), markFrames);
    std::vector<long long> wanted;
    numberList(std::getenv("GYROLITH_BENCH_POINTS"), wanted);
    if (!wanted.empty()) {
        points = wanted;
    }
    // Sized before the first frame, so that the log allocates nothing while memory is watched.
    marks.reserve(markFrames.size());
    intervals.reserve(framesWanted > 0 ? std::min<std::size_t>(framesWanted, 100000) : 20000);
}

bool logPresentedFrame(int frameSteps) {
    const Clock::time_point now = Clock::now();
    if (++presented == 1) {
        first = now;
    } else {
        timedSteps += frameSteps;
        if (presented > warmupFrames + 1 && intervals.size() < intervals.capacity()) {
            intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
    }
    last = now;
    if (std::find(markFrames.begin(), markFrames.end(), presented) != markFrames.end()) {
        marks.emplace_back(presented, memoryNow());
    }
    const long long stretchEnd = points[stretch] + framesWanted;
    const bool stretchEnded = framesWanted > 0 && presented >= stretchEnd;
    const bool ended = (stretchEnded && stretch + 1 == points.size()) ||
                       (secondsWanted > 0.0 &&
                        std::chrono::duration<double>(now - first).count() >= secondsWanted);
#ifndef _WIN32
    // Under callgrind each count holds its stretch's frames after the warm-up, nothing of the
    // start, the end or the frames between (with --instr-atstart=no these run uninstrumented);
    // elsewhere nothing.
    if (presented == points[stretch] + warmupFrames) {
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
    }
    if (stretchEnded || ended) {
        CALLGRIND_DUMP_STATS_AT("frames");
        CALLGRIND_STOP_INSTRUMENTATION;
    }
#endif
    if (stretchEnded && !ended) {
        ++stretch;
    }
    if (ended) {
        writeResults();
    }
    return ended;
}

long long framesBeforeNextStretch() {
    return std::max(0LL, points[stretch] - presented);
}

void logSkippedFrames(long long frames) {
    presented += frames;
}
