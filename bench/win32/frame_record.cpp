// Frame times are kept in a buffer sized and touched before the first frame, so that the
// recording adds no memory while the memory of the run is being watched.
#define _WIN32_WINNT 0x0602
#include "frame_record.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int maxMarks = 16;
constexpr long long maxStoredIntervals = 20000;

struct MemoryMark {
    long long frame;
    unsigned long long workingSet;     // bytes resident
    unsigned long long peakWorkingSet; // bytes
    unsigned long long privateBytes;   // committed private memory, bytes
    unsigned long long pagefile;       // bytes of the paging file the process has claimed
};

long long framesWanted = 0; // 0: never end
long long warmupFrames = 10;
long long presented = 0;
long long markFrames[maxMarks];
int markCount = 0;
MemoryMark marks[maxMarks];
int marksTaken = 0;
std::vector<double> intervals; // milliseconds, after the warm-up
long long intervalsSeen = 0;
double intervalSum = 0.0;
LARGE_INTEGER frequency;
LARGE_INTEGER lastPresent;
long long firstPresentUnixUs = 0;
long long createdUnixUs = 0;
char outPath[MAX_PATH] = "";
constexpr int maxMoments = 8;
struct Moment {
    const char* name;
    long long unixUs;
};
Moment moments[maxMoments];
int momentCount = 0;
long long clearBlock = 0;        // frames per block; 0: no clear blocks
long long inBlock = 0;           // timed frames of the program's own in the current block
double blockMs = 0.0;            // their time
std::vector<double> blockRatios; // each block of own frames over the clear block after it
std::vector<double> clearMs;     // each clear block's time per frame

long long environmentNumber(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoll(text) : fallback;
}

// FILETIME counts 100 ns steps from 1601; the Unix epoch lies 11644473600 s later.
long long unixMicroseconds(const FILETIME& time) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<long long>(value.QuadPart / 10) - 11644473600000000LL;
}

MemoryMark memoryNow(long long frame) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    return MemoryMark{frame, counters.WorkingSetSize, counters.PeakWorkingSetSize,
                      counters.PrivateUsage, counters.PagefileUsage};
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void writeResults() {
    if (outPath[0] == '\0') {
        return;
    }
    std::FILE* file = std::fopen(outPath, "w");
    if (file == nullptr) {
        return;
    }
    const double median = medianOf(intervals);
    const double mean = intervalsSeen > 0 ? intervalSum / static_cast<double>(intervalsSeen) : 0.0;
    const MemoryMark end = memoryNow(presented);
    std::fprintf(file, "created_unix_us=%lld\n", createdUnixUs);
    std::fprintf(file, "first_present_unix_us=%lld\n", firstPresentUnixUs);
    for (int i = 0; i < momentCount; ++i) {
        std::fprintf(file, "%s_unix_us=%lld\n", moments[i].name, moments[i].unixUs);
    }
    std::fprintf(file, "frames=%lld\n", presented);
    std::fprintf(file, "timed_frames=%lld\n", intervalsSeen);
    std::fprintf(file, "frame_ms_median=%.4f\n", median);
    std::fprintf(file, "frame_ms_mean=%.4f\n", mean);
    if (!blockRatios.empty()) {
        std::fprintf(file, "clear_blocks=%zu\n", blockRatios.size());
        std::fprintf(file, "block_ratio_median=%.4f\n", medianOf(blockRatios));
        std::fprintf(file, "clear_ms_median=%.4f\n", medianOf(clearMs));
        std::fprintf(file, "block_ratios=");
        for (std::size_t i = 0; i < blockRatios.size(); ++i) {
            std::fprintf(file, i == 0 ? "%.4f" : " %.4f", blockRatios[i]);
        }
        std::fprintf(file, "\n");
    }
    std::fprintf(file, "peak_working_set=%llu\n", end.peakWorkingSet);
    std::fprintf(file, "working_set=%llu\n", end.workingSet);
    std::fprintf(file, "private_bytes=%llu\n", end.privateBytes);
    std::fprintf(file, "pagefile_bytes=%llu\n", end.pagefile);
    // frame, working set, peak working set, private bytes, paging file bytes
    for (int i = 0; i < marksTaken; ++i) {
        std::fprintf(file, "mark=%lld %llu %llu %llu %llu\n", marks[i].frame, marks[i].workingSet,
                     marks[i].peakWorkingSet, marks[i].privateBytes, marks[i].pagefile);
    }
    std::fclose(file);
}

} // namespace

void beginFrameRecord() {
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
        createdUnixUs = unixMicroseconds(created);
    }
    framesWanted = std::max(0LL, environmentNumber("GYROLITH_BENCH_FRAMES", 0));
    warmupFrames = std::max(0LL, environmentNumber("GYROLITH_BENCH_WARMUP", 10));
    if (const char* out = std::getenv("GYROLITH_BENCH_OUT")) {
        lstrcpynA(outPath, out, MAX_PATH);
    }
    if (const char* list = std::getenv("GYROLITH_BENCH_MARKS")) {
        const char* p = list;
        while (*p != '\0' && markCount < maxMarks) {
            char* end = nullptr;
            const long long frame = std::strtoll(p, &end, 10);
            if (end == p) {
                break;
            }
            markFrames[markCount++] = frame;
            p = *end == ',' ? end + 1 : end;
        }
    }
    clearBlock = std::max(0LL, environmentNumber("GYROLITH_BENCH_CLEAR_BLOCK", 0));
    long long toStore = framesWanted > warmupFrames ? framesWanted - warmupFrames : 0;
    intervals.assign(static_cast<std::size_t>(std::min(toStore, maxStoredIntervals)), 0.0);
    intervals.clear(); // keeps the touched capacity
    if (clearBlock > 0) {
        const auto blocks =
            static_cast<std::size_t>(std::min(toStore, maxStoredIntervals) / clearBlock + 1);
        blockRatios.assign(blocks, 0.0);
        blockRatios.clear();
        clearMs.assign(blocks, 0.0);
        clearMs.clear();
    }
    QueryPerformanceFrequency(&frequency);
}

bool recordPresentedFrame() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    ++presented;
    if (presented == 1) {
        FILETIME wall;
        GetSystemTimePreciseAsFileTime(&wall);
        firstPresentUnixUs = unixMicroseconds(wall);
    } else if (presented > warmupFrames + 1) {
        const double ms = 1000.0 * static_cast<double>(now.QuadPart - lastPresent.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
        if (intervals.size() < intervals.capacity()) {
            intervals.push_back(ms);
        }
        ++intervalsSeen;
        intervalSum += ms;
        if (clearBlock > 0) {
            blockMs += ms;
            ++inBlock;
        }
    }
    lastPresent = now;
    for (int i = 0; i < markCount; ++i) {
        if (markFrames[i] == presented && marksTaken < maxMarks) {
            marks[marksTaken++] = memoryNow(presented);
        }
    }
    if (framesWanted > 0 && presented >= framesWanted) {
        writeResults();
        return true;
    }
    return false;
}

void noteMoment(const char* name) {
    if (momentCount < maxMoments) {
        FILETIME wall;
        GetSystemTimePreciseAsFileTime(&wall);
        moments[momentCount++] = Moment{name, unixMicroseconds(wall)};
    }
}

bool clearBlockDue() {
    return clearBlock > 0 && inBlock == clearBlock;
}

int clearBlockFrames() {
    return static_cast<int>(clearBlock);
}

void recordClearBlock(double milliseconds) {
    if (milliseconds > 0.0 && blockRatios.size() < blockRatios.capacity()) {
        blockRatios.push_back(blockMs / milliseconds);
        clearMs.push_back(milliseconds / static_cast<double>(clearBlock));
    }
    inBlock = 0;
    blockMs = 0.0;
    QueryPerformanceCounter(&lastPresent);
}

long long timedBlock() {
    // The frame being drawn is presented as number presented + 1; from number warmupFrames + 2
    // on, recordPresentedFrame times them.
    return presented > warmupFrames ? static_cast<long long>(blockRatios.size()) : -1;
}
