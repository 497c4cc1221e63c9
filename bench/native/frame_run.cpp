// The scene's frames natively, in a GLUT window with the fake clock stepped 16 ms a frame, so
// that every run of a case draws the same frames:
//   frame_run full WxH DETAIL day|night [PASS]   the saver's frame, with PASS left out if named
//   frame_run views DETAIL day|night             one window over two monitors side by side
//                                                (1024 x 768 and 800 x 600), a view each
//   frame_run clear WxH                          frames that only clear and swap: the yardstick
// Each draws frames until frame_log.h's variables end the run.
//   frame_run profile WxH FRAMES WARMUP
//     under callgrind: for detail levels 0, 1 and 2 (night) WARMUP frames, then FRAMES measured
//     ones, then FRAMES measured clear-only frames, each measured set dumped apart as full:0,
//     full:1, full:2 and clear; outside valgrind the requests do nothing.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/common/frame_loop.h"
#include "core/render/view_setup.h"
#include "platform/fake/fake_clock.h"
#include "core/render/frame.h"
#include "bench/common/frame_log.h"
#include "core/render/frame_passes.h"
#include "bench/common/fresh_run.h"
#include "platform/gl.h"
#include "hosts/win32/rules/monitor_layout.h"
#include "bench/common/run_steering.h"
#include "core/session.h"
#include "core/scene/scene_state.h"

#include <GL/freeglut_std.h>

namespace {

// The run the measured frames step and draw.
SaverRun run;

// The measuring saver is given the same seed: both follow one camera path.
constexpr std::uint32_t benchSeed = 1;

std::uint32_t clockMs = 0;
std::vector<FrameView> views; // empty: the plain frame
bool viewGaps = false;

int openWindow(int width, int height) {
    int argc = 1;
    char name[] = "frame_run";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(width, height);
    return glutCreateWindow("frame_run");
}

// A fresh scene as the saver's full-screen run makes it: large pictures, the bench's seed,
// the detail set before setupView derives the tessellation, the atmosphere as Enter sets it.
void startScene(int width, int height, int detail, bool day) {
    run.scene.detailLevel = detail;
    run.scene.useLargeTextures = true;
    clockMs = 0;
    setFakeMilliseconds(clockMs);
    setFakeLocalTime(true, LocalTime{10, 8, 30});
    startFreshRun(run, width, height, benchSeed);
    if (run.scene.dayMode != day) {
        toggleDayNight(run.scene);
    }
}

void presentSceneFrame() {
    clockMs += 16;
    setFakeMilliseconds(clockMs);
    if (views.empty()) {
        renderFrame(run, frameTimeNow());
    } else {
        renderFrameViews(run, frameTimeNow(), views.data(), static_cast<int>(views.size()),
                         viewGaps);
    }
    glutSwapBuffers();
}

void presentClearFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
    glutSwapBuffers();
}

int runLogged(void (*present)()) {
    do {
        present();
    } while (!logPresentedFrame(1));
    return 0;
}

void measureFrames(void (*present)(), int frames, const char* name) {
    // Zeroing, not toggling collection: callgrind counts calls while collection is off, so a
    // toggled dump would hold the warm-up's calls too.
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < frames; ++i) {
        present();
    }
    CALLGRIND_DUMP_STATS_AT(name);
}

int profile(int width, int height, int frames, int warmup) {
    openWindow(width, height);
    const char* names[] = {"full:0", "full:1", "full:2"};
    for (int detail = 0; detail <= 2; ++detail) {
        if (detail > 0) {
            const GLuint textures[2] = {run.scene.envTexture, run.scene.marbleTexture};
            glDeleteTextures(2, textures);
        }
        startScene(width, height, detail, false);
        for (int i = 0; i < warmup; ++i) {
            presentSceneFrame();
        }
        measureFrames(presentSceneFrame, frames, names[detail]);
    }
    for (int i = 0; i < warmup; ++i) {
        presentClearFrame();
    }
    measureFrames(presentClearFrame, frames, "clear");
    return 0;
}

bool parseSize(const char* text, int& width, int& height) {
    return std::sscanf(text, "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

bool parseCase(const char* detailText, const char* atmosphere, int& detail, bool& day) {
    detail = std::atoi(detailText);
    day = std::strcmp(atmosphere, "day") == 0;
    return detail >= 0 && detail <= 2 && (day || std::strcmp(atmosphere, "night") == 0);
}

} // namespace

int main(int argc, char** argv) {
    int width = 0;
    int height = 0;
    int detail = 0;
    bool day = false;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "full" && (argc == 5 || argc == 6) && parseSize(argv[2], width, height) &&
        parseCase(argv[3], argv[4], detail, day) &&
        (argc == 5 || passesWithout(argv[5], run.passes))) {
        beginFrameLog();
        openWindow(width, height);
        startScene(width, height, detail, day);
        return runLogged(presentSceneFrame);
    }
    if (mode == "views" && argc == 4 && parseCase(argv[2], argv[3], detail, day)) {
        // The side-by-side layout of the Wine tests, in one window over both monitors.
        width = 1824;
        height = 768;
        const MonitorLayout layout =
            monitorLayout({{0, 0, 1024, 768}, {1024, 0, 1824, 600}}, {0, 0, width, height});
        for (const MonitorView& v : layout.views) {
            FrameView view{v.x, v.y, v.width, v.height, {}};
            perspectiveFor(v.aspect, view.perspective);
            views.push_back(view);
        }
        viewGaps = layout.gaps;
        beginFrameLog();
        openWindow(width, height);
        startScene(width, height, detail, day);
        return runLogged(presentSceneFrame);
    }
    if (mode == "clear" && argc == 3 && parseSize(argv[2], width, height)) {
        beginFrameLog();
        openWindow(width, height);
        glViewport(0, 0, width, height);
        return runLogged(presentClearFrame);
    }
    if (mode == "profile" && argc == 5 && parseSize(argv[2], width, height)) {
        return profile(width, height, std::atoi(argv[3]), std::atoi(argv[4]));
    }
    std::fprintf(stderr,
                 "usage: %s full WIDTHxHEIGHT DETAIL day|night [floor|stage|shadow|instrument]\n"
                 "       %s views DETAIL day|night\n"
                 "       %s clear WIDTHxHEIGHT\n"
                 "       %s profile WIDTHxHEIGHT FRAMES WARMUP\n",
                 argv[0], argv[0], argv[0], argv[0]);
    return 2;
}
