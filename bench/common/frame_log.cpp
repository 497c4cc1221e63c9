#include "bench/common/frame_log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <malloc.h>
#include <valgrind/callgrind.h>
#endif

namespace {

struct Memory {
    long long resident = -1;     // bytes; the working set under Windows
    long long peakResident = -1; // bytes
    long long heap = -1;         // bytes in use as malloc counts them; -1 where not known
};

#ifdef _WIN32
Memory memoryNow() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    Memory m;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        m.resident = static_cast<long long>(counters.WorkingSetSize);
        m.peakResident = static_cast<long long>(counters.PeakWorkingSetSize);
    }
    return m;
}
#else
// A /proc/self/status value in kB, as bytes.
long long statusBytes(const char* key) {
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr) {
        return -1;
    }
    char line[256];
    long long kb = -1;
    const std::size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::strncmp(line, key, length) == 0 && line[length] == ':') {
            kb = std::atoll(line + length + 1);
            break;
        }
    }
    std::fclose(file);
    return kb < 0 ? -1 : kb * 1024;
}

Memory memoryNow() {
    const struct mallinfo2 heap = mallinfo2();
    Memory m;
    m.resident = statusBytes("VmRSS");
    m.peakResident = statusBytes("VmHWM");
    m.heap = static_cast<long long>(heap.uordblks + heap.hblkhd);
    return m;
}
#endif

using Clock = std::chrono::steady_clock;

long long framesWanted = 0;
double secondsWanted = 0.0;
long long warmupFrames = 10;
long long presented = 0;
long long steps = 0;
long long timedSteps = 0;      // steps of the frames after the first
std::vector<double> intervals; // milliseconds, after the warm-up
Clock::time_point first;
Clock::time_point last;
long long firstPresentUnixUs = 0;
std::vector<long long> markFrames;
std::vector<std::pair<long long, Memory>> marks;
std::string outPath;

long long environmentNumber(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoll(text) : fallback;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void writeResults() {
    std::FILE* out = outPath.empty() ? nullptr : std::fopen(outPath.c_str(), "w");
    if (out == nullptr) {
        return;
    }
    const double seconds = std::chrono::duration<double>(last - first).count();
    const Memory end = memoryNow();
    std::fprintf(out, "frames=%lld\nsteps=%lld\n", presented, steps);
    // From the first presented frame to the last: the frames and steps after the first.
    std::fprintf(out, "seconds=%.6f\ntimed_steps=%lld\n", seconds, timedSteps);
    std::fprintf(out, "frame_ms_median=%.4f\n", median(intervals));
    std::fprintf(out, "first_present_unix_us=%lld\n", firstPresentUnixUs);
    std::fprintf(out, "resident=%lld\npeak_resident=%lld\n", end.resident, end.peakResident);
    for (const auto& mark : marks) {
        std::fprintf(out, "mark=%lld %lld %lld %lld\n", mark.first, mark.second.resident,
                     mark.second.peakResident, mark.second.heap);
    }
    std::fclose(out);
}

} // namespace

void beginFrameLog() {
    framesWanted = std::max(0LL, environmentNumber("GYROLITH_BENCH_FRAMES", 0));
    if (const char* text = std::getenv("GYROLITH_BENCH_SECONDS")) {
        secondsWanted = std::max(0.0, std::atof(text));
    }
    warmupFrames = std::max(0LL, environmentNumber("GYROLITH_BENCH_WARMUP", 10));
    if (const char* out = std::getenv("GYROLITH_BENCH_OUT")) {
        outPath = out;
    }
    if (const char* list = std::getenv("GYROLITH_BENCH_MARKS")) {
        for (const char* p = list; *p != '\0';) {
            char* end = nullptr;
            const long long frame = std::strtoll(p, &end, 10);
            if (end == p) {
                break;
            }
            markFrames.push_back(frame);
            p = *end == ',' ? end + 1 : end;
        }
    }
    // Sized before the first frame, so that the log allocates nothing while memory is watched.
    marks.reserve(markFrames.size());
    const long long stored = framesWanted > 0 ? std::min(framesWanted, 100000LL) : 20000;
    intervals.reserve(static_cast<std::size_t>(stored));
}

bool logPresentedFrame(int frameSteps) {
    const Clock::time_point now = Clock::now();
    ++presented;
    steps += frameSteps;
    if (presented == 1) {
        first = now;
        firstPresentUnixUs = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    } else {
        timedSteps += frameSteps;
        if (presented > warmupFrames + 1 && intervals.size() < intervals.capacity()) {
            intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
    }
    last = now;
    for (long long frame : markFrames) {
        if (frame == presented) {
            marks.emplace_back(frame, memoryNow());
        }
    }
    const bool ended = (framesWanted > 0 && presented >= framesWanted) ||
                       (secondsWanted > 0.0 &&
                        std::chrono::duration<double>(now - first).count() >= secondsWanted);
#ifndef _WIN32
    // Under callgrind the count holds the frames after the warm-up and nothing of the start or
    // the end; outside valgrind these do nothing.
    if (presented == warmupFrames) {
        CALLGRIND_ZERO_STATS;
    }
    if (ended) {
        CALLGRIND_DUMP_STATS_AT("frames");
    }
#endif
    if (ended) {
        writeResults();
    }
    return ended;
}
