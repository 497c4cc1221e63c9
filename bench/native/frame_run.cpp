// Renders frames of the scene in a GLUT window for measurements that are not timings:
//   frame_run profile WIDTHxHEIGHT FRAMES WARMUP
//     for detail levels 0, 1 and 2 (night), WARMUP frames and then FRAMES measured frames, then
//     FRAMES measured clear-only frames. Under callgrind each measured set starts from zeroed
//     counts and is dumped apart, named full:0, full:1, full:2, clear; outside valgrind the
//     requests do nothing.
//   frame_run memory WIDTHxHEIGHT FRAMES MARK[,MARK...]
//     FRAMES full frames at detail 2 by night; at each MARK frame prints
//     "mark=FRAME RESIDENT PEAK_RESIDENT HEAP" in bytes (the heap as malloc counts it in use).
//   frame_run startup WIDTHxHEIGHT
//     the phases of a start, each ended by glFinish, in milliseconds: "window=" (the GLUT window
//     and its context), "scene=" (pictures, textures and mipmaps, as startFreshRun makes them),
//     "first=" and "second=" (the first two presented frames: the driver compiles the frame's
//     state variants and the solids' lists are made in the first), "steady=" (the median of 20
//     frames after those).
//   frame_run same WIDTHxHEIGHT FRAMES
//     for every detail level, day and night, FRAMES frames drawn by renderFrame and the same
//     frames drawn by renderFrameWithout(FramePart::None) and by renderFrameUndoing with each
//     speed change undone; exits 1 at the first case whose pixels differ, so that the parts'
//     costs and the changes' gains are measured on the frame the saver draws.
#include <malloc.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_run.h"
#include "fake_clock.h"
#include "frame.h"
#include "gl.h"
#include "part_frame.h"
#include "undone_frame.h"

#include <GL/freeglut_std.h>

namespace {

void measureFrames(void (*present)(), int frames, const char* name) {
    // Zeroing, not toggling collection: callgrind counts calls while collection is off, so a
    // toggled dump would hold the warm-up's calls too.
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < frames; ++i) {
        present();
    }
    CALLGRIND_DUMP_STATS_AT(name);
}

bool parseSize(const char* text, int& width, int& height) {
    return std::sscanf(text, "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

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

int profile(int width, int height, int frames, int warmup) {
    const int window = openBenchWindow(width, height);
    const char* names[] = {"full:0", "full:1", "full:2"};
    for (int detail = 0; detail <= 2; ++detail) {
        startBenchRun(window, width, height, detail, false);
        for (int i = 0; i < warmup; ++i) {
            presentFullFrame();
        }
        measureFrames(presentFullFrame, frames, names[detail]);
    }
    for (int i = 0; i < warmup; ++i) {
        presentClearFrame();
    }
    measureFrames(presentClearFrame, frames, "clear");
    return 0;
}

int memory(int width, int height, long long frames, const char* markList) {
    std::vector<long long> marks;
    for (const char* p = markList; *p != '\0';) {
        char* end = nullptr;
        const long long frame = std::strtoll(p, &end, 10);
        if (end == p) {
            break;
        }
        marks.push_back(frame);
        p = *end == ',' ? end + 1 : end;
    }
    const int window = openBenchWindow(width, height);
    startBenchRun(window, width, height, 2, false);
    for (long long frame = 1; frame <= frames; ++frame) {
        presentFullFrame();
        for (long long mark : marks) {
            if (mark == frame) {
                const struct mallinfo2 heap = mallinfo2();
                std::printf("mark=%lld %lld %lld %zu\n", frame, statusBytes("VmRSS"),
                            statusBytes("VmHWM"), heap.uordblks + heap.hblkhd);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}

std::vector<unsigned char> framesOf(void (*render)(), int window, int width, int height, int detail,
                                    bool day, int frames) {
    startBenchRun(window, width, height, detail, day);
    const std::size_t size = static_cast<std::size_t>(width) * height * 4;
    std::vector<unsigned char> pixels(size * frames);
    for (int i = 0; i < frames; ++i) {
        setFakeMilliseconds(static_cast<std::uint32_t>(16 * (i + 1)));
        render();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, &pixels[size * i]);
        glutSwapBuffers();
    }
    return pixels;
}

double millisecondsSince(std::chrono::steady_clock::time_point& start) {
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - start).count();
    start = now;
    return ms;
}

int startup(int width, int height) {
    auto start = std::chrono::steady_clock::now();
    const int window = openBenchWindow(width, height);
    const double windowMs = millisecondsSince(start);
    startBenchRun(window, width, height, 2, false);
    const double sceneMs = millisecondsSince(start);
    presentFullFrame();
    const double firstMs = millisecondsSince(start);
    presentFullFrame();
    const double secondMs = millisecondsSince(start);
    std::vector<double> steady;
    for (int i = 0; i < 20; ++i) {
        presentFullFrame();
        steady.push_back(millisecondsSince(start));
    }
    std::sort(steady.begin(), steady.end());
    std::printf("window=%.2f scene=%.2f first=%.2f second=%.2f steady=%.2f\n", windowMs, sceneMs,
                firstMs, secondMs, steady[steady.size() / 2]);
    return 0;
}

const Undone undoneChanges[] = {Undone::Lists,   Undone::Arrays,     Undone::Blending,
                                Undone::Culling, Undone::StateCalls, Undone::Everything};
Undone currentUndone = Undone::Nothing;

int same(int width, int height, int frames) {
    const int window = openBenchWindow(width, height);
    for (int detail = 0; detail <= 2; ++detail) {
        for (bool day : {true, false}) {
            const auto saver = framesOf(renderFrame, window, width, height, detail, day, frames);
            const auto parts = framesOf([] { renderFrameWithout(FramePart::None); }, window, width,
                                        height, detail, day, frames);
            if (saver != parts) {
                std::fprintf(stderr, "frame_run same: detail %d %s: the frames differ\n", detail,
                             day ? "day" : "night");
                return 1;
            }
            for (Undone undone : undoneChanges) {
                currentUndone = undone;
                const auto undoing = framesOf([] { renderFrameUndoing(currentUndone); }, window,
                                              width, height, detail, day, frames);
                if (saver != undoing) {
                    std::fprintf(stderr,
                                 "frame_run same: detail %d %s, %s undone: the frames differ\n",
                                 detail, day ? "day" : "night", undoneName(undone));
                    return 1;
                }
            }
        }
    }
    std::printf("same: %d frames a case agree\n", frames);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int width = 0;
    int height = 0;
    if (argc == 5 && std::strcmp(argv[1], "profile") == 0 && parseSize(argv[2], width, height)) {
        return profile(width, height, std::atoi(argv[3]), std::atoi(argv[4]));
    }
    if (argc == 5 && std::strcmp(argv[1], "memory") == 0 && parseSize(argv[2], width, height)) {
        return memory(width, height, std::atoll(argv[3]), argv[4]);
    }
    if (argc == 3 && std::strcmp(argv[1], "startup") == 0 && parseSize(argv[2], width, height)) {
        return startup(width, height);
    }
    if (argc == 4 && std::strcmp(argv[1], "same") == 0 && parseSize(argv[2], width, height)) {
        return same(width, height, std::atoi(argv[3]));
    }
    std::fprintf(stderr,
                 "usage: %s profile WIDTHxHEIGHT FRAMES WARMUP\n"
                 "       %s memory WIDTHxHEIGHT FRAMES MARK[,MARK...]\n"
                 "       %s startup WIDTHxHEIGHT\n"
                 "       %s same WIDTHxHEIGHT FRAMES\n",
                 argv[0], argv[0], argv[0], argv[0]);
    return 2;
}
